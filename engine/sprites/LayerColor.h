#pragma once

#include "engine/math/Color.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Scene.h"

namespace engine {

// A rectangle filled with one colour: a background, or a dimmer behind a
// dialog. Covers the design area unless given a size; placed by its corner
// like every layer. Its colour and opacity are the node's own, so tints and
// fades act on it as on a sprite.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);

    bool init() override;
    bool initWithColor(Color4B color);
    bool initWithColor(Color4B color, float width, float height);

    // Node-space corners in the order bottom-left, bottom-right, top-left,
    // top-right, mapped by `nodeToWorld`, with the displayed colour.
    void buildQuad(const AffineTransform& nodeToWorld, Vertex2D out[4]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
