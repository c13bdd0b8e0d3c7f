#include "game/hud/TargetBar.h"

#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"

#include <algorithm>

namespace {

// Goal slots sit 70 apart, centred on their box; a flight aims at the slot's
// place in the box plus the box's offset on the screen.
constexpr float kSlotSpacing = 70;
constexpr engine::Vec2 kSlotBoxOffset{276, 759};

// Stars after the first need 85 % of their threshold.
constexpr float kLaterStarShare = 0.85f;

bool colourPiece(int id) {
    return inRange(id, 1, 36) || inRange(id, 201, 206);
}

}  // namespace

TargetBar* TargetBar::_instance = nullptr;

TargetBar::TargetBar() {
    _instance = this;
}

TargetBar::~TargetBar() {
    if (_instance == this) _instance = nullptr;
}

TargetBar* TargetBar::create(Level* level) {
    auto* bar = new TargetBar();
    bar->init();
    bar->level = level;
    if (level) {
        bar->moves = level->moveCount;
        bar->targetCount = std::min(level->targetCount, kMaxSlots);
        for (int i = 0; i < bar->targetCount; ++i) {
            bar->targetIds[i] = level->targets[i].id;
            bar->targetCounts[i] = level->targets[i].count;
        }
        for (int s = 0; s < kStars; ++s) bar->starScores[s] = level->scoreThresholds[s];
    }
    bar->autorelease();
    bar->updateScore();
    return bar;
}

void TargetBar::notifyMovesStateChanged() {
    if (level) --level->movesLeft;
    if (moves > 0) --moves;
}

void TargetBar::addMoveCount() {
    constexpr int kAddedMoves = 5;
    if (level) level->movesLeft += kAddedMoves;
    moves += kAddedMoves;
}

void TargetBar::updateScore() {
    const float points = static_cast<float>(score);
    auto gain = [this](int star) {
        starsGained = star;
        if (level) level->stars = star;
    };
    if (starsGained == 0 && score >= starScores[0]) gain(1);
    if (starsGained == 1 && points >= kLaterStarShare * starScores[1]) gain(2);
    if (starsGained == 2 && points >= kLaterStarShare * starScores[2]) gain(3);
}

void TargetBar::notifyTargetStateChanged(int slot) {
    if (slot < 0 || slot >= targetCount) return;
    targetCounts[slot] = std::max(0, targetCounts[slot] - 1);
}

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
    if (inRange(goal, 91, 95)) return inRange(id, 91, 95);
    if (inRange(goal, 101, 104)) return inRange(id, 101, 104);
    if (inRange(goal, 111, 115)) return inRange(id, 111, 115);
    return false;
}

int TargetBar::acceptingSlot(int id) const {
    for (int i = 0; i < targetCount; ++i)
        if (targetCounts[i] > 0 && goalAccepts(targetIds[i], id)) return i;
    return -1;
}

bool TargetBar::bTargetExist(int id) const {
    if (acceptingSlot(id) >= 0) return true;
    if (!inRange(id, 142, 151)) return false;
    for (int i = 0; i < targetCount; ++i)
        if (targetCounts[i] > 0 && targetIds[i] == TargetCake) return true;
    return false;
}

int TargetBar::getMaximumNormalType() const {
    int best = 0;
    int bestCount = 0;
    for (int i = 0; i < targetCount; ++i) {
        if (!inRange(targetIds[i], 1, 6) || targetCounts[i] <= bestCount) continue;
        best = targetIds[i];
        bestCount = targetCounts[i];
    }
    return best;
}

engine::Vec2 TargetBar::slotTarget(int slot) const {
    const float x = kSlotSpacing * slot - kSlotSpacing / 2 * (targetCount - 1);
    return engine::Vec2(x, 0) + kSlotBoxOffset;
}
