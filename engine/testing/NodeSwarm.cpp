/*
 * Builds a load scene: a grid of plain nodes, each repeating one animation that ends where it
 * began. The scene is only returned; running it is left to the caller.
 */
#include "engine/testing/NodeSwarm.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace engine {

Scene* createNodeSwarmScene(const NodeSwarmOptions& options) {
    Scene* scene = Scene::create();
    const Size design = Director::getInstance().getDesignSize();
    // Gives more rows than columns, to suit a tall screen: 300 nodes make 13 columns (the root of
    // 180, cut) and 24 rows. The lower bound of 1 prevents a division by zero when the count is 0.
    const int perRow = std::max(1, static_cast<int>(std::sqrt(options.count * 0.6f)));
    const float cell = design.width / perRow;
    for (int i = 0; i < options.count; ++i) {
        Node* node = Node::create();
        node->setContentSize({cell * 0.8f, cell * 0.8f});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition((i % perRow + 0.5f) * cell, design.height - (i / perRow + 0.5f) * cell);
        scene->addChild(node, i % 3);
        // Stagger the loops so the call-backs spread over frames.
        const float stagger = (i % 10) * 0.01f;
        // The lambda needs its own copy, because the options may be a temporary that is gone once
        // the loops run.
        auto onLoop = options.onLoop;
        auto* loop = Sequence::create({
            DelayTime::create(stagger),
            EaseAction::create(MoveBy::create(0.25f, {0, 12}), Easing::out(2)),
            Spawn::create({ScaleTo::create(0.2f, 1.2f), FadeTo::create(0.2f, 160)}),
            EaseAction::create(MoveBy::create(0.25f, {0, -12}), Easing::bounceOut()),
            Spawn::create({ScaleTo::create(0.2f, 1.f), FadeTo::create(0.2f, 255)}),
            CallFunc::create([onLoop, i] {
                if (onLoop) onLoop(i);
            }),
        });
        node->runAction(RepeatForever::create(loop));
    }
    return scene;
}

}  // namespace engine
