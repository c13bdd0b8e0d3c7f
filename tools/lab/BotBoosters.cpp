/*
 * Chooses which booster the bot spends and where, by trying each held kind on every cell it may
 * strike and adding up what the open goals would gain. chooseBotBooster walks the kinds and cells,
 * strikeWorth turns a kind and an aim into the cells it covers, and goalWorth values each of
 * those. The board and level are only read, and nothing random is drawn, so the same position
 * gives the same choice.
 */
#include "tools/lab/BotBoosters.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

#include <cstdlib>

namespace {

// The bomb's blast as the bot reckons it: the cells within two steps.
constexpr int kBlastReach = 2;

// Needed before a cell is looked up by an offset, as the grid lookups do no range check of their
// own.
bool onBoard(const Board& board, int r, int c) {
    return r >= 0 && c >= 0 && r < board.rows && c < board.cols;
}

const Cell* cellAt(const Board& board, int r, int c) {
    return board.cellGrid[gridIndex(r, c)];
}

// What the strike of `type` aimed at (row, col) would clear of the goals.
int strikeWorth(const Board& board, const Level& level, BoosterType type, int row, int col) {
    int worth = 0;
    switch (type) {
        case BoosterType::Hammer:
            return goalWorth(board, level, row, col);
        case BoosterType::Line:
            for (int c = 0; c < board.cols; ++c) worth += goalWorth(board, level, row, c);
            // The crossing was counted with the row: on a 9 by 9 board the strike covers 17 cells,
            // not 18.
            for (int r = 0; r < board.rows; ++r)
                if (r != row) worth += goalWorth(board, level, r, col);
            return worth;
        case BoosterType::Bomb:
            // Steps are counted along rows and columns, which makes a diamond: 13 cells in the
            // open, 6 when aimed at a corner.
            for (int dr = -kBlastReach; dr <= kBlastReach; ++dr)
                for (int dc = -kBlastReach; dc <= kBlastReach; ++dc)
                    if (std::abs(dr) + std::abs(dc) <= kBlastReach &&
                        onBoard(board, row + dr, col + dc))
                        worth += goalWorth(board, level, row + dr, col + dc);
            return worth;
        case BoosterType::Color: {
            // Every piece of the aimed piece's colour goes.
            const CandySprite* aimed = board.pieceGrid[gridIndex(row, col)];
            // Colour 0 stands for no piece or a colourless one; such an aim is worth nothing.
            const int colour = aimed ? colorOf(aimed->type) : 0;
            if (colour == 0) return 0;
            for (int r = 0; r < board.rows; ++r)
                for (int c = 0; c < board.cols; ++c) {
                    const CandySprite* p = board.pieceGrid[gridIndex(r, c)];
                    if (p && isMatchableId(p->type) && colorOf(p->type) == colour)
                        worth += goalWorth(board, level, r, c);
                }
            return worth;
        }
    }
    return 0;
}

}  // namespace

// Adds one for each open goal the piece serves and one for each open layer goal the cell serves: a
// piece of a wanted colour on wanted jelly is worth 2. Several layers still count once, and a
// missing cell or a hole is worth 0. The position must be on the board.
int goalWorth(const Board& board, const Level& level, int row, int col) {
    const Cell* cell = cellAt(board, row, col);
    if (!cell || cell->isHole) return 0;
    const CandySprite* piece = board.pieceGrid[gridIndex(row, col)];
    int worth = 0;
    for (int i = 0; i < level.targetCount; ++i) {
        if (level.remainingTargets[i].count <= 0) continue;
        const int goal = level.targets[i].id;
        // A plain goal's id is compared with the colour, so a special piece of that colour counts
        // too.
        if (piece && isPlainId(goal) && isMatchableId(piece->type) && colorOf(piece->type) == goal)
            ++worth;
        else if (piece && !isPlainId(goal) && TargetBar::goalAccepts(goal, piece->type))
            ++worth;
        if ((goal == Jelly1 || goal == Jelly2) && cell->jellyLayers > 0) ++worth;
        if ((goal == Lock1 || goal == Lock2) && cell->lockLayers > 0) ++worth;
        if ((goal == Oil1 || goal == Oil2) && cell->oilLayers > 0) ++worth;
    }
    return worth;
}

// The first kind with any worth wins, so a colour strike worth 1 goes before a bomb worth 6. When
// it returns false, out is left as it was.
bool chooseBotBooster(const Board& board, const Level& level, const int held[kBoosterTypeCount],
                      BotBoosterUse& out) {
    for (BoosterType type :
         {BoosterType::Color, BoosterType::Bomb, BoosterType::Line, BoosterType::Hammer}) {
        // Booster types are numbered from 1, the counts from 0.
        if (held[static_cast<int>(type) - 1] <= 0) continue;
        int best = 0;
        for (int r = 0; r < board.rows; ++r)
            for (int c = 0; c < board.cols; ++c) {
                if (!Board::boosterMayStrike(type, cellAt(board, r, c))) continue;
                const int worth = strikeWorth(board, level, type, r, c);
                // The first cell of the best worth, row by row: no draw of
                // the game's random sequence.
                if (worth > best) {
                    best = worth;
                    out = {type, r, c};
                }
            }
        if (best > 0) return true;
    }
    return false;
}
