/*
 * Replays a source's draw and its children's visits under the copy's own world transform, reading
 * the source's state at each visit. The source's transform is not multiplied in.
 */
#include "engine/scene/DrawCopy.h"

namespace engine {

DrawCopy* DrawCopy::create(Node* source) {
    if (!source) return nullptr;
    auto* copy = new DrawCopy();
    copy->init();
    copy->autorelease();
    copy->source_ = source;
    return copy;
}

void DrawCopy::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding either node hides the copy; the source's ancestors are not asked.
    if (!isVisible() || !source_ || !source_->isVisible()) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Node::visit's order, on the source's children with this transform.
    const std::vector<Node*>& children = source_->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        children[i]->visit(renderer, world);
    source_->draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
}

}  // namespace engine
