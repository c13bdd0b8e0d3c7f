/*
 * Builds sprite frames, derives their upright size in design units from the stored pixel
 * rectangle, and fetches the page texture only when it is first asked for.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& texturePath, Rect rect, bool rotated,
                                 Vec2 offset, Size originalSize, float scale) {
    auto* frame = new SpriteFrame();
    frame->texturePath_ = texturePath;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->scale_ = scale > 0 ? scale : 1.f;
    // Without a usable untrimmed size the frame counts as untrimmed. getTrimmedSize reads rect_,
    // rotated_ and scale_, so those must be set first.
    if (originalSize.width <= 0 || originalSize.height <= 0) originalSize = frame->getTrimmedSize();
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

Size SpriteFrame::getTrimmedSize() const {
    const Size stored = rect_.size;
    // A rotated frame stored 40 wide and 100 high at scale 2 is 100 by 40 upright, hence 50 by 20
    // design units.
    const Size upright = rotated_ ? Size(stored.height, stored.width) : stored;
    return {upright.width / scale_, upright.height / scale_};
}

Texture2D* SpriteFrame::getTexture() const {
    if (!texture_) texture_ = TextureCache::shared().addImage(texturePath_);
    return texture_.get();
}

}  // namespace engine
