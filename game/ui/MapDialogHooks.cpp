/*
 * Defines the level map's replaceable hooks and fills each one with a closure that logs a label at
 * info level. A hook that has not been replaced can therefore still be called, where an empty
 * std::function would throw. The labels are listed twice, in the definitions and in the reset, so
 * a new hook has to be added in both places.
 */
#include "game/ui/MapDialogHooks.h"

#include "engine/base/Log.h"

namespace {

// The closure stores the pointer and not the text, so `what` must outlive the hook; string
// literals do.
MapDialogHooks::Opener notYet(const char* what) {
    return [what](LevelSelectScene&) {
        engine::Log::writef(engine::LogLevel::Info, "LevelSelectScene: %s is not wired in yet",
                            what);
    };
}

std::function<void()> hostNotYet(const char* what) {
    return [what] {
        engine::Log::writef(engine::LogLevel::Info,
                            "LevelSelectScene: host call %s is not wired in yet", what);
    };
}

}  // namespace

MapDialogHooks::Opener MapDialogHooks::showSettingDialog = notYet("the settings dialog");
MapDialogHooks::Opener MapDialogHooks::showGetCoinDialog = notYet("the coin shop");
MapDialogHooks::Opener MapDialogHooks::showDailyBonusDialog = notYet("the daily bonus dialog");
MapDialogHooks::Opener MapDialogHooks::showRateDialog = notYet("the rating dialog");
MapDialogHooks::Opener MapDialogHooks::showBoosterBagDialog = notYet("the booster bag");
MapDialogHooks::Opener MapDialogHooks::showMyStarsDialog = notYet("the star overview");
MapDialogHooks::Opener MapDialogHooks::showCoinCollectEffect = notYet("the coin-collect effect");
std::function<void()> MapDialogHooks::showPopWindow = hostNotYet("showPopWindow");
std::function<void()> MapDialogHooks::exitRequest = hostNotYet("exitCP");

// Assigning to a hook destroys the callable it held, so a hook must not call this while it is
// running.
void MapDialogHooks::resetToDefaults() {
    showSettingDialog = notYet("the settings dialog");
    showGetCoinDialog = notYet("the coin shop");
    showDailyBonusDialog = notYet("the daily bonus dialog");
    showRateDialog = notYet("the rating dialog");
    showBoosterBagDialog = notYet("the booster bag");
    showMyStarsDialog = notYet("the star overview");
    showCoinCollectEffect = notYet("the coin-collect effect");
    showPopWindow = hostNotYet("showPopWindow");
    exitRequest = hostNotYet("exitCP");
}
