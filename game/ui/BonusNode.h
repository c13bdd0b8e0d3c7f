#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

// One day of the daily bonus calendar: the reward's icon and amount, the day
// number and a tick once claimed. Drawn from its fields by updateState().
class BonusNode : public engine::Node {
public:
    static constexpr const char* kLayoutFile = "dialog/DailyBonusNode.csb";
    static constexpr const char* kClaimParticleFile = "effect/particle/particle_star_win.plist";

    static BonusNode* create();
    bool init() override;

    // Redraws the node from kind, amount, day and claimed.
    void updateState();
    // The claim's sparkle, then shown as claimed.
    void claim();

    int kind = 0;  // 0 coins, otherwise a BoosterType
    int amount = 1;
    int day = 1;
    bool claimed = false;

    engine::Node* layout = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Node* countLabel = nullptr;
    engine::Node* dayLabel = nullptr;
    engine::Node* claimedMark = nullptr;

protected:
    BonusNode() = default;
};
