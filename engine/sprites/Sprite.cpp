/*
 * Ties a node to a sprite frame and works out the corners and texture coordinates it is drawn
 * with. Whichever way a picture is found, it goes through setSpriteFrame, which also takes the
 * frame's untrimmed size as content size. texMapping settles trimming, rotation and flips in one
 * place, and buildQuad only adds the node transform and colour to its result.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureInfo.h"

#include <utility>

namespace engine {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    // The result is ignored: when nothing is found the caller still gets a sprite, just without a
    // frame.
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    s->initWithSpriteFrameName(name);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    // A sheet frame of that name serves as well as the file.
    if (SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(file)) {
        setSpriteFrame(frame);
        // The pointer overload of setSpriteFrame leaves the name alone, so it is recorded here.
        pictureName_ = file;
        return true;
    }
    Size size;
    if (!textureSizeOfFile(file, size)) {
        if (Log::wants(LogLevel::Warning))
            Log::warning("Sprite: no picture file or frame '" + file + "'");
        pictureName_ = file;
        return false;
    }
    // The whole picture becomes one untrimmed, unrotated frame. It belongs to this sprite and is
    // not entered in the frame cache.
    setSpriteFrame(SpriteFrame::create(file, Rect(0, 0, size.width, size.height)));
    pictureName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    init();
    // Set before the lookup, so the requested name can be read back even when no frame has it.
    pictureName_ = name;
    if (!setSpriteFrame(name)) {
        // Headless runs load no sheets: the line is only made for a reader.
        if (Log::wants(LogLevel::Warning)) Log::warning("Sprite: no sprite frame '" + name + "'");
        return false;
    }
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // A null frame removes the picture but leaves the content size as it was.
    if (frame) setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    // An unknown name leaves the current picture, size and name in place.
    if (!frame) return false;
    setSpriteFrame(frame);
    pictureName_ = name;
    return true;
}

Vec2 SpriteTexMapping::uvAt(Vec2 p) const {
    // Position within the kept part, 0 at the left and 1 at the right; an empty rect gives 0
    // instead of dividing by zero.
    const float fx = rect.size.width > 0 ? (p.x - rect.minX()) / rect.size.width : 0;
    const float fy = rect.size.height > 0 ? (p.y - rect.minY()) / rect.size.height : 0;
    // Three corners are enough because the fourth completes the parallelogram. Stepping along the
    // corner differences also works for rotated frames, where moving right in the content changes
    // v instead of u.
    return uv[0] + (uv[1] - uv[0]) * fx + (uv[2] - uv[0]) * fy;
}

bool Sprite::texMapping(Size texturePixels, SpriteTexMapping& out) const {
    if (!frame_ || texturePixels.width <= 0 || texturePixels.height <= 0) return false;
    const SpriteFrame& f = *frame_;
    const Size original = f.getOriginalSize();
    const Size kept = f.getTrimmedSize();
    const Vec2 offset = f.getOffset();
    // Left edge of the kept part. An original width of 100, a kept width of 60 and an offset of 10
    // give 20 + 10 = 30, so it covers 30 to 90; flipped, it starts at 100 - 90 = 10.
    float x0 = (original.width - kept.width) / 2 + offset.x;
    float y0 = (original.height - kept.height) / 2 + offset.y;
    if (flippedX_) x0 = original.width - (x0 + kept.width);
    if (flippedY_) y0 = original.height - (y0 + kept.height);
    out.rect = Rect(x0, y0, kept.width, kept.height);

    // Page pixels have y down: the picture's top row is the rect's first row.
    const Rect& r = f.getRect();
    // Divides pixels by the page size, so coordinates run from 0 to 1 over the texture.
    const float u0 = r.minX() / texturePixels.width, u1 = r.maxX() / texturePixels.width;
    const float v0 = r.minY() / texturePixels.height, v1 = r.maxY() / texturePixels.height;
    Vec2 bl, br, tl, tr;
    if (f.isRotated()) {
        // Turned 90° clockwise: the upright top edge is the stored right edge.
        tl = {u1, v0};
        tr = {u1, v1};
        br = {u0, v1};
        bl = {u0, v0};
    } else {
        tl = {u0, v0};
        tr = {u1, v0};
        bl = {u0, v1};
        br = {u1, v1};
    }
    // The corners are upright by now, so flips act the same on rotated and unrotated frames. This
    // mirrors the picture itself, while the change to x0 and y0 above moved the trimmed part to
    // the mirrored place; both are needed.
    if (flippedX_) std::swap(bl, br), std::swap(tl, tr);
    if (flippedY_) std::swap(bl, tl), std::swap(br, tr);
    out.uv[0] = bl;
    out.uv[1] = br;
    out.uv[2] = tl;
    out.uv[3] = tr;
    return true;
}

bool Sprite::buildQuad(const AffineTransform& nodeToWorld, Size texturePixels,
                       Vertex2D out[4]) const {
    SpriteTexMapping m;
    if (!texMapping(texturePixels, m)) return false;
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // Same corner order as SpriteTexMapping::uv, since the loop pairs them by index.
    const Vec2 corners[4] = {{m.rect.minX(), m.rect.minY()},
                             {m.rect.maxX(), m.rect.minY()},
                             {m.rect.minX(), m.rect.maxY()},
                             {m.rect.maxX(), m.rect.maxY()}};
    for (int i = 0; i < 4; ++i) {
        out[i].pos = nodeToWorld.apply(corners[i]);
        out[i].uv = m.uv[i];
        out[i].color = color;
    }
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (frame_) renderer.drawSprite(*this, nodeToWorld);
}

}  // namespace engine
