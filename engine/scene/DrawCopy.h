#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// Draws another node's drawing and children, the source's own transform left
// out, as if they were its own: at this node's place, turn and scale and in
// this node's place among its siblings. For many copies of one animated
// effect started together: the source plays it once and every copy shows the
// same frame, without actions, timelines or nodes of its own. What a copy
// shows keeps the source's colour and opacity (those of the source's own
// parent chain), so a copy belongs beside its source.
class DrawCopy : public Node {
public:
    // Autoreleased; the copy keeps the source alive. Null without a source.
    static DrawCopy* create(Node* source);

    Node* getSource() const { return source_.get(); }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    DrawCopy() = default;

private:
    RefPtr<Node> source_;
};

}  // namespace engine
