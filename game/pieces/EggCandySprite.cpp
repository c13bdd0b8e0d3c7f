#include "game/pieces/EggCandySprite.h"

#include "game/board/Board.h"
#include "game/level/Level.h"

namespace {

constexpr int kHatchScore = 50;

}  // namespace

bool EggCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    // Hatched already (a second hit in the same resolution): the new piece
    // stands in the cell and takes its own hits.
    if (state == Exploding || !board) return true;
    state = Exploding;
    board->addScore(kHatchScore);
    const int colour = board->level ? board->level->generateNewColor() : NormalRed;
    convert(static_cast<CandyAndTargetID>(colour));
    return true;
}
