/*
 * Maps keys to textures and holds a counted reference to each, which keeps them alive until erased
 * or replaced. Lookups return plain pointers that carry no reference of their own.
 */
#include "engine/render/TextureCache.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static auto* cache = new TextureCache();  // lives as long as the process
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    auto it = textures_.find(path);
    // A texture that failed to load is returned as well, so its file is not tried again while it
    // stays cached.
    if (it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createFromFile(path);
    textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture) {
    if (texture) textures_[texture->getKey()] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

size_t TextureCache::removeUnusedTextures() {
    size_t dropped = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void TextureCache::removeAll() {
    textures_.clear();
}

}  // namespace engine
