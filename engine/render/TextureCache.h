#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <string>
#include <unordered_map>

namespace engine {

// Textures by asset path, process-wide, so every sprite of one atlas page
// shares one texture (and one draw call). A texture is dropped when nothing
// but the cache holds it and removeUnusedTextures() runs: a scene that ends
// first drops its unused sprite frames, then the textures they held.
class TextureCache {
public:
    static TextureCache& shared();

    // The cached texture for `path`, created (not yet decoded) on first ask.
    Texture2D* addImage(const std::string& path);
    // Caches a generated texture under its key, replacing any other.
    void addTexture(Texture2D* texture);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    // Returns how many were dropped.
    size_t removeUnusedTextures();
    void removeAll();
    size_t size() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
