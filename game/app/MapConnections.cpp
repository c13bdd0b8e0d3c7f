/*
 * Fills static callback slots with small functions, so that the map and its dialogs can call each
 * other without including each other. The MapDialogHooks entries that open something on the map
 * get the map as their argument. The MapLinks entries run the other way, from a dialog to the map,
 * and fetch the map through map() at the moment of the call. None of the functions captures
 * anything, so no slot holds a pointer to a scene.
 */
#include "game/app/MapConnections.h"

#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"
#include "game/host/GGBridge.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/CoinCollectEffect.h"
#include "game/ui/DailyBonusDialog.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/MapDialogHooks.h"
#include "game/ui/MapLinks.h"
#include "game/ui/MyStarsDialog.h"
#include "game/ui/RateDailog.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/ShopLinks.h"

namespace {

// The coins fly above the map's dialogs.
constexpr int kCoinCollectZ = 25;

// Callers must expect null: with no map present, a link does nothing or hands the null on.
LevelSelectScene* map() {
    return LevelSelectScene::getInstance();
}

}  // namespace

void connectMapDialogs() {
    MapDialogHooks::showSettingDialog = [](LevelSelectScene& on) {
        SettingDialog::showSettingDialog(&on);
    };
    MapDialogHooks::showGetCoinDialog = [](LevelSelectScene& on) {
        // The inner callback looks the map up afresh and does not capture `on`, which may be gone
        // by the time the dialog reports its coins.
        GetCoinDialog::showGetCoinDialog(&on, [] {
            if (LevelSelectScene* m = map()) m->onCoinCollect();
        });
    };
    MapDialogHooks::showDailyBonusDialog = [](LevelSelectScene& on) {
        DailyBonusDialog::showDailyBonusDialog(&on);
    };
    MapDialogHooks::showRateDialog = [](LevelSelectScene& on) { RateDailog::showRateDialog(&on); };
    MapDialogHooks::showBoosterBagDialog = [](LevelSelectScene& on) {
        BootserBagDlg::showBagDialog(&on);
    };
    MapDialogHooks::showMyStarsDialog = [](LevelSelectScene& on) {
        MyStarsDialog::showMyStarsDialog(&on);
    };
    MapDialogHooks::showCoinCollectEffect = [](LevelSelectScene& on) {
        CoinCollectEffect* effect = CoinCollectEffect::create();
        if (!effect) return;
        // The target is set before showOn(), so the effect knows its label when it starts.
        effect->targetLabel = on.coinLabel;
        effect->showOn(&on, kCoinCollectZ);
    };
    MapDialogHooks::showPopWindow = [] { GGBridge::showPopWindow(); };
    MapDialogHooks::exitRequest = [] { GGBridge::exitCP(); };
    RateDailog::rateApp = [] { GGBridge::rateApp(); };

    shop_links::mapCoinLabelRefresher = [] {
        if (LevelSelectScene* m = map()) m->updateCoin(true);
    };

    MapLinks::mapLayer = []() -> engine::Node* { return map(); };
    // Null both without a map and while the map has no bag node; callers must check the result.
    MapLinks::bagTarget = []() -> engine::Node* { return map() ? map()->bagNode : nullptr; };
    MapLinks::playBagCollectAnim = [] {
        if (LevelSelectScene* m = map()) m->playBagCollectAnim();
    };
    MapLinks::onCoinCollect = [] {
        if (LevelSelectScene* m = map()) m->onCoinCollect();
    };
    MapLinks::refresh = [](bool animated) {
        if (LevelSelectScene* m = map()) m->refresh(animated);
    };
    MapLinks::gotoLevel = [](int level) {
        if (LevelSelectScene* m = map()) m->gotoLevel(level);
    };
    // A sender that is not a Widget reaches onSelectLevel() as null, because the cast of a pointer
    // fails that way.
    MapLinks::onSelectLevel = [](engine::Node* sender) {
        if (LevelSelectScene* m = map()) m->onSelectLevel(dynamic_cast<engine::Widget*>(sender));
    };
    MapLinks::onDailyBonusClaimed = [](long dayStart) {
        if (LevelSelectScene* m = map()) m->lastDailyRewardTime = dayStart;
    };
}
