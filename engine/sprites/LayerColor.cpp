/*
 * Fills a rectangle with one colour, kept as the node's own colour and opacity rather than in
 * fields of its own. The factories and init all end in the three-argument initWithColor. buildQuad
 * works from the node's current size and displayed colour, so later changes show at the next draw.
 */
#include "engine/sprites/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(Color4B color) {
    auto* layer = new LayerColor();
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(Color4B color) {
    // The design size is read once, here; the layer does not follow a later change to it.
    Size design = Director::getInstance().getDesignSize();
    return initWithColor(color, design.width, design.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    Layer::init();
    setContentSize({width, height});
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::buildQuad(const AffineTransform& nodeToWorld, Vertex2D out[4]) const {
    const Size size = getContentSize();
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    // The order must match the one promised for `out`: bottom pair first, left before right.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (int i = 0; i < 4; ++i) {
        out[i].pos = nodeToWorld.apply(corners[i]);
        out[i].uv = Vec2(0.5f, 0.5f);  // the middle of the renderer's white texture
        out[i].color = color;
    }
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getDisplayedOpacity() > 0) renderer.drawLayerColor(*this, nodeToWorld);
}

}  // namespace engine
