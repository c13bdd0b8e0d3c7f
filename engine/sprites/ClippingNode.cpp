/*
 * Draws the stencil between beginClip and beginClipContent, then the node's own children up to
 * endClip. A stencil without a parent is sent this node's enter, exit, transition and cleanup
 * calls as a child would be. Its parent is looked up afresh at each call, so the answer can change
 * while the stencil is set.
 */
#include "engine/sprites/ClippingNode.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (ownsStencilLifeCycle() && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_ == stencil) return;
    // The old stencil is taken down before the assignment drops our hold on it. The new one is
    // entered here only if this node already runs; otherwise onEnter does it later.
    if (ownsStencilLifeCycle() && stencil_->isRunning()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    if (ownsStencilLifeCycle() && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    alphaThreshold_ = std::clamp(threshold, 0.f, 1.f);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLifeCycle() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLifeCycle() && stencil_->isRunning()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (ownsStencilLifeCycle()) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // The stencil leaves before the node itself, the reverse of the order in onEnter.
    if (ownsStencilLifeCycle() && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLifeCycle()) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil's visit is given its parent's space, so its own transform must not be included
    // here.
    const Node* stencilParent = stencil_->getParent();
    const AffineTransform stencilSpace = stencilParent ? stencilParent->getNodeToWorldTransform()
                                                       : parentToWorld * getNodeToParentTransform();
    renderer.beginClip(alphaThreshold_, inverted_);
    stencil_->visit(renderer, stencilSpace);
    renderer.beginClipContent();
    Node::visit(renderer, parentToWorld);
    renderer.endClip();
}

}  // namespace engine
