#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where its stencil node draws, or, inverted, only
// where it does not. The stencil is retained, not a child, and what it draws
// goes only into the stencil buffer: the board's playable cells, for
// instance, so pieces sliding in from above appear only over the board.
// With an alpha threshold below 1 only the stencil's pixels whose alpha is
// above it count, so a sprite's transparent parts leave gaps. Without a
// stencil the children are drawn unclipped.
//
// The stencil may also be a node of the scene in its own right (the board's
// cell layer, drawn and used as the mask): then it marks where it is drawn,
// with its own world transform, and keeps its own life-cycle. A stencil with
// no parent is placed in this node's space and shares this node's life-cycle.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // 1 (the default) counts every drawn pixel; clamped to [0, 1].
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // A free-standing stencil shares this node's life-cycle, so its actions run
    // while we do.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    // True when the stencil is ours to enter and exit (it has no parent).
    bool ownsStencilLifeCycle() const { return stencil_ && !stencil_->getParent(); }

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.f;
    bool inverted_ = false;
};

}  // namespace engine
