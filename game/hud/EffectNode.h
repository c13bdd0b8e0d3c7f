#pragma once

#include "engine/scene/Node.h"
#include "game/pieces/CandyAndTargetID.h"

// A pooled board effect of one kind (1–51). For now it carries its kind and the
// piece whose fragments it shows; the layouts, particles and playing of the
// effect kinds come with the board effects.
class EffectNode : public engine::Node {
public:
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 51;

    // A new node of the kind, autoreleased; null for a kind outside 1–51.
    static EffectNode* create(int kind);

    int kind = 0;
    engine::Node* content = nullptr;
    engine::Node* particle = nullptr;
    CandyAndTargetID particleId = Empty;

    // Starts the effect's animation (looping or once); does nothing yet.
    void showEffect(bool loop) {}

protected:
    EffectNode() = default;
};
