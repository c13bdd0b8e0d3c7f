#include "game/pieces/AnimatedLayout.h"

#include "engine/scene/Node.h"

engine::Node* createAnimatedLayout(const std::string& file) {
    engine::Node* node = engine::Node::create();
    node->setName(file);
    return node;
}
