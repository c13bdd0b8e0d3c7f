#include "engine/sprites/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& texturePath, Rect rect, bool rotated,
                                 Vec2 offset, Size originalSize) {
    auto* frame = new SpriteFrame();
    frame->texturePath_ = texturePath;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    if (originalSize.width <= 0 || originalSize.height <= 0)
        originalSize = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

}  // namespace engine
