/*
 * Builds the settings popup from its layout, ties its two check boxes to the SoundManager switches
 * and hands over to the rating dialog. create() only builds and showSettingDialog() adds the
 * display step. The boxes read the switches once, in init(); from then on a change of a box flips
 * its switch.
 */
#include "game/ui/SettingDialog.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "game/app/SoundManager.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/RateDailog.h"
#include "game/ui/UiHelpers.h"

SettingDialog* SettingDialog::create() {
    auto* dialog = new SettingDialog();
    return ui::keepIfBuilt(dialog, dialog->init());
}

SettingDialog* SettingDialog::showSettingDialog(engine::Node* parent) {
    return ui::showIfBuilt(create(), parent, kZOrder);
}

bool SettingDialog::init() {
    if (!initWithMask(true, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;

    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onClick(closeButton, ui::closeHandler(this));
    musicCheck = ui::child<engine::CheckBox>(root, "nodeMusic/chk_music");
    effectCheck = ui::child<engine::CheckBox>(root, "nodeEffect/chk_effect");
    // The box has toggled itself; the switch follows it, then the click, which
    // is heard only when effects end up on.
    if (musicCheck) {
        // The listener flips the switch and ignores the box's new value, so the two agree only
        // because they start equal here.
        musicCheck->setSelected(SoundManager::_bgMusicOn);
        musicCheck->addEventListener([](engine::CheckBox*, bool) {
            SoundManager::toggleBgMusicOn();
            ui::playClickSound();
        });
    }
    if (effectCheck) {
        effectCheck->setSelected(SoundManager::_effectsOn);
        effectCheck->addEventListener([](engine::CheckBox*, bool) {
            SoundManager::toggleEffectsOn();
            ui::playClickSound();
        });
    }
    rateButton = ui::child<engine::Button>(root, "btn_rate");
    ui::onSilentClick(rateButton, [this](engine::Widget*) {
        if (isClosing()) return;
        keepUntilFrameEnd();
        // The parent is read before close() and held by reference, so that it is still there to
        // carry the rating dialog.
        engine::RefPtr<engine::Node> parent = getParent();
        close();
        RateDailog::showRateDialog(parent.get());
    });
    return true;
}
