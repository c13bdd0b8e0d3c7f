#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"
#include "game/pieces/CandyAndTargetID.h"

// A pooled board effect of one kind (1–51): the animated layout of its kind as
// a child (`content`) with its timeline, and the emitter named "Particle_1" in
// it, if any. The board places it, plays it once or in a loop and retires it
// after a set time. A kind without a layout has an empty content node and
// shows nothing. The emitter shows the fragments of `particleId`, the piece
// that went, when there is a picture for it.
class EffectNode : public engine::Node {
public:
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 51;

    // A new node of the kind, autoreleased; null for a kind outside 1–51.
    static EffectNode* create(int kind);
    // The layout file of a kind, or null for a kind without one.
    static const char* layoutOf(int kind);
    // The fragment picture index of a piece (0: the emitter keeps the
    // picture of its layout), and the picture of an index (null for 0).
    static int particleTextureIndex(int particleId);
    static const char* particleTextureName(int index);

    int kind = 0;
    engine::RefPtr<engine::Timeline> timeline;
    engine::Node* content = nullptr;
    engine::Node* particle = nullptr;
    CandyAndTargetID particleId = Empty;

    // Loads the kind's layout under this node.
    void initWithKind(int kind);
    // Plays the layout's timeline from its first frame, looping when `loop`
    // is set, and lets the emitter run.
    void showEffect(bool loop);

protected:
    EffectNode() = default;
};
