/*
 * Builds its sprites and labels once from the goal bar, then copies the bar's numbers into them on
 * each frame. The factory runs the setup, which ends in a first refresh; entering the scene
 * schedules the update that repeats it. The goal pictures are made only during setup, so the bar
 * must have its goals before the view is created.
 */
#include "game/app/GoalBarView.h"

#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySpriteNames.h"

#include <string>

namespace {

constexpr const char* kPanel = "images/plist/dialog1/panel_up_bg.png";
constexpr const char* kMovesBubble = "images/plist/dialog1/panel_up_moves.png";
constexpr const char* kGoalStrip = "images/plist/dialog1/panel_up_target.png";
constexpr const char* kRingBack = "images/plist/dialog1/panel_up_ring_back.png";
constexpr const char* kRing = "images/plist/dialog1/panel_up_bar1.png";
constexpr const char* kTick = "images/plist/dialog1/mark_done.png";
constexpr const char* kStarDone = "images/plist/dialog1/star_done.png";
constexpr const char* kStarUndone = "images/plist/dialog1/star_undone.png";
constexpr float kTickScale = 0.5f;

engine::Sprite* framed(engine::Node* parent, const char* frame, engine::Vec2 at, float scale = 1) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite);
    return sprite;
}

engine::Label* label(engine::Node* parent, const std::string& text, engine::Vec2 at, float scale) {
    engine::Label* l = engine::Label::createWithBMFont(GoalBarView::kFont, text);
    l->setPosition(at);
    l->setScale(scale);
    // Labels go in at z 1, above the sprites, which are added without a z of their own, so text
    // stays on top whatever the creation order.
    parent->addChild(l, 1);
    return l;
}

void setText(engine::Label* l, const std::string& text) {
    // The comparison spares the label a new text on frames where the number has not changed.
    if (l && l->getString() != text) l->setString(text);
}

}  // namespace

GoalBarView* GoalBarView::create(TargetBar* bar) {
    auto* view = new GoalBarView();
    view->initWithBar(bar);
    view->autorelease();
    return view;
}

bool GoalBarView::initWithBar(TargetBar* bar) {
    if (!init()) return false;
    bar_ = bar;
    framed(this, kPanel, kPanelAt);
    framed(this, kMovesBubble, kMovesAt);
    label(this, "Moves", kMovesTitleAt, kTitleScale);
    movesLabel = label(this, "0", kMovesCountAt, kMovesScale);
    framed(this, kGoalStrip, kGoalStripAt);
    framed(this, kRingBack, kScoreAt, kScoreRingScale);
    framed(this, kRing, kScoreAt, kScoreRingScale);
    scoreLabel = label(this, "0", kScoreAt, kScoreScale);
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 at{kStarsX + kStarSpacing * i, kStarsY};
        framed(this, kStarUndone, at, kStarScale);
        // The done star lies over the undone one at the same spot, so hiding it uncovers the empty
        // star. The centres come to x 386, 414 and 442.
        stars[i] = framed(this, kStarDone, at, kStarScale);
    }
    if (const TargetBar* b = bar_) {
        // Slots past the bar's target count keep their null pointers, and refresh uses that to
        // skip them.
        for (int i = 0; i < b->targetCount && i < 3; ++i) {
            const engine::Vec2 at = b->slotTarget(i);
            const engine::Vec2 below{at.x, at.y - kGoalCountDrop};
            goalPictures[i] = framed(this, targetPictureOf(b->targetIds[i]), at, kGoalPictureScale);
            goalCounts[i] = label(this, "0", below, kCountScale);
            goalTicks[i] = framed(this, kTick, below, kTickScale);
        }
    }
    // Until this call the counts read "0" and every star and tick is visible.
    refresh();
    return true;
}

void GoalBarView::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void GoalBarView::update(float) {
    refresh();
}

void GoalBarView::refresh() {
    const TargetBar* b = bar_;
    if (!b) return;
    setText(movesLabel, std::to_string(b->moves));
    setText(scoreLabel, std::to_string(b->score));
    for (int i = 0; i < 3; ++i) {
        // With two stars gained, indexes 0 and 1 show and index 2 stays hidden. Stars are set
        // before the goal test below because they apply even to slots without a goal.
        if (stars[i]) stars[i]->setVisible(b->starsGained > i);
        if (!goalCounts[i]) continue;
        const int left = b->targetCounts[i];
        setText(goalCounts[i], std::to_string(left));
        // Count and tick share one position, so exactly one of them is visible: 3 left shows the
        // number, 0 or less shows the tick.
        goalCounts[i]->setVisible(left > 0);
        goalTicks[i]->setVisible(left <= 0);
    }
}
