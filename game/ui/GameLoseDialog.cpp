/*
 * Builds the dialog for a lost level and leads out of it, either back to the map or into a retry.
 * Each way out leaves the dialog first and then runs onEndGame or onRetry, which are read at that
 * moment and so may be set after create.
 */
#include "game/ui/GameLoseDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/ui/DialogMascot.h"
#include "game/ui/UiHelpers.h"

namespace {

// Under the retry button, in the panel's empty lower half.
constexpr engine::Vec2 kMascotAt{240, 212};

}  // namespace

GameLoseDialog* GameLoseDialog::create(int levelNumber) {
    auto* dialog = new GameLoseDialog();
    dialog->initWithLevelNumber(levelNumber);
    dialog->autorelease();
    return dialog;
}

bool GameLoseDialog::initWithLevelNumber(int number) {
    if (!initWithMask(true, kVeilColor)) return false;
    levelNumber = number;
    root = addLayout(kLayoutFile);
    ui::playLayoutTimeline(ui::child(root, "lose"), kLoseAnimationFile, true);
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");
    retryButton = ui::child<engine::Button>(root, "btn_retry/retry");
    scoreLabel = ui::child<engine::TextBMFont>(root, "BMLbl_score");
    ui::setText(scoreLabel, ui::format("Level %d", levelNumber));
    for (int k = 1; k <= 3; ++k)
        if (engine::Node* star = ui::child(root, ui::format("star_done%d", k)))
            star->setVisible(false);
    ui::playLayoutTimeline(retryButton, kRetryAnimationFile, true);
    mascot::addTo(root, mascot::Mood::Sad, kMascotAt);

    // The way back to the map is silent.
    ui::onSilentClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        // close() may drop the last reference to the dialog, yet onEndGame is still read from it
        // afterwards.
        keepUntilFrameEnd();
        close();
        if (onEndGame) onEndGame();
    });
    ui::onClick(retryButton, [this](engine::Widget*) {
        // After removeFromParent the parent is null, so a second tap stops here and onRetry runs
        // only once.
        if (isClosing() || !getParent()) return;
        // Gone at once: the pre-level dialog of the retry takes its place.
        keepUntilFrameEnd();
        removeFromParent(true);
        if (onRetry) onRetry();
    });
    return true;
}

void GameLoseDialog::onBackKeyClose() {
    // The base class handles the close first, so onEndGame runs after it, in the same order as for
    // the close button.
    Popup::onBackKeyClose();
    if (onEndGame) onEndGame();
}
