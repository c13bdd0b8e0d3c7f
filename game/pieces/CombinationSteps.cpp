// The steps every combination shares: who the partner is, a strike on one
// cell, and a member leaving the board.
#include "game/pieces/Combinations.h"

#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"

namespace combinations {

CandySprite* partnerOf(const CandyList& pair, const CandySprite* self) {
    if (pair.pieces.count() < 2) return nullptr;
    CandySprite* partner = pair.pieces[1];
    return partner == self ? nullptr : partner;
}

bool canCombine(const CandySprite& piece) {
    return piece.board && piece.cell && piece.state != CandySprite::Exploding;
}

void strikeCell(Cell* cell, bool cloth) {
    if (!cell || cell->isHole) return;
    CandySprite* piece = cell->candy;
    if (!piece) {
        // Jelly under an empty cell is cleared, unless a lock or oil shields it.
        if (cell->jellyLayers > 0 && cell->lockLayers == 0 && cell->oilLayers == 0)
            cell->onCandyExplosion(BySpecial);
        return;
    }
    if (!piece->isExplodableBySpecialItem() || !piece->board) return;
    Board& board = *piece->board;
    line_strikes::spreadCloth(board, cell, piece, cloth);
    board.explodeCandy(piece, BySpecial, false);
}

void leave(CandySprite* member) {
    if (!member || !member->cell) return;
    member->state = CandySprite::Exploding;
    member->cell->onCandyExplosion(BySpecial);
    // Leaves the cell, then flies to the first goal that takes it or is removed.
    member->onDeath(false, false);
}

}  // namespace combinations
