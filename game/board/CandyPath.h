#pragma once

#include "game/board/List.h"
#include "game/pieces/CandyAndTargetID.h"

#include <vector>

namespace engine {
class FiniteTimeAction;
}  // namespace engine

class Board;

// The way one piece travels in a refill, as run-length steps (fall, rise,
// diagonal slides, a portal jump, a wait). Paths are built from the target
// cell upwards, so the steps are stored last-travelled first; makeAction turns
// a path into the piece's actions, the one place where a path becomes motion.
// Each piece owns the path it is about to play.
class CandyPath {
public:
    enum StepKind : int {
        kWait = 0,       // count × 0.13 s
        kFall = 1,       // count cells down
        kRise = 2,       // count cells up
        kDownLeft = 3,   // count cells diagonally down and to the left
        kDownRight = 4,  // count cells diagonally down and to the right
        kPortal = 5,     // to one cell above the cell of index count (row × 9 + column)
    };
    static constexpr int kRoom = 8;

    static constexpr int encode(int kind, int count) { return (kind << 16) | count; }
    static constexpr int kindOf(int step) { return step >> 16; }
    static constexpr int countOf(int step) { return step & 0xffff; }

    List<int> steps{kRoom, kRoom};
    int unused = -1;  // kept with the path's data, never read

    // Appends a step, or lengthens the last one when it is of the same kind.
    void addStep(int kind, int count) { addStep(encode(kind, count)); }
    void addStep(int step);
    // Appends the other path's steps one by one, so equal kinds at the seam merge.
    void addPath(const CandyPath& other);
    // Replaces the other path's steps with these.
    void copyTo(CandyPath& other) const;
    void clear() { steps.clear(); }
    bool empty() const { return steps.empty(); }

    // Where the path stands, so a branch that finds nothing can be taken back
    // without copying the path.
    struct Mark {
        int count;
        int last;
    };
    Mark mark() const { return {steps.count(), steps.empty() ? 0 : steps[steps.count() - 1]}; }
    void rewind(Mark at);

    // Appends one action per step, in the order of travel. The identifier has
    // no effect on the actions.
    void makeAction(std::vector<engine::FiniteTimeAction*>& actions, const Board* board,
                    CandyAndTargetID id) const;
    // The seconds the actions of this path last.
    float duration() const;
};
