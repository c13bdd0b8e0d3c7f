// The scoop step of the turn cycle: full scoops shoot once the board has settled.
#include "game/board/Board.h"

#include "game/pieces/ScoopCandySprite.h"

#include <vector>

void Board::processWithScoop() {
    // Gathered first: a shot changes the pieces it lands on, never the scoops.
    std::vector<ScoopCandySprite*> full;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceGrid[gridIndex(r, c)];
            if (!piece || piece->pieceClass() != PieceClass::Scoop) continue;
            auto* scoop = static_cast<ScoopCandySprite*>(piece);
            if (scoop->hitCount >= ScoopCandySprite::kFullCharge) full.push_back(scoop);
        }
    for (ScoopCandySprite* scoop : full) scoop->shootCandies();
}
