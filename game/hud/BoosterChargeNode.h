#pragma once

#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Timeline;
}  // namespace engine

// The booster bar's charge gauge: a ring that fills as new special pieces
// send their orbs, and at 100 gives a rainbow piece to the board. The bar
// makes it hidden; only a visible gauge takes charge.
class boosterChargeNode : public engine::Node {
public:
    static constexpr const char* kLayoutFile = "dialog/BoosterChargingNode.csb";
    static constexpr const char* kRingFrame =
        "images/plist/tex_symbol/symbol_charge_progress_circle.png";
    static constexpr float kFullCharge = 100;

    static boosterChargeNode* create();

    // Clamps the charge to at most 100 and shows it as the ring's percentage.
    void updateState();
    // 1: "charging" once, then "normal" again; 0: "normal" looping.
    void playAction(int charging);

    float charge = 0;
    engine::ProgressTimer* progress = nullptr;
    engine::Timeline* timeline = nullptr;
    engine::Node* root = nullptr;

protected:
    boosterChargeNode() = default;
};
