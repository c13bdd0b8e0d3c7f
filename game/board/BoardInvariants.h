#pragma once

#include <string>
#include <vector>

class Board;

// What must hold on a settled board, checked from the outside by tests and by
// `sweetfall-lab play --check`: the grid and the cells agree, no piece stands
// in two cells, every cell a spawner can feed holds a piece, every piece is
// idle, shown and near its cell, the piece layer draws no piece the grid does
// not hold, and no fly is still on its way. The reachability is worked out here on its own, from
// the fall rules, not by asking the refill that is being checked.
class BoardInvariants {
public:
    // One line per broken rule, naming the cell; empty when all hold.
    static std::vector<std::string> check(const Board& board);
    // The cells a spawner can feed (row × 9 + column), as flags.
    static std::vector<bool> reachableCells(const Board& board);
};
