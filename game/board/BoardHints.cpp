#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/level/Math.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

namespace {

constexpr int kHintTag = 0x4147;
constexpr float kWiggleStepTime = 0.26f;
constexpr float kShuffleMoveTime = 0.5f;
constexpr int kShuffleSound = 28;  // "music/sound_shuffle.mp3"
// Shuffles in a row that found no move before the board is given up; on a
// board where a move can exist a handful almost always finds one.
constexpr int kShuffleTries = 10;

}  // namespace

bool Board::canBeShowHint() {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceAt(r, c);
            if (!piece) continue;
            for (Direction dir : {Up, Left, Down, Right}) {
                CandySprite* partner = nullptr;
                if (canSwapCandies({r, c}, dir, &partner, false, false) >= 1 && partner) {
                    hintPieceA = piece;
                    hintPieceB = partner;
                    fruitlessShuffles = 0;
                    return true;
                }
            }
            // A line or bomb piece standing free is a move by itself.
            const Cell* cell = piece->cell;
            if ((isLineId(piece->type) || isBombId(piece->type)) && cell && !cell->isPieceHeld() &&
                piece->isMovable() && piece->coverCount <= 0) {
                hintPieceA = piece;
                hintPieceB = piece;
                fruitlessShuffles = 0;
                return true;
            }
        }
    return false;
}

void Board::showHints() {
    auto wiggle = [](CandySprite* piece, float sign) {
        engine::Action* action = engine::Sequence::create({
            engine::RotateBy::create(kWiggleStepTime, 30 * sign),
            engine::RotateBy::create(kWiggleStepTime, -30 * sign),
            engine::RotateBy::create(kWiggleStepTime, 15 * sign),
            engine::RotateBy::create(kWiggleStepTime, -15 * sign),
        });
        action->setTag(kHintTag);
        piece->runAction(action);
    };
    if (hintPieceA) wiggle(hintPieceA.get(), 1);
    // The same piece twice wiggles once.
    if (hintPieceB && hintPieceB.get() != hintPieceA.get()) wiggle(hintPieceB.get(), -1);
    for (CandySprite* piece : pieceGrid)
        if (piece) piece->reserved = false;
}

void Board::clearHints(bool forget) {
    for (CandySprite* piece : {hintPieceA.get(), hintPieceB.get()}) {
        if (!piece) continue;
        piece->stopActionByTag(kHintTag);
        piece->setRotation(0);
        // Only a piece still resting in its cell goes back there; one that
        // has left or is on its way keeps the place its own action gives it.
        if (piece->cell && pieceAt(piece->cell->row, piece->cell->col) == piece &&
            piece->state == CandySprite::Idle)
            piece->setPosition({piece->cell->x, piece->cell->y});
    }
    if (forget) {
        hintPieceA.reset();
        hintPieceB.reset();
    }
}

void Board::shuffling() {
    idleTime = 0;
    clearHints(true);
    List<CandySprite*> candies{kGridCells};
    const int n = getAliveCandies2(
        [](CandySprite* piece) {
            return isPlainId(piece->type) && piece->cell && !piece->cell->isPieceHeld() &&
                   piece->coverCount <= 0;
        },
        candies);
    if (n > 1) {
        for (int k = 0; k < n - 1; ++k) {
            candies[k]->state = CandySprite::Swapping;
            const int a = Math::random(n);
            int b = Math::random(n);
            while (b == a) b = Math::random(n);
            swapCandiesInternal(candies[a], candies[b]);
        }
    }
    SoundManager::playEffectSound(kShuffleSound);
    for (int k = 0; k < n; ++k) {
        CandySprite* piece = candies[k];
        piece->stopLanding();
        piece->runAction(engine::Sequence::create({
            engine::MoveTo::create(kShuffleMoveTime, {piece->cell->x, piece->cell->y}),
            engine::CallFunc::create([piece] { piece->state = CandySprite::Idle; }),
        }));
    }
    // The next one-second check shuffles again while no move exists. Where
    // no arrangement can differ (fewer than two candies, or one colour) or
    // shuffle after shuffle has found none, the level ends lost rather than
    // leaving the player before a board that shuffles for ever.
    bool mixed = false;
    for (int i = 1; i < n && !mixed; ++i) mixed = candies[i]->type != candies[0]->type;
    if (!mixed || ++fruitlessShuffles >= kShuffleTries) {
        noMoveLeft = true;
        if (level) level->ended = true;
    }
}
