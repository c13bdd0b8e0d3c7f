#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

#include <cstdint>

namespace engine {

// What the director draws through. The frame is visited between beginFrame
// and endFrame; nodes that draw call the renderer from Node::draw. The null
// renderer draws nothing, so logic runs without a GPU.
class Label;
class Sprite;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Size designSize, Size frameSize) {}
    virtual void endFrame() {}
    // A colour over the whole design area (the fade of a scene change).
    virtual void drawFullScreenColor(Color4B color) {}
    virtual void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) {}
    virtual void drawLabel(const Label& label, const AffineTransform& nodeToWorld) {}
};

class NullRenderer : public Renderer {
public:
    void beginFrame(Size, Size) override { ++frames_; }
    void drawFullScreenColor(Color4B color) override { lastOverlay_ = color; }
    uint64_t frames() const { return frames_; }
    Color4B lastOverlay() const { return lastOverlay_; }

private:
    uint64_t frames_ = 0;
    Color4B lastOverlay_{0, 0, 0, 0};
};

}  // namespace engine
