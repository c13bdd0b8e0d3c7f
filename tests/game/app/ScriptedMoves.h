#pragma once

// The scripted player of the app tests and the screenshot test: on a board
// waiting for a move, the first legal swap in row-major order (right before
// down) that moves a piece of the preferred colour, else the first legal
// one; under a tutorial mask, the swap its hand shows. Header-only so both
// suites share the one rule.

#include "engine/math/Geometry.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

namespace game_test {

// One drag of the scripted player.
struct ScriptedSwap {
    IntVec2 at{-1, -1};
    Direction dir = NoDirection;
    // Where a finger starts and ends the drag, in design coordinates.
    engine::Vec2 from, to;
};

inline bool pointedAt(const Board& board, int row, int col) {
    const Cell* cell = row < board.rows && col < board.cols ? board.cellAt(row, col) : nullptr;
    return cell && cell->tutorialPointer;
}

// False when the board has no legal swap.
inline bool chooseSwap(Board& board, int preferredColor, ScriptedSwap& out) {
    ScriptedSwap first, preferred;
    for (int r = 0; r < board.rows && !preferred.dir; ++r)
        for (int c = 0; c < board.cols && !preferred.dir; ++c)
            for (Direction dir : {Right, Down}) {
                const int r1 = dir == Down ? r + 1 : r, c1 = dir == Right ? c + 1 : c;
                if (board.tutorialShown && !(pointedAt(board, r, c) && pointedAt(board, r1, c1)))
                    continue;
                CandySprite* partner = nullptr;
                if (board.canSwapCandies({r, c}, dir, &partner, false, false) <= 0) continue;
                if (!first.dir) first.at = {r, c}, first.dir = dir;
                const CandySprite* piece = board.pieceAt(r, c);
                if ((piece && colorOf(piece->type) == preferredColor) ||
                    (partner && colorOf(partner->type) == preferredColor)) {
                    preferred.at = {r, c}, preferred.dir = dir;
                    break;
                }
            }
    out = preferred.dir ? preferred : first;
    if (!out.dir) return false;
    out.from = board.convertToWorldSpace(board.cellCenter(out.at.row, out.at.col));
    const engine::Vec2 step = out.dir == Right ? engine::Vec2(1, 0) : engine::Vec2(0, -1);
    out.to = out.from + step * (0.6f * board.cellSize.width);
    return true;
}

}  // namespace game_test
