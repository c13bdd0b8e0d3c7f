/*
 * Opens a star group's box once the dialog has dropped in. The show call-back leads to openBox(),
 * which draws and credits a booster before any animation, and every path from there ends in
 * offerButtons(), directly or when "open" has finished. Until then the buttons stay hidden and
 * have no handlers.
 */
#include "game/ui/RewardBoxDialog.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "game/app/SoundManager.h"
#include "game/hud/BoosterBar.h"
#include "game/progress/GameData.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <string>

RewardBoxDialog* RewardBoxDialog::createWithGroup(int group) {
    auto* dialog = new RewardBoxDialog();
    return ui::keepIfBuilt(dialog, dialog->initWithGroup(group));
}

bool RewardBoxDialog::initWithGroup(int number) {
    group = number;
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;
    box = ui::child(root, "rewardbox");
    rewardIcon = ui::child<engine::Sprite>(box, "icon_reward");
    claimButton = ui::child<engine::Button>(root, "btnClaim");
    closeButton = ui::child<engine::Button>(root, "btn_close");
    if (claimButton) claimButton->setVisible(false);
    if (closeButton) closeButton->setVisible(false);
    // Runs at the end of the show sequence. A back key during the drop-in stops that sequence, so
    // the box is then neither opened nor credited.
    onShowCallback = [this] { openBox(); };
    return true;
}

void RewardBoxDialog::openBox() {
    // Showing the dialog again, or calling this directly, must not draw a second booster.
    if (opened_) return;
    opened_ = true;
    const int type = engine::Random::shared().uniformInt(1, kBoosterTypeCount);
    // Credited ahead of the animation, so closing the dialog midway does not cost the player the
    // booster.
    credited = GameData::getInstance()->openStarGroupBox(group, static_cast<BoosterType>(type));
    if (!credited) {
        // Opened before (a second dialog over the same box): nothing to give.
        engine::Log::writef(engine::LogLevel::Warning,
                            "RewardBoxDialog: the box of star group %d is already open", group);
        if (rewardIcon) rewardIcon->setVisible(false);
        offerButtons();
        return;
    }
    rewardType = type;
    // Types start at 1 but the icon names at index 0: type 3 takes name 2.
    if (rewardIcon)
        rewardIcon->setSpriteFrame(std::string(BoosterBar::szBoosterIconNames[type - 1]));
    SoundManager::playEffectSound(kGiftGetSound);

    engine::Timeline* timeline = box ? engine::Timeline::attachedTo(box) : nullptr;
    // Without the animation no end call-back would come, and the buttons would stay hidden.
    if (!timeline || !timeline->hasAnimation("open")) {
        offerButtons();
        return;
    }
    timeline->setAnimationEndCallback("open", [this] { offerButtons(); });
    timeline->play("open", false);
}

void RewardBoxDialog::offerButtons() {
    const auto closeOnly = ui::closeHandler(this);
    ui::onSilentClick(closeButton, closeOnly);
    ui::onSilentClick(claimButton, closeOnly);
    if (engine::Timeline* timeline = box ? engine::Timeline::attachedTo(box) : nullptr) {
        // The idle loop belongs to an opened box, so a refused one does not play it.
        if (credited && timeline->hasAnimation("openidle")) timeline->play("openidle", true);
    }
    if (claimButton) claimButton->setVisible(true);
    if (closeButton) closeButton->setVisible(true);
}
