#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen: covers the design area, placed by its corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

// A full-screen container for a scene's parts, sized and placed like a scene.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
