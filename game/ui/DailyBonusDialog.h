#pragma once

#include "engine/math/Geometry.h"
#include "game/progress/DailyBonus.h"
#include "game/ui/Popup.h"

#include <cstdint>

namespace engine {
class Button;
}
class BonusNode;

// The daily bonus calendar: nine days of rewards, the claim button once the
// day after the last claim has begun, and the countdown to it. A claim is
// stored (streak, day, reward) before the dialog shows it as taken. The
// dialog stays open after a claim; the player closes it.
class DailyBonusDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/DailyBonusDlg.csb";
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseHalf = 0.8f;
    static constexpr float kCoinEffectDelay = 0.4f;
    static constexpr int kEffectZOrder = 25;

    // Builds the dialog and shows it on `parent` at z 24; null (after the
    // layout reader's log line) when its layout is missing.
    static DailyBonusDialog* showDailyBonusDialog(engine::Node* parent);
    static DailyBonusDialog* create();

    // The open dialog, if any (the map checks it before its own prompts).
    static DailyBonusDialog* _instance;

    // Redraws the nine days from the stored streak; the next day pulses.
    // Right after the claim of day 9 (`claimedNow`) all nine show ticked.
    void refresh(bool claimedNow);
    void onCollectBtnClicked();
    void update(float dt) override;

    engine::Node* root = nullptr;
    BonusNode* nodes[daily_bonus::kDayCount] = {};
    engine::Button* claimButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Node* timeLabel = nullptr;
    int64_t lastRewardTime = 0;

protected:
    DailyBonusDialog() = default;
    ~DailyBonusDialog() override;
    bool init() override;

private:
    // Flies a booster's icon from the claimed day to the map's bag.
    void playBagCollect(BonusNode* from, int kind);

    engine::Vec2 slotScale_[daily_bonus::kDayCount];  // each day's scale at rest
};
