#pragma once

#include <functional>

class LevelSelectScene;

// Where the level map meets the dialogs and host calls that are built apart
// from it: the settings, coin shop, daily bonus, rating, booster bag and star
// overview dialogs, the coin-collect effect, and the host's pop-up window and
// exit request. The map calls exactly one hook per dialog; each default
// writes one log line and changes nothing, until the real dialog is wired in
// here (the start-up or a test may replace any of them).
struct MapDialogHooks {
    using Opener = std::function<void(LevelSelectScene& map)>;

    static Opener showSettingDialog;
    static Opener showGetCoinDialog;
    static Opener showDailyBonusDialog;
    static Opener showRateDialog;
    static Opener showBoosterBagDialog;
    static Opener showMyStarsDialog;
    // The coins flying to the label after a purchase or a reward.
    static Opener showCoinCollectEffect;
    // Host calls: the pop-up window shown on the map instead of the rating
    // prompt, and the app's exit request (the back key on the map).
    static std::function<void()> showPopWindow;
    static std::function<void()> exitRequest;

    // Every hook back to its logging default.
    static void resetToDefaults();
};
