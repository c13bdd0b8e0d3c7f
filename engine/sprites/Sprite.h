#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"

#include <string>

namespace engine {

// How a drawn picture combines with what is below it. Alpha: the usual
// "over"; Additive: light that adds (glows, sparks); Opaque: replaces.
enum class BlendMode { Alpha, Additive, Opaque };

// Where a sprite's picture lies in its content space: `rect` is the kept
// (trimmed) part, `uv` the texture coordinates of its bottom-left,
// bottom-right, top-left and top-right corners, rotation and flips applied.
struct SpriteTexMapping {
    Rect rect;
    Vec2 uv[4];
    // Texture coordinates of a point of the content space (inside `rect`).
    Vec2 uvAt(Vec2 point) const;
};

// A node showing one sprite frame, centred on its anchor (0.5, 0.5 by default).
// Made from a frame name (looked up in the sprite-frame cache) or from a
// picture file; its content size is the frame's untrimmed size. A name that
// is neither gives an empty sprite and one log line.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Changes the picture; the content size follows the new frame.
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // The frame name or file the picture came from ("" for none).
    const std::string& getPictureName() const { return pictureName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // ---- geometry, for renderers ----
    // False without a frame; `texturePixels` is the page texture's size.
    bool texMapping(Size texturePixels, SpriteTexMapping& out) const;
    // The picture's corners (bottom-left, bottom-right, top-left, top-right)
    // mapped by `nodeToWorld`, with the displayed colour and opacity.
    bool buildQuad(const AffineTransform& nodeToWorld, Size texturePixels, Vertex2D out[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;

private:
    RefPtr<SpriteFrame> frame_;
    std::string pictureName_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
