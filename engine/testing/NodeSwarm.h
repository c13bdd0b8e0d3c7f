#pragma once

#include <functional>

namespace engine {

class Scene;

// A scene of `count` sprites-to-be (plain nodes) laid out on a grid, each
// running a sequence of move, scale, fade and a call-back, forever. Shared by
// the headless demo and the frame benchmark so both measure the same thing.
struct NodeSwarmOptions {
    int count = 300;
    // Called from each node's sequence each time a loop ends, with the node's index.
    std::function<void(int)> onLoop;
};

Scene* createNodeSwarmScene(const NodeSwarmOptions& options = {});

}  // namespace engine
