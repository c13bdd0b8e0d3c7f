/*
 * Offers resume, quit and retry, and flips the music and effect switches held by SoundManager. The
 * three buttons and the back key all leave through closeAnd, which closes first and then runs the
 * matching callback. syncSwitches copies the SoundManager flags into the check boxes, both when
 * the dialog is built and before each showing.
 */
#include "game/ui/GamePauseDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "game/app/SoundManager.h"
#include "game/ui/UiHelpers.h"

GamePauseDialog* GamePauseDialog::create() {
    auto* dialog = new GamePauseDialog();
    dialog->init();
    dialog->autorelease();
    return dialog;
}

bool GamePauseDialog::init() {
    if (!initWithMask(true, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    closeButton = ui::child<engine::Button>(root, "btn_close");
    quitButton = ui::child<engine::Button>(root, "btn_quit");
    retryButton = ui::child<engine::Button>(root, "btn_retry");
    musicCheck = ui::child<engine::CheckBox>(root, "nodeMusic/chk_music");
    effectCheck = ui::child<engine::CheckBox>(root, "nodeEffect/chk_effect");
    syncSwitches();

    // The callback is read at the tap, not here, so it can be set after create.
    ui::onClick(closeButton, [this](engine::Widget*) { closeAnd(onResume); });
    ui::onClick(quitButton, [this](engine::Widget*) { closeAnd(onQuit); });
    ui::onClick(retryButton, [this](engine::Widget*) { closeAnd(onRetry); });
    // The box has toggled itself; the switch follows it, then the click.
    if (musicCheck) {
        // The flag is flipped without looking at the box's new value, so the two agree only
        // because syncSwitches lined them up beforehand.
        musicCheck->addEventListener([](engine::CheckBox*, bool) {
            SoundManager::toggleBgMusicOn();
            ui::playClickSound();
        });
    }
    if (effectCheck) {
        effectCheck->addEventListener([](engine::CheckBox*, bool) {
            SoundManager::toggleEffectsOn();
            ui::playClickSound();
        });
    }
    return true;
}

void GamePauseDialog::syncSwitches() {
    if (musicCheck) musicCheck->setSelected(SoundManager::_bgMusicOn);
    if (effectCheck) effectCheck->setSelected(SoundManager::_effectsOn);
}

void GamePauseDialog::onBeforeShow() {
    Popup::onBeforeShow();
    // The settings dialog may have changed a switch since the last pause.
    syncSwitches();
}

void GamePauseDialog::closeAnd(const std::function<void()>& outcome) {
    // A second tap during the slide-out would resume or leave twice.
    if (isClosing()) return;
    // outcome refers to a member of this dialog, so the dialog has to outlive close().
    keepUntilFrameEnd();
    close();
    if (outcome) outcome();
}

void GamePauseDialog::onKeyReleased(engine::KeyCode code, engine::Event* event) {
    // Stops the event for any key, not just the back key.
    if (event) event->stopPropagation();
    if (!isBackKey(code)) return;
    if (isClosing()) return;
    ui::playClickSound();
    closeAnd(onResume);
}
