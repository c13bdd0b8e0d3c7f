#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
}

// The rating prompt: rate now (with a one-time 200 coin reward past level 15
// for a player who never rated), not now, or close.
class RateDailog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/RateDlg.csb";
    static constexpr int kRewardFromTopLevel = 16;
    static constexpr int kRewardCoins = 200;

    // Asks the host to open the store page; set by the host bridge's code.
    // Without it the rate button only logs that line.
    static std::function<void()> rateApp;

    // Builds the dialog and shows it on `parent` at z 24; null when its
    // layout is missing.
    static RateDailog* showRateDialog(engine::Node* parent);
    static RateDailog* create();

    bool withReward = false;
    engine::Node* root = nullptr;
    engine::Node* rewardNode = nullptr;
    engine::Button* rateButton = nullptr;
    engine::Button* noButton = nullptr;
    engine::Button* closeButton = nullptr;

protected:
    RateDailog() = default;
    bool init() override;

private:
    void onRate();
};
