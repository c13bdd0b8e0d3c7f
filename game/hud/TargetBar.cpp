/*
 * Shows a level's goals, remaining moves, score ring and stars, and decides which goal a piece
 * counts towards. initWithLevel builds the layout, then copies goals, moves and star thresholds
 * from the level into the bar, and the notify methods update those copies and their display. Score
 * changes go through updateScore, which awards stars at once but may put off drawing the number
 * until later in the frame. The most recently constructed bar is the one getInstance returns.
 */
#include "game/hud/TargetBar.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "game/hud/HudLayout.h"
#include "game/hud/TargetNode.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/LayoutCache.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The star marks ride an ellipse round the ring: the angle (radians) grows
// with the mark's threshold against the third, from the ring's lower left
// round to its right. The share is the single-precision 0.85, widened.
constexpr double kMarkArc = 3.14;
constexpr double kMarkShare = TargetBar::kLaterStarShare;
constexpr double kMarkStartAngle = 2.302666664123535;

constexpr float kLevelScale = 0.5f;
constexpr float kLongLevelScale = 0.4f;  // three digits and more
constexpr int kLongLevel = 100;

// The earned star grows, settles, then flies onto its mark.
constexpr float kStarGrowTime = 0.2f;
constexpr float kStarGrownScale = 1.0f;
constexpr float kStarSettleTime = 0.7f;
constexpr float kStarSettledScale = 0.6f;
constexpr float kStarFlyTime = 0.5f;
constexpr float kStarLandedScale = 0.2f;
constexpr float kStarEffectScale = 5;
constexpr float kStarEffectTime = 0.5f;

// The uninitialised bar getInstance() made when there was none; released
// when a real one is constructed.
TargetBar* gStandIn = nullptr;

// Goals and pieces in these ranges are compared by colour in goalAccepts rather than by exact
// identifier.
bool colourPiece(int id) {
    return inRange(id, 1, 36) || inRange(id, 201, 206);
}

}  // namespace

TargetBar* TargetBar::_instance = nullptr;

TargetBar::TargetBar() {
    _instance = this;
    if (TargetBar* standIn = gStandIn) {
        gStandIn = nullptr;
        standIn->release();
    }
}

// A bar destroyed after its successor was constructed must not clear the pointer, which by then
// belongs to the successor.
TargetBar::~TargetBar() {
    // Nothing may reach a bar that has gone.
    if (_instance == this) _instance = nullptr;
}

TargetBar* TargetBar::getInstance() {
    if (!_instance) {
        auto* bar = new TargetBar();
        bar->init();
        gStandIn = bar;
    }
    return _instance;
}

TargetBar* TargetBar::create() {
    auto* bar = new TargetBar();
    bar->init();
    bar->autorelease();
    return bar;
}

TargetBar* TargetBar::create(Level* level) {
    TargetBar* bar = create();
    bar->initWithLevel(level);
    return bar;
}

bool TargetBar::initWithLevel(Level* forLevel) {
    level = forLevel;
    // Has to come first: the slots need the target box, and the star marks need the ring's place
    // and size.
    buildLayout();
    score = 0;

    // The clamp keeps the loop below within the slot arrays, and a missing level gives 0, so the
    // loop never reads through a null level.
    targetCount = level ? std::clamp(level->targetCount, 0, kMaxSlots) : 0;
    // Every slot takes the scale of the first placeholder.
    const engine::Node* first = targetNodeBox ? targetNodeBox->getChildByName("target1") : nullptr;
    for (int i = 0; i < targetCount; ++i) {
        TargetNode* node = TargetNode::create();
        node->targetId = level->targets[i].id;
        node->count = level->targets[i].count;
        targetIds[i] = node->targetId;
        targetCounts[i] = node->count;
        node->updateState();
        if (first) node->setScale(first->getScaleX(), first->getScaleY());
        // The place depends on the total as well as the index, so targetCount must be final before
        // the first slot is placed.
        node->setPosition(slotX(i, targetCount), 0);
        // Without a box the slots still hold the counts, unseen.
        (targetNodeBox ? targetNodeBox : root)->addChild(node);
        if (!targetNodeBox) node->setVisible(false);
        targetNodes[i] = node;
    }

    moves = level ? level->moveCount : 0;
    showMoves();
    for (int s = 0; s < kStars; ++s) starScores[s] = level ? level->scoreThresholds[s] : 0;
    placeStarMarks();
    // Needs the thresholds set above. A first threshold of 0 is met by the starting score, so that
    // star is awarded here already.
    updateScore();

    if (lblLevel) {
        const int number = level ? level->number : 0;
        ui::setText(lblLevel, ui::format("%d", number));
        lblLevel->setScale(number < kLongLevel ? kLevelScale : kLongLevelScale);
    }
    return true;
}

void TargetBar::buildLayout() {
    root = engine::LayoutReader::load(kLayoutFile);
    addChild(root);
    HudLayout parts(root, kLayoutFile);
    panel = parts.find("panel");
    lblMoveCount = parts.find("lbl_moveCount");
    progressBar = parts.find("progressBar");
    lblScore = parts.find("lbl_score");
    targetNodeBox = parts.find("targetNodeBox");
    // Placeholders are hidden rather than removed because initWithLevel still reads the scale of
    // "target1".
    for (int k = 1; k <= kMaxSlots; ++k)
        if (engine::Node* placeholder = parts.findIn(targetNodeBox, ui::format("target%d", k)))
            placeholder->setVisible(false);
    for (int s = 0; s < kStars; ++s) {
        starDone[s] = parts.find(ui::format("star_done%d", s + 1));
        starUndone[s] = parts.find(ui::format("star_undone%d", s + 1));
    }
    lblLevel = parts.find("lbl_level");
    parts.reportMissing("TargetBar");

    if (panel) panel->setLocalZOrder(kZPanel);
    if (lblMoveCount) lblMoveCount->setLocalZOrder(kZMoves);
    if (lblScore) lblScore->setLocalZOrder(kZScore);
    for (int s = 0; s < kStars; ++s) {
        if (starDone[s]) {
            // Earned stars stay hidden until showStarGainAnim reveals them one by one.
            starDone[s]->setVisible(false);
            starDone[s]->setLocalZOrder(kZStarEarned);
        }
        if (starUndone[s]) starUndone[s]->setLocalZOrder(kZStarMark);
    }
    // The ring stands where the layout's placeholder is; with no placeholder
    // there is nowhere sensible for it.
    if (progressBar) {
        progress =
            engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(kRingPicture));
        progress->setType(engine::ProgressType::Radial);
        progress->setMidpoint({0.5f, 0.5f});
        progress->setReverseDirection(true);
        progress->setPercentage(static_cast<float>(kRingStart));
        progress->setPosition(progressBar->getPosition());
        root->addChild(progress, kZRing);
        // Hidden but kept, since placeStarMarks takes the centre of the ellipse from it.
        progressBar->setVisible(false);
    }
}

void TargetBar::placeStarMarks() {
    const engine::Vec2 centre = progressBar ? progressBar->getPosition() : engine::Vec2();
    const engine::Size ring = progress ? progress->getContentSize() : engine::Size();
    for (int s = 0; s < kStars; ++s) {
        if (!starUndone[s]) continue;
        // A third threshold of 0 has no scale to measure the others by: the
        // marks then share the ring evenly.
        const double along = starScores[2] > 0
                                 ? static_cast<double>(starScores[s]) * kMarkArc / starScores[2]
                                 : (s + 1) * kMarkArc / kStars;
        // With thresholds 1000, 2000 and 4000 the marks stand at about -1.64, -0.97 and 0.37
        // radians. The third is always at 3.14 × 0.85 - 2.30 when its threshold is above 0.
        const double angle = along * kMarkShare - kMarkStartAngle;
        starUndone[s]->setPosition(
            static_cast<float>(centre.x + std::cos(angle) * ring.width / 2),
            static_cast<float>(centre.y + std::sin(angle) * ring.height / 2));
    }
}

void TargetBar::showMoves() {
    if (lblMoveCount) ui::setText(lblMoveCount, ui::format("%d", moves));
}

// The level's own count and the displayed copy both go down by one, but only the displayed one
// stops at 0.
void TargetBar::notifyMovesStateChanged() {
    if (level) --level->movesLeft;
    moves = std::max(0, moves - 1);
    showMoves();
}

void TargetBar::addMoveCount() {
    if (level) level->movesLeft += kAddedMoves;
    moves += kAddedMoves;
    showMoves();
}

// Turns points into a ring percentage, linear up to the cut-off. With a third threshold of 1000,
// 500 points give the start plus half the span, and from 850 on the ring is full, the same point
// at which updateScore grants the third star.
double TargetBar::ringPercentFor(int points) const {
    const int third = starScores[2];
    // The ring is full from the third star on, and a third threshold of 0
    // is reached at once.
    if (third <= 0 || static_cast<float>(points) >= kLaterStarShare * third)
        return kRingStart + kRingSpan;
    return points * kRingSpan / third + kRingStart;
}

void TargetBar::updateScore() {
    showScoreOncePerFrame();
    const float points = static_cast<float>(score);
    // Raises starsGained first, so the next check in updateScore can pass within the same call.
    auto gain = [this](int star) {
        starsGained = star;
        showStarGainAnim(star - 1);
        if (level) level->stars = star;
    };
    // Separate checks instead of an else chain let one large gain award several stars. With
    // thresholds 1000, 2000 and 4000, a jump from 0 to 3500 passes all three: the first needs its
    // full threshold, the others only 85% of theirs (1700 and 3400).
    if (starsGained == 0 && score >= starScores[0]) gain(1);
    if (starsGained == 1 && points >= kLaterStarShare * starScores[1]) gain(2);
    if (starsGained == 2 && points >= kLaterStarShare * starScores[2]) gain(3);
}

// Reads the score when it runs, so a postponed call includes the points added after it was queued.
void TargetBar::showScore() {
    if (lblScore) ui::setText(lblScore, ui::format("%d", score));
    if (progress) progress->setPercentage(static_cast<float>(ringPercentFor(score)));
}

void TargetBar::showScoreOncePerFrame() {
    engine::Director& director = engine::Director::getInstance();
    const uint64_t tick = director.currentTick();
    // Between frames (a test, a dialog's own call) the number shows at once.
    if (tick == 0) return showScore();
    // In a frame, the points of every piece that goes in it are added first
    // and the label is laid out once, with the work run later in the same
    // frame (before it is drawn), instead of once for each of eighty pieces.
    if (scoreShownTick_ == tick) return;
    // Marks this tick as queued; further score changes in it return early and rely on the task
    // already waiting.
    scoreShownTick_ = tick;
    // The extra reference keeps the bar alive until the queued task has run. The task gives it
    // back as its last step, because that release may destroy the bar.
    retain();
    director.getScheduler().performInGameThread([this] {
        showScore();
        release();
    });
}

void TargetBar::showStarGainAnim(int index) {
    if (index < 0 || index >= kStars || !starDone[index]) return;
    engine::Node* star = starDone[index];
    engine::Node* mark = starUndone[index];
    // Star and mark may have different parents, so the mark's place goes through world space into
    // the star's parent. If there is no mark, the star lands where it already is.
    engine::Vec2 landing = star->getPosition();
    if (mark && mark->getParent() && star->getParent())
        landing = star->getParent()->convertToNodeSpace(
            mark->getParent()->convertToWorldSpace(mark->getPosition()));
    star->setVisible(true);
    // The landing effect starts after 0.2 + 0.7 + 0.5 = 1.4 seconds, as the last action of the
    // sequence.
    star->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kStarGrowTime, kStarGrownScale),
        engine::ScaleTo::create(kStarSettleTime, kStarSettledScale),
        engine::Spawn::create({engine::MoveTo::create(kStarFlyTime, landing),
                               engine::ScaleTo::create(kStarFlyTime, kStarLandedScale)}),
        engine::CallFunc::create([mark] {
            if (!mark) return;
            engine::Layout effect = layout_cache::build(kStarEffectFile);
            engine::Node* burst = effect.root.get();
            // Multiplies the scale the layout came with instead of replacing it, so any stretch or
            // mirroring in it is kept.
            burst->setScale(burst->getScaleX() * kStarEffectScale,
                            burst->getScaleY() * kStarEffectScale);
            const engine::Size size = mark->getContentSize();
            burst->setPosition(size.width / 2, size.height / 2);
            mark->addChild(burst);
            burst->runAction(effect.timeline.get());
            effect.timeline->gotoFrameAndPlay(0, false);
            // Removes the burst after half a second, whether or not its timeline has finished.
            burst->runAction(engine::Sequence::create(
                {engine::DelayTime::create(kStarEffectTime), engine::RemoveSelf::create()}));
        }),
    }));
}

// Takes one off the bar's copy and its slot. The level's remainingTargets is not changed here,
// unlike in notifyTargetIncreased, which raises both.
void TargetBar::notifyTargetStateChanged(int slot) {
    if (!validSlot(slot)) return;
    targetCounts[slot] = std::max(0, targetCounts[slot] - 1);
    if (targetNodes[slot]) targetNodes[slot]->setCount(targetCounts[slot]);
}

void TargetBar::notifyTargetIncreased(int slot) {
    if (!validSlot(slot)) return;
    if (level) ++level->remainingTargets[slot].count;
    targetCounts[slot] = std::max(0, targetCounts[slot] + 1);
    if (targetNodes[slot]) targetNodes[slot]->setCount(targetCounts[slot]);
}

// Tests run from exact match to colour to family. When goal and piece are both colour pieces, the
// colour alone decides and the family rules below are not reached.
bool TargetBar::goalAccepts(int goal, int id) {
    if (id == goal) return true;
    if (colourPiece(goal) && colourPiece(id)) return colorOf(goal) == colorOf(id);
    switch (goal) {
        case TargetBear:
            return inRange(id, 136, 139);
        case MagicPotFly:
            return id == MagicPot;
        case TargetLine:
            return isLineId(id);
        case TargetBomb:
            return isBombId(id);
        case TargetRainbow:
            return id == Rainbow;
        default:
            break;
    }
    // Any member of these families serves a goal for any other: a goal of 92 accepts 95, but not
    // 101.
    if (inRange(goal, 91, 95)) return inRange(id, 91, 95);
    if (inRange(goal, 101, 104)) return inRange(id, 101, 104);
    if (inRange(goal, 111, 115)) return inRange(id, 111, 115);
    return false;
}

// Returns the first slot that still needs something and accepts either identity of the piece, or
// -1. Finished slots are skipped, so when two slots accept the same piece the later one takes over
// once the earlier reaches 0.
int TargetBar::acceptingSlot(int id, int builtAs) const {
    for (int i = 0; i < targetCount; ++i)
        if (targetCounts[i] > 0 && (goalAccepts(targetIds[i], id) ||
                                    (builtAs != id && goalAccepts(targetIds[i], builtAs))))
            return i;
    return -1;
}

bool TargetBar::bTargetExist(int id) const {
    if (acceptingSlot(id) >= 0) return true;
    // goalAccepts has no rule linking identifiers 142 to 151 to the cake goal, so they are matched
    // here, again only while that goal has some left.
    if (!inRange(id, 142, 151)) return false;
    for (int i = 0; i < targetCount; ++i)
        if (targetCounts[i] > 0 && targetIds[i] == TargetCake) return true;
    return false;
}

int TargetBar::getMaximumNormalType() const {
    int best = 0;
    int bestCount = 0;
    for (int i = 0; i < targetCount; ++i) {
        // Only plain colours 1 to 6 compete, and an equal count does not displace an earlier slot:
        // with 5 left of colour 2 and 8 each of 4 and 6, the result is 4. When none is left the
        // result stays 0.
        if (!inRange(targetIds[i], 1, 6) || targetCounts[i] <= bestCount) continue;
        best = targetIds[i];
        bestCount = targetCounts[i];
    }
    return best;
}

// Gives the world position of a slot's node while it sits in the box. Otherwise, as with an
// invalid slot or a layout without the box, the point is worked out from the slot spacing and a
// fixed offset.
engine::Vec2 TargetBar::slotTarget(int slot) const {
    const TargetNode* node = validSlot(slot) ? targetNodes[slot] : nullptr;
    if (node && targetNodeBox && node->getParent() == targetNodeBox)
        return targetNodeBox->convertToWorldSpace(node->getPosition());
    return engine::Vec2(slotX(slot, targetCount), 0) + kSlotBoxOffset;
}
