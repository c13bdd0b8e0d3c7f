/*
 * Shows a calendar of daily rewards, lets the player claim the next one and counts down to the one
 * after. init builds the day nodes and draws them; update then compares the clock with
 * lastRewardTime on each frame to set the button and the countdown. A click stores the claim
 * through GameData first and redraws with refresh afterwards. lastRewardTime is the dialog's own
 * copy of the stored time, so a claim has to bring both up to date.
 */
#include "game/ui/DailyBonusDialog.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/ui/BagCollectEffect.h"
#include "game/ui/BonusNode.h"
#include "game/ui/MapLinks.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <cstdio>
#include <string>

DailyBonusDialog* DailyBonusDialog::_instance = nullptr;

namespace {

// Hours are not wrapped at 24, and a negative count shows as zero. For 3725 seconds the parts are
// 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, giving "01:02:05".
std::string clockText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

DailyBonusDialog* DailyBonusDialog::create() {
    auto* dialog = new DailyBonusDialog();
    return ui::keepIfBuilt(dialog, dialog->init());
}

DailyBonusDialog* DailyBonusDialog::showDailyBonusDialog(engine::Node* parent) {
    return ui::showIfBuilt(create(), parent, kZOrder);
}

DailyBonusDialog::~DailyBonusDialog() {
    // A newer dialog may have taken over _instance; destroying the older one must not clear it.
    if (_instance == this) _instance = nullptr;
}

bool DailyBonusDialog::init() {
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    // The reader has logged the missing or broken file: no dialog then.
    if (ui::layoutMissing(root)) return false;
    // Set only after the layout check, so a dialog that could not be built is not taken for the
    // open one.
    _instance = this;

    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onSilentClick(closeButton, ui::closeHandler(this));

    GameData* data = GameData::getInstance();
    lastRewardTime = data->getLastDailyRewardTime();
    // A broken streak is cleared before the nodes are drawn, because refresh takes its ticks from
    // the stored count.
    if (daily_bonus::evaluate(GameClock::now(), lastRewardTime).streakBroken)
        data->clearSequenceDay();

    claimButton = ui::child<engine::Button>(root, "btnClaim");
    // Stays disabled until update(0) below has evaluated whether a claim is due.
    if (claimButton) claimButton->setEnabled(false);
    ui::onClick(claimButton, [this](engine::Widget*) { onCollectBtnClicked(); });
    timeLabel = ui::child(root, "lbl_time");

    // The layout marks each day with a placeholder named "1", "2" and so on, whose position and
    // scale pass to the BonusNode that replaces it. A day without a placeholder still gets its
    // node, so refresh can use every entry of nodes.
    for (int i = 0; i < daily_bonus::kDayCount; ++i) {
        BonusNode* node = BonusNode::create();
        if (engine::Node* slot = ui::child(root, ui::format("%d", i + 1))) {
            node->setPosition(slot->getPosition());
            node->setScaleX(slot->getScaleX());
            node->setScaleY(slot->getScaleY());
            slot->removeFromParent();
        }
        slotScale_[i] = {node->getScaleX(), node->getScaleY()};
        root->addChild(node);
        nodes[i] = node;
    }
    refresh(false);
    update(0);
    scheduleUpdate();
    return true;
}

void DailyBonusDialog::refresh(bool claimedNow) {
    const int count = GameData::getInstance()->sequenceDayCount;
    // The claim of day 9 starts the calendar again; until the dialog closes
    // the whole calendar stays ticked, so the last claim shows as taken.
    const bool completed = claimedNow && count == 0;
    for (int i = 0; i < daily_bonus::kDayCount; ++i) {
        BonusNode* node = nodes[i];
        node->day = i + 1;
        node->kind = daily_bonus::kRewards[i].kind;
        node->amount = daily_bonus::kRewards[i].amount;
        // A pulse stopped halfway would otherwise grow the next one.
        node->stopAllActions();
        node->setScale(slotScale_[i].x, slotScale_[i].y);
        // With a count of 3, rows 0, 1 and 2 are ticked.
        node->claimed = completed || i < count;
        node->updateState();
    }
    const int nextRow = daily_bonus::nextRow(count);
    BonusNode* next = nodes[nextRow];
    const float sx = slotScale_[nextRow].x, sy = slotScale_[nextRow].y;
    // ScaleTo takes a final scale, not a factor, so the target is multiplied by the day's own rest
    // scale: a day resting at 0.5 swells to 0.55. Growing and shrinking take 0.8 s each, 1.6 s for
    // a full pulse.
    next->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(kPulseHalf, sx * kPulseScale, sy * kPulseScale),
         engine::ScaleTo::create(kPulseHalf, sx, sy)})));
}

void DailyBonusDialog::update(float) {
    const daily_bonus::State state = daily_bonus::evaluate(GameClock::now(), lastRewardTime);
    if (claimButton && claimButton->isEnabled() != state.claimable)
        claimButton->setEnabled(state.claimable);
    ui::setText(timeLabel, clockText(state.secondsLeft));
}

void DailyBonusDialog::onCollectBtnClicked() {
    // One clock reading serves both the check and the stored day, so midnight cannot fall between
    // the two.
    const int64_t now = GameClock::now();
    const daily_bonus::State state = daily_bonus::evaluate(now, lastRewardTime);
    // The button may still be up for the frame; the calendar decides.
    if (isClosing() || !state.claimable) return;
    if (claimButton) claimButton->setEnabled(false);

    GameData* data = GameData::getInstance();
    // Open since before a missed day: the streak starts again.
    if (state.streakBroken) data->clearSequenceDay();
    // Read after a possible clear and before the claim changes the streak. The row is kept because
    // the reward and the claimed node below still need it.
    const int row = daily_bonus::nextRow(data->sequenceDayCount);
    const int64_t dayStart = GameClock::startOfDay(now);
    data->claimDailyBonus(dayStart, row);
    // Without this copy, update would go on measuring from the previous claim and offer the button
    // again.
    lastRewardTime = dayStart;
    if (MapLinks::onDailyBonusClaimed) MapLinks::onDailyBonusClaimed(static_cast<long>(dayStart));

    const daily_bonus::Reward reward = daily_bonus::kRewards[row];
    // Kind 0 is the coin reward; other kinds fly an icon to the bag and index bnSpriteNames.
    if (reward.kind != 0) {
        if (MapLinks::mapIsActive()) playBagCollect(nodes[row], reward.kind);
    } else if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) {
        // On the scene, so the coins still come when the dialog is closed at once.
        scene->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kCoinEffectDelay), engine::CallFunc::create([] {
                 if (MapLinks::mapIsActive() && MapLinks::onCoinCollect) MapLinks::onCoinCollect();
             })}));
    }
    nodes[row]->claim();
    refresh(true);
    update(0);
}

void DailyBonusDialog::playBagCollect(BonusNode* from, int kind) {
    BagCollectEffect* effect = BagCollectEffect::create();
    effect->target = MapLinks::bagTarget ? MapLinks::bagTarget() : nullptr;
    effect->iconFrameName = daily_bonus::bnSpriteNames[kind];
    // The day node sits under root while the effect is shown on the dialog itself, so the start
    // point goes through world space.
    effect->startPosition = convertToNodeSpace(from->convertToWorldSpace({0, 0}));
    effect->onArrive = MapLinks::playBagCollectAnim;
    effect->showOn(this, kEffectZOrder);
}
