/*
 * Creates scenes and layers spanning the Director's design size. That size is read once, in init,
 * so existing nodes do not follow a later change.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {
namespace {
void coverDesignArea(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    // Placement ignores this anchor, but the AR conversions still measure from the centre.
    node->setAnchorPoint({0.5f, 0.5f});
    node->setContentSize(Director::getInstance().getDesignSize());
}
}  // namespace

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    coverDesignArea(this);
    return true;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    coverDesignArea(this);
    return true;
}

}  // namespace engine
