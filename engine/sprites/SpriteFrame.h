#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

#include <string>

namespace engine {

// A named picture: a rectangle of a texture (an atlas page or a plain image
// file). A trimmed frame keeps its untrimmed size and the offset of the kept
// part's centre from the untrimmed centre; a rotated frame is stored turned
// 90° clockwise in the page.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& texturePath, Rect rect, bool rotated = false,
                               Vec2 offset = {}, Size originalSize = {});

    const std::string& getTexturePath() const { return texturePath_; }
    // In texture pixels, as stored (a rotated frame's rect has width and height swapped).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    // Untrimmed size: what a sprite of this frame measures.
    Size getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    std::string texturePath_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
