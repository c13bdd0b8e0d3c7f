#pragma once

#include "game/board/Grid.h"

class Board;
class Cell;

// The fly's choice of target, a decision on the grid: every idle piece that no
// flight is aimed at gets a score that favours the level's goals (layers to
// clear, pieces to collect, the way down for drop items and the ghost), and a
// flight goes to one of the best. CandySprite::findMaximumDifficultyCandy
// draws the target from these scores.
namespace fly_targets {

struct Scores {
    int score[kGridCells];       // −1 where there is no candidate
    bool candidate[kGridCells];  // an idle piece that no flight is aimed at
    int best = -1;               // the highest score among candidates that are no fly
};

// Scores every cell of the board for the next flight.
Scores scoreCells(const Board& board);
// The first cell at or below (row, col), following the way pieces fall
// (down, and through a portal), whose piece is idle and can take a hit: no
// drop item, no ghost, no cake piece without bites left. Null when the walk
// leaves the board.
Cell* belowNormalCell(const Board& board, int row, int col);

}  // namespace fly_targets
