/*
 * Shows the result of a won level and leads on to the next level, a retry or the map.
 * initWithLevel fills the labels and starts the star sequence, while onEnter starts a timer that
 * ends in wireButtons; until then the buttons have no handlers. From then on each button leaves
 * through closeAnd, which closes the dialog and then runs the callback. The callbacks are read
 * when needed, so they can be set after creation.
 */
#include "game/ui/GameWinDialog.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/level/Level.h"
#include "game/pieces/SpawnManager.h"
#include "game/ui/DialogMascot.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>

namespace {
constexpr const char* kButtonsTimer = "GameWinDialog.buttons";
// In the panel's bottom-left corner, clear of the buttons.
constexpr engine::Vec2 kMascotAt{78, 178};
}  // namespace

GameWinDialog* GameWinDialog::createWithLevel(Level* level, GameResult result) {
    auto* dialog = new GameWinDialog();
    dialog->initWithLevel(level, result);
    dialog->autorelease();
    return dialog;
}

bool GameWinDialog::initWithLevel(Level* level, GameResult played) {
    if (!initWithMask(true, kVeilColor)) return false;
    levelNumber = level ? level->number : 0;
    result = played;
    // revealStars uses this count to index stars, which has three entries, so it must be clamped
    // first: 5 becomes 3 and -1 becomes 0.
    result.stars = std::clamp(result.stars, 0, 3);
    root = addLayout(kLayoutFile);
    ui::playLayoutTimeline(ui::child(root, "win"), kWinAnimationFile, true);
    continueButton = ui::child<engine::Button>(root, "btn_continue/continue");
    retryButton = ui::child<engine::Button>(root, "btn_retry/retry");
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");
    levelLabel = ui::child<engine::TextBMFont>(root, "lbl_level");
    scoreLabel = ui::child<engine::TextBMFont>(root, "BMLbl_score");
    ui::setText(levelLabel, ui::format("%d", levelNumber));
    ui::setText(scoreLabel, ui::format("%d", result.score));
    for (int k = 0; k < 3; ++k) {
        stars[k] = ui::child<engine::Sprite>(root, ui::format("star_done%d", k + 1));
        if (stars[k]) stars[k]->setVisible(false);
    }
    revealStars();
    mascot::addTo(root, result.stars == 3 ? mascot::Mood::Spinning : mascot::Mood::Cheering,
                  kMascotAt);
    // The button that leads on is the one that moves.
    if (result.stars == 3)
        ui::playLayoutTimeline(continueButton, kContinueAnimationFile, true);
    else
        ui::playLayoutTimeline(retryButton, kRetryAnimationFile, true);
    return true;
}

// Star k waits k times 0.5 s, then appears at scale 2 and shrinks to 1 within 0.3 s. With three
// stars they appear at 0, 0.5 and 1.0 s, and the last one settles at 1.3 s. Stars beyond the
// result stay hidden, as initWithLevel left them.
void GameWinDialog::revealStars() {
    for (int k = 0; k < result.stars; ++k) {
        engine::Sprite* star = stars[k];
        if (!star) continue;
        star->setScale(kStarStartScale);
        star->setVisible(false);
        star->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kStarInterval * k), engine::Show::create(),
             engine::ScaleTo::create(kStarScaleDuration, 1), engine::CallFunc::create([star] {
                 engine::Node* parent = star->getParent();
                 if (!parent) return;
                 engine::Layout effect = engine::LayoutReader::loadWithTimeline(kStarEffectFile);
                 effect.root->setPosition(star->getPosition());
                 // The effect becomes a sibling one z step above the star, so it covers the star
                 // without taking on its scale. Once added, the tree keeps it after the local
                 // layout goes out of scope.
                 parent->addChild(effect.root.get(), star->getLocalZOrder() + 1);
                 effect.root->runAction(effect.timeline.get());
                 effect.timeline->gotoFrameAndPlay(0, false);
             })}));
    }
}

void GameWinDialog::onEnter() {
    Popup::onEnter();
    // onEnter runs again if the dialog re-enters the scene; a wait that is finished or still
    // pending must not start a second time.
    if (buttonsReady_ || isScheduled(kButtonsTimer)) return;
    // Taps in the first moments after a win are the end of the last move, not a choice.
    scheduleOnce([this](float) { wireButtons(); }, kButtonsDelay, kButtonsTimer);
}

void GameWinDialog::wireButtons() {
    buttonsReady_ = true;
    ui::onClick(closeButton, [this](engine::Widget*) { closeAnd(nullptr, onEndGame); });
    ui::onClick(continueButton, [this](engine::Widget* sender) { closeAnd(sender, onNextLevel); });
    ui::onClick(retryButton, [this](engine::Widget* sender) { closeAnd(sender, onRetry); });
    if (onButtonsReady) onButtonsReady();
}

void GameWinDialog::closeAnd(engine::Widget* pressed, const std::function<void()>& outcome) {
    if (isClosing()) return;
    // outcome refers to a member of the dialog and is called after close(), so the dialog must
    // live at least until the end of the frame.
    keepUntilFrameEnd();
    // The close button passes null and stays enabled; the isClosing() check stops its repeat taps.
    if (pressed) pressed->setEnabled(false);
    close();
    if (outcome) outcome();
}

void GameWinDialog::onShow() {
    Popup::onShow();
    // Only levels 1 to 3 get the hand. A dialog created without a level has number 0 and is
    // skipped too.
    if (levelNumber < 1 || levelNumber > kHandUpToLevel || !continueButton) return;
    engine::Node* parent = continueButton->getParent();
    engine::Node* hand = SpawnManager::getInstance()->createAnimationSprite(kHandAnimation);
    if (!parent || !hand) return;
    // The position is in the space of the button's parent, not of the button.
    hand->setPosition(10, 0);
    parent->addChild(hand);
}

void GameWinDialog::onKeyReleased(engine::KeyCode, engine::Event*) {
    // Deliberately neither closes nor marks the key handled: the scene behind decides.
}
