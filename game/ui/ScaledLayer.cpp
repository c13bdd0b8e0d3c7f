/*
 * Undoes the engine's uneven stretch of the design area. initValues() derives the shared scales
 * once, and the placement helpers call it first, so they also work before any layer exists. Their
 * corrections all rest on _rateYX: above 1 the screen is taller than the design, below 1 wider,
 * and at 1 nothing needs correcting.
 */
#include "game/ui/ScaledLayer.h"

#include "engine/scene/Director.h"

#include <algorithm>

engine::Size ScaledLayer::_screenSize;
engine::Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 0;
float ScaledLayer::_scaleY = 0;
float ScaledLayer::_rateYX = 0;

ScaledLayer* ScaledLayer::create() {
    auto* layer = new ScaledLayer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool ScaledLayer::init() {
    if (!Layer::init()) return false;
    initValues();
    return true;
}

void ScaledLayer::initValues() {
    // Zero marks the values as not yet computed, which is what resetValues() relies on.
    if (_rateYX != 0) return;
    const engine::Director& director = engine::Director::getInstance();
    _screenSize = director.getFrameSize();
    _designSize = director.getDesignSize();
    // A zero-sized frame or design (nothing set up yet) counts as the design itself.
    if (_designSize.width <= 0 || _designSize.height <= 0) _designSize = engine::Size(480, 800);
    if (_screenSize.width <= 0 || _screenSize.height <= 0) _screenSize = _designSize;
    // A 1080 × 2400 frame with a 480 × 800 design gives scales 2.25 and 3, and a ratio of 1.333.
    _scaleX = _screenSize.width / _designSize.width;
    _scaleY = _screenSize.height / _designSize.height;
    _rateYX = _scaleY / _scaleX;
}

void ScaledLayer::resetValues() {
    _rateYX = 0;
}

// With scales 2.25 and 3, Fit cuts the node's y scale to 0.75, so both axes show at 2.25; Fill
// raises x to 1.333, so both show at 3. The factor multiplies the present scale, so a second call
// would apply it twice.
void ScaledLayer::adjustNodeScale(engine::Node* node, ScaleMode mode) {
    initValues();
    if (!node || _rateYX == 1 || mode == ScaleMode::None) return;
    const float sx = node->getScaleX(), sy = node->getScaleY();
    const bool wider = _rateYX < 1;
    if (mode == ScaleMode::Fit) {
        if (wider)
            node->setScale(sx * _rateYX, sy);
        else
            node->setScale(sx, sy / _rateYX);
    } else {
        if (wider)
            node->setScale(sx, sy / _rateYX);
        else
            node->setScale(sx * _rateYX, sy);
    }
}

void ScaledLayer::addRootChild(engine::Node* parent, engine::Node* child) {
    if (!parent || !child) return;
    initValues();
    // Centres the root along the axis that Fit shrinks. At ratio 1.333 an 800 high root becomes
    // 600 high and moves up by 100, leaving equal gaps above and below.
    if (_rateYX > 1)
        child->setPositionY((1 - 1 / _rateYX) * _designSize.height * 0.5f);
    else if (_rateYX < 1)
        child->setPositionX((1 - _rateYX) * _designSize.width * 0.5f);
    adjustNodeScale(child, ScaleMode::Fit);
    parent->addChild(child);
}

void ScaledLayer::addChildLayout(engine::Node* child, ScaleMode mode, engine::Vec2 position,
                                 VerticalAnchor vertical, HorizontalAnchor horizontal, int z) {
    if (!child) return;
    initValues();
    engine::Node* wrapper = engine::Node::create();
    engine::Vec2 p = position;
    // Works in screen pixels, then divides back into design units. On a 960 × 800 frame with s 1,
    // a right-anchored x of 400 in a 480 wide design becomes (960 - 80) / 2 = 440, which shows 80
    // pixels from the right edge. Without a horizontal anchor x stays as given.
    auto alongX = [&](float s) {
        if (horizontal == HorizontalAnchor::Right)
            p.x = (_screenSize.width - (_designSize.width - position.x) * s) / _scaleX;
        else if (horizontal == HorizontalAnchor::Left)
            p.x = s * position.x / _scaleX;
    };
    auto alongY = [&](float s) {
        if (vertical == VerticalAnchor::Top)
            p.y = (_screenSize.height - (_designSize.height - position.y) * s) / _scaleY;
        else if (vertical == VerticalAnchor::Bottom)
            p.y = s * position.y / _scaleY;
    };
    if (_rateYX != 1 && mode != ScaleMode::None) {
        const bool wider = _rateYX < 1;
        if (mode == ScaleMode::Fit) {
            // The scale both axes end up with on screen. Only the axis whose wrapper scale changes
            // is re-anchored, since the other already has this scale.
            const float s = std::min(_scaleX, _scaleY);
            if (wider) {
                wrapper->setScale(_rateYX, 1);
                alongX(s);
            } else {
                wrapper->setScale(1, 1 / _rateYX);
                alongY(s);
            }
        } else {
            const float s = std::max(_scaleX, _scaleY);
            if (wider) {
                wrapper->setScale(1, 1 / _rateYX);
                alongY(s);
            } else {
                wrapper->setScale(_rateYX, 1);
                alongX(s);
            }
        }
    }
    // The wrapper carries position and correction, so the child keeps its own scale and any
    // position it had is dropped.
    child->setPosition(0, 0);
    wrapper->addChild(child);
    wrapper->setPosition(p);
    addChild(wrapper, z);
}
