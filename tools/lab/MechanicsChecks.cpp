/*
 * Walks the cells of a level row by row and gathers one line of text per problem, so a single cell
 * can give two and an empty list means that none was found. The level is only read.
 */
#include "tools/lab/MechanicsChecks.h"

#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"

namespace {

constexpr int kLastConveyorCode = 12;

std::string at(int r, int c) {
    return "row " + std::to_string(r) + ", column " + std::to_string(c);
}

// The first row of the column whose cell is no hole; -1 when there is none.
int topRow(Level& level, int col) {
    // Holes above the first real cell do not count: in a column with holes in rows 0 and 1 the top
    // row is 2.
    for (int r = 0; r < level.height; ++r)
        if (!level.cellAt(r, col)->isHole) return r;
    return -1;
}

}  // namespace

std::vector<std::string> mechanicsProblems(Level& level) {
    std::vector<std::string> problems;
    for (int r = 0; r < level.height; ++r)
        for (int c = 0; c < level.width; ++c) {
            const Cell* cell = level.cellAt(r, c);
            // Past this line the column has at least one cell that is no hole, so topRow below
            // cannot return -1.
            if (cell->isHole) continue;
            if (cell->conveyor > kLastConveyorCode)
                problems.push_back("the conveyor code " + std::to_string(cell->conveyor) + " at " +
                                   at(r, c) + " is outside 1-12: a belt cell needs a side to " +
                                   "enter by and one to leave by");
            if (cell->initialId == Ghost && r == topRow(level, c))
                problems.push_back("the ghost at " + at(r, c) +
                                   " starts on the top row of its column and would lose the "
                                   "level at the first move");
        }
    return problems;
}
