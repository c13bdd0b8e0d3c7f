/*
 * Turns packed refill steps into timed motion. addStep and addPath grow the route, rewind takes
 * back a branch that found nothing, and makeAction walks the finished route backwards to emit the
 * engine actions. makeAction and duration both take their times from stepSeconds, so the reported
 * length matches the motion.
 */
#include "game/board/CandyPath.h"

#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/board/Board.h"
#include "game/board/Grid.h"

#include <cmath>

namespace {

// Seconds per cell of a straight step (scaled by √count) and per wait slot;
// diagonal slides take 1.3 times as long.
constexpr float kStepTime = 0.13f;
constexpr float kDiagonalFactor = 1.3f;
// Straight steps ease out at rate 0.5: progress t², a slow start and a fast end.
constexpr float kFallEaseRate = 0.5f;

float stepSeconds(int kind, int count) {
    const float n = static_cast<float>(count);
    switch (kind) {
        case CandyPath::kWait:
            return kStepTime * n;
        case CandyPath::kFall:
        case CandyPath::kRise:
            return kStepTime * std::sqrt(n);
        case CandyPath::kDownLeft:
        case CandyPath::kDownRight:
            return kStepTime * kDiagonalFactor * std::sqrt(n);
        default:
            return 0;
    }
}

}  // namespace

void CandyPath::addStep(int step) {
    if (!steps.empty()) {
        int& last = steps[steps.count() - 1];
        if (kindOf(last) == kindOf(step)) {
            // The count fills the low 16 bits, so a sum below 65536 leaves the kind alone: fall 2
            // plus fall 3 becomes fall 5, one motion of 0.13 × √5 ≈ 0.29 s.
            last += countOf(step);
            return;
        }
    }
    steps.add(step);
}

void CandyPath::addPath(const CandyPath& other) {
    for (int step : other.steps) addStep(step);
}

void CandyPath::rewind(Mark at) {
    while (steps.count() > at.count) steps.removeLast();
    // addStep may have lengthened this step in place after the mark, so removing entries is not
    // enough: a fall of 2 grown to 5 must go back to 2.
    if (at.count > 0) steps[at.count - 1] = at.last;
}

void CandyPath::copyTo(CandyPath& other) const {
    // Clearing the target would otherwise empty the source before the loop reads it.
    if (&other == this) return;
    other.steps.clear();
    for (int step : steps) other.steps.add(step);
}

void CandyPath::makeAction(std::vector<engine::FiniteTimeAction*>& actions, const Board* board,
                           CandyAndTargetID) const {
    const float w = board->cellSize.width, h = board->cellSize.height;
    for (int i = steps.count() - 1; i >= 0; --i) {
        const int kind = kindOf(steps[i]);
        const int n = countOf(steps[i]);
        const float seconds = stepSeconds(kind, n);
        switch (kind) {
            case kWait:
                actions.push_back(engine::DelayTime::create(seconds));
                break;
            case kFall:
            case kRise: {
                const float dy = (kind == kFall ? -1.f : 1.f) * n * h;
                actions.push_back(engine::EaseAction::create(
                    engine::MoveBy::create(seconds, {0, dy}), engine::Easing::out(kFallEaseRate)));
                break;
            }
            case kDownLeft:
            case kDownRight: {
                const float dx = (kind == kDownLeft ? -1.f : 1.f) * n * w;
                actions.push_back(engine::MoveBy::create(seconds, {dx, -n * h}));
                break;
            }
            case kPortal: {
                // Count 31 means column 4, row 3: x is originX + 4w and y is originY − 2h, one
                // cell above row 3 because y grows upwards.
                const float x = board->originX + (n % kMaxCols) * w;
                const float y = board->originY - (n / kMaxCols - 1) * h;
                actions.push_back(engine::Place::create({x, y}));
                break;
            }
            default:
                break;  // kinds past the portal have no motion
        }
    }
}

float CandyPath::duration() const {
    float total = 0;
    for (int step : steps) total += stepSeconds(kindOf(step), countOf(step));
    return total;
}
