/*
 * Builds the rating prompt and handles its answer. init() decides once whether a reward is on
 * offer and shows the reward node to match; onRate() checks that decision again, records the
 * click, calls the host and closes, then pays or just flushes the store. The other two buttons
 * share one close-only handler.
 */
#include "game/ui/RateDailog.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/app/GameState.h"
#include "game/progress/GameData.h"
#include "game/ui/MapLinks.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

std::function<void()> RateDailog::rateApp;

RateDailog* RateDailog::create() {
    auto* dialog = new RateDailog();
    return ui::keepIfBuilt(dialog, dialog->init());
}

RateDailog* RateDailog::showRateDialog(engine::Node* parent) {
    return ui::showIfBuilt(create(), parent, kZOrder);
}

bool RateDailog::init() {
    if (!initWithMask(true, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;
    GameData* data = GameData::getInstance();
    // Top level 15 gets the prompt without a reward, 16 gets it with one.
    withReward = data->topLevel >= kRewardFromTopLevel && !data->isRateClickOk();
    rewardNode = ui::child(root, "rewardNode");
    if (rewardNode) rewardNode->setVisible(withReward);

    rateButton = ui::child<engine::Button>(root, "btn_rate");
    noButton = ui::child<engine::Button>(root, "btn_no");
    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onClick(rateButton, [this](engine::Widget*) { onRate(); });
    const auto closeOnly = ui::closeHandler(this);
    ui::onClick(noButton, closeOnly);
    ui::onClick(closeButton, closeOnly);
    return true;
}

void RateDailog::onRate() {
    // A second tap during the slide-out must not call the host or pay again.
    if (isClosing()) return;
    keepUntilFrameEnd();
    GameData* data = GameData::getInstance();
    // The flag is committed at once (with the coins when they are paid), so
    // no crash leaves the reward to be paid a second time.
    const bool reward = withReward && !data->isRateClickOk();
    // Has to follow the computation of `reward`, which needs the state from before this click.
    data->clickRateOk();
    if (rateApp)
        rateApp();
    else
        engine::Log::write(engine::LogLevel::Info, "RateDailog: no host to rate the app in");
    close();
    // Coins are added only when both map conditions hold, turning a balance of 50 into 250. The
    // call-back runs after the balance has changed, so it can read the new total.
    if (reward && GameState::_isLevelScene && MapLinks::mapIsActive()) {
        data->setTotalGold(data->getTotalGold() + kRewardCoins);
        if (MapLinks::onCoinCollect) MapLinks::onCoinCollect();
    } else {
        data->store->flush();
    }
}
