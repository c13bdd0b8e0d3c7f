#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

// A named picture: a rectangle of a texture (an atlas page or a plain image
// file). A trimmed frame keeps its untrimmed size and the offset of the kept
// part's centre from the untrimmed centre; a rotated frame is stored turned
// 90° clockwise in the page. The rectangle is in texture pixels; the offset
// and the untrimmed size are in design units, `scale` pixels each.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& texturePath, Rect rect, bool rotated = false,
                               Vec2 offset = {}, Size originalSize = {}, float scale = 1.f);

    const std::string& getTexturePath() const { return texturePath_; }
    // In texture pixels, top-left origin, as stored (a rotated frame's rect
    // has width and height of the turned picture).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    // Untrimmed size: what a sprite of this frame measures.
    Size getOriginalSize() const { return originalSize_; }
    // Texture pixels per design unit.
    float getScale() const { return scale_; }
    // The kept (trimmed) part's size in design units, upright.
    Size getTrimmedSize() const;

    // The page texture from the texture cache, held from first use on, so a
    // texture stays cached while a frame of it exists.
    Texture2D* getTexture() const;

private:
    SpriteFrame() = default;
    std::string texturePath_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    float scale_ = 1.f;
    mutable RefPtr<Texture2D> texture_;
};

}  // namespace engine
