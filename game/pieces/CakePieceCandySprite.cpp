#include "game/pieces/CakePieceCandySprite.h"

#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/pieces/CandySpriteNames.h"

namespace {

constexpr int kBiteScore = 50;

}  // namespace

bool CakePieceCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    if (layersLeft <= 0) return false;
    if (board) board->addScore(kBiteScore);
    --layersLeft;
    updateImage(false);
    return false;
}

void CakePieceCandySprite::updateImage(bool) {
    // The picture table keeps each quarter's three stages below its full one.
    showFrame(candyPictureOf(type + layersLeft - 2));
}
