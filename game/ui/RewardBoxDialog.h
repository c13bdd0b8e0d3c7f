#pragma once

#include "game/ui/Popup.h"

namespace engine {
class Button;
class Sprite;
class Timeline;
}  // namespace engine

// The reward box of a star group: when it has dropped in it opens on one
// random in-game booster, credited at that moment together with the group's
// "opened" mark, then offers its buttons, which only close it.
class RewardBoxDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/RewardDlg.csb";
    static constexpr const char* kBoxLayoutFile = "dialog/Box.csb";
    static constexpr int kGiftGetSound = 23;  // "music/sound_gift_get.mp3"

    // Null when the layout is missing.
    static RewardBoxDialog* createWithGroup(int group);

    // Opens the box: draws the booster, credits it, plays "open". Run by the
    // show call-back; public for tests that skip the drop-in.
    void openBox();

    int group = 0;
    int rewardType = 0;     // the BoosterType credited, 0 before (or when refused)
    bool credited = false;  // this box paid its booster
    engine::Node* root = nullptr;
    engine::Node* box = nullptr;
    engine::Sprite* rewardIcon = nullptr;
    engine::Button* claimButton = nullptr;
    engine::Button* closeButton = nullptr;

protected:
    RewardBoxDialog() = default;
    bool initWithGroup(int group);

private:
    void offerButtons();
    bool opened_ = false;
};
