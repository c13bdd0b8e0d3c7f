#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

#include <cstdint>

namespace engine {

class Label;
class LayerColor;
class ParticleSystem;
class ProgressTimer;
class Sprite;

// What the director draws through. The frame is visited between beginFrame
// and endFrame; nodes that draw call the renderer from Node::draw, in draw
// order (z, then order of arrival). Each drawing node builds its own geometry
// only when a real renderer asks for it, so the null renderer costs nothing
// and logic runs without a GPU.
//
// Clipping: a clipping node calls beginClip, visits its stencil (which must
// then only mark the stencil buffer), calls beginClipContent, visits its
// children (shown only inside the marked area, or outside it when inverted)
// and calls endClip. Clips nest.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Size designSize, Size frameSize) {}
    virtual void endFrame() {}
    // A colour over the whole design area (the fade of a scene change).
    virtual void drawFullScreenColor(Color4B color) {}
    virtual void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) {}
    virtual void drawLabel(const Label& label, const AffineTransform& nodeToWorld) {}
    virtual void drawLayerColor(const LayerColor& layer, const AffineTransform& nodeToWorld) {}
    virtual void drawProgress(const ProgressTimer& progress, const AffineTransform& nodeToWorld) {}
    virtual void drawParticles(const ParticleSystem& particles,
                               const AffineTransform& nodeToWorld) {}

    // Pixels whose alpha is not above `alphaThreshold` leave no mark; 1 means
    // every drawn pixel marks, whatever its alpha.
    virtual void beginClip(float alphaThreshold, bool inverted) {}
    virtual void beginClipContent() {}
    virtual void endClip() {}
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
