/*
 * Works out which cells a spawner can feed by applying the fall rules over and over until no new
 * cell is reached, then walks the grid once and turns each broken rule into a line of text. The
 * flags from the first step decide whether an empty cell is a problem. The set of pieces met on
 * the walk is used twice: at once to catch a piece standing in two cells, and after the walk to
 * catch drawn pieces that the grid lacks.
 */
#include "game/board/BoardInvariants.h"

#include "engine/sprites/ClippingNode.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace {

std::string at(int r, int c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", r, c);
    return text;
}

// A piece may come to rest in the cell.
bool receives(const Cell* cell) {
    // A null cell, which the lookup below gives for places off the board, receives nothing.
    return cell && !cell->isHole && !cell->isPieceHeld();
}

// Pieces can pass out of the cell: it takes pieces and its own piece, if any, falls.
bool passes(const Cell* cell) {
    if (!receives(cell)) return false;
    const CandySprite* piece = cell->candy;
    // An empty cell passes as well: a piece arriving there can fall on.
    return !piece || (const_cast<CandySprite*>(piece)->isMovable() && piece->coverCount <= 0);
}

}  // namespace

// A cell is marked once a marked neighbour, a portal or a spawner can feed it, and marks are never
// taken back, so the loop must end. Rows run downwards, so a plain column fills in one sweep; a
// portal whose entrance lies further down needs another.
std::vector<bool> BoardInvariants::reachableCells(const Board& board) {
    const int rows = board.rows, cols = board.cols;
    auto cellAt = [&board, rows, cols](int r, int c) -> const Cell* {
        // The column must be tested too: with row × 9 + column, (1, -1) would become index 8, the
        // last cell of the row above.
        if (r < 0 || c < 0 || r >= rows || c >= cols) return nullptr;
        return board.cellGrid[gridIndex(r, c)];
    };
    std::vector<bool> reached(kGridCells, false);
    // Being reached is not enough to feed others: a cell whose piece cannot fall holds up whatever
    // comes behind it.
    auto fedFrom = [&](const Cell* from) {
        return from && passes(from) && reached[gridIndex(from->row, from->col)];
    };

    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const Cell* cell = cellAt(r, c);
                if (reached[gridIndex(r, c)] || !receives(cell)) continue;
                const Cell* above = cellAt(r - 1, c);
                bool fed = false;
                // A straight walk up from the cell, as far as a spawner or a fed cell.
                if (!cell->wallTop && !(above && above->wallBottom)) {
                    // A portal exit looks to its entrance here even if it is also a source. When
                    // that fails, the cell above and the diagonals are still tried.
                    if (cell->portalAbove > 0) {
                        const Cell* entrance = cell->portalPartner;
                        fed = entrance && !entrance->wallTop && fedFrom(entrance);
                    } else if (cell->isSource) {
                        fed = true;
                    } else {
                        // Past holes that pieces fall through; the cell reached
                        // must have no wall on its top.
                        const Cell* up = above;
                        // With holes in rows 3 and 2 above a cell in row 4, the walk stops at row
                        // 1. Running off the board leaves null and feeds nothing; stopping at once
                        // on the cell right above is left to the next test.
                        while (up && up->isHole && up->holeFallsThrough && !up->wallTop)
                            up = cellAt(up->row - 1, c);
                        fed = up && up != above && !up->isHole && !up->wallTop && fedFrom(up);
                    }
                }
                // From the cell right above, and diagonally from above left and right.
                if (!fed && !cell->wallTop && above && !above->wallBottom) fed = fedFrom(above);
                const Cell* left = cellAt(r, c - 1);
                const Cell* right = cellAt(r, c + 1);
                // A piece from the upper left can round the corner two ways: across into the cell
                // above and then down, or down into the left cell and then across. One way free of
                // walls is enough.
                if (!fed && ((above && !above->wallBottom && !above->wallLeft) ||
                             (left && !left->wallTop && !left->wallRight)))
                    fed = fedFrom(cellAt(r - 1, c - 1));
                if (!fed && ((above && !above->wallBottom && !above->wallRight) ||
                             (right && !right->wallLeft && !right->wallTop)))
                    fed = fedFrom(cellAt(r - 1, c + 1));
                if (fed) {
                    reached[gridIndex(r, c)] = true;
                    changed = true;
                }
            }
        }
    }
    return reached;
}

// Needs a Cell at every place within rows and cols. One fault may give several lines, as the tests
// do not exclude each other.
std::vector<std::string> BoardInvariants::check(const Board& board) {
    std::vector<std::string> problems;
    std::set<const CandySprite*> seen;
    const std::vector<bool> reached = reachableCells(board);
    // The allowed drift is a quarter of the cell's width on both axes: 20 for a width of 80.
    const float nearby = board.cellSize.width / 4;
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const int i = gridIndex(r, c);
            const Cell* cell = board.cellGrid[i];
            const CandySprite* piece = board.pieceGrid[i];
            if (cell->flyTarget)
                problems.push_back("cell " + at(r, c) + " is still the target of a flight");
            if (cell->candy != piece)
                problems.push_back("cell " + at(r, c) + " holds another piece than the grid");
            // An empty cell is a fault only where a spawner can feed it. The tests after this one
            // read the piece, so the cell is left here.
            if (!piece) {
                if (reached[i])
                    problems.push_back("cell " + at(r, c) + " is fed by a spawner but empty");
                continue;
            }
            if (cell->isHole) problems.push_back("hole " + at(r, c) + " holds a piece");
            if (piece->cell != cell)
                problems.push_back("the piece at " + at(r, c) + " names another cell");
            // The insertion fails for a piece already met, so the second place is named and not
            // the first.
            if (!seen.insert(piece).second)
                problems.push_back("the piece at " + at(r, c) + " stands in two cells");
            if (piece->state != CandySprite::Idle)
                problems.push_back("the piece at " + at(r, c) + " is in state " +
                                   std::to_string(piece->state));
            const engine::Vec2 d = piece->getPosition() - engine::Vec2(cell->x, cell->y);
            if (std::fabs(d.x) > nearby || std::fabs(d.y) > nearby)
                problems.push_back("the piece at " + at(r, c) + " is drawn away from its cell");
            if (piece->getParent() != board.candyLayer)
                problems.push_back("the piece at " + at(r, c) + " is not on the piece layer");
            // A time bomb that ran out, or a ghost that reached the top, is
            // hidden by its blast, which ends the play.
            const bool blown = (isTimebombId(piece->type) || piece->type == Ghost) && board.level &&
                               board.level->ended;
            if (!piece->isVisible() && !blown)
                problems.push_back("the piece at " + at(r, c) + " is hidden (identifier " +
                                   std::to_string(piece->type) + ")" +
                                   (board.level && board.level->ended ? ", the play ended" : ""));
        }
    }
    if (board.fliesInFlight != 0)
        problems.push_back("flights still under way: " + std::to_string(board.fliesInFlight));
    if (board.candyLayer)
        for (const engine::Node* child : board.candyLayer->getChildren()) {
            // Children that are not pieces give null here and are passed over. This has to follow
            // the whole grid walk, or pieces not yet met would be reported.
            const auto* piece = dynamic_cast<const CandySprite*>(child);
            if (piece && !seen.count(piece))
                problems.push_back("a piece of identifier " + std::to_string(piece->type) +
                                   " is drawn but stands in no cell");
        }
    return problems;
}
