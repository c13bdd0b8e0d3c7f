// Chocolate spread: after a move in which no chocolate was hit, the board's
// chocolate grows into one plain piece beside it (Board::prepareTurn).
#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"
#include "game/pieces/CandySprite.h"

namespace {

bool isChocolateId(int id) {
    return id == Chocolate1 || id == Chocolate2;
}

// Lock, oil and a riding cover hold a piece: chocolate neither grows into it
// nor out of it.
bool isFree(const Cell* cell) {
    return !cell->isPieceHeld() && !(cell->candy && cell->candy->coverCount > 0);
}

}  // namespace

Cell* Board::getFrozenMakableCell() {
    const int cells = rows * cols;
    if (cells <= 0) return nullptr;
    const int startRow = Math::random(rows);
    const int startCol = Math::random(cols);
    const int start = startRow * cols + startCol;
    for (int k = 0; k < cells; ++k) {
        const int at = (start + k) % cells;
        const int r = at / cols, c = at % cols;
        Cell* cell = cellAt(r, c);
        const CandySprite* piece = pieceAt(r, c);
        if (!cell || cell->isHole || !piece || !isPlainId(piece->type) || !isFree(cell)) continue;
        // Previous row, next row, next column, previous column.
        const IntVec2 around[] = {{r - 1, c}, {r + 1, c}, {r, c + 1}, {r, c - 1}};
        for (IntVec2 n : around) {
            const CandySprite* other = pieceAt(n.row, n.col);
            if (other && isChocolateId(other->type) && isFree(cellAt(n.row, n.col))) return cell;
        }
    }
    return nullptr;
}

int Board::increaseFrozenCount() {
    TargetBar* bar = TargetBar::getInstance();
    if (!bar) return 0;
    // The new chocolate has one layer: it can only ever count for a goal of
    // one-layer chocolate, and only for one slot, so it raises the first such
    // goal alone. (A goal of two-layer chocolate counts the ones placed with
    // two layers; raising it too would ask for a piece that can never come.)
    for (int i = 0; i < bar->targetCount; ++i) {
        if (bar->targetIds[i] != Chocolate1) continue;
        bar->notifyTargetIncreased(i);
        break;
    }
    return bar->targetCount;
}
