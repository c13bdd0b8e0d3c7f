#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Cell.h"
#include "game/level/Math.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

namespace {

constexpr int kHintTag = 0x4147;
constexpr float kWiggleStepTime = 0.26f;
constexpr float kShuffleMoveTime = 0.5f;
constexpr int kShuffleSound = 28;  // "music/sound_shuffle.mp3"
// Random arrangements tried before the board is given up as one without a
// move; a handful almost always finds one when any exists.
constexpr int kShuffleTries = 20;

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
                    return true;
                }
            }
            // A line or bomb piece standing free is a move by itself.
            const Cell* cell = piece->cell;
            if ((isLineId(piece->type) || isBombId(piece->type)) && cell && !cell->isPieceHeld() &&
                piece->isMovable() && piece->coverCount <= 0) {
                hintPieceA = piece;
                hintPieceB = piece;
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
    // With fewer than two candies, or all of one colour, no arrangement
    // differs from this one: trying would not find a move.
    bool mixed = false;
    for (int i = 1; i < n && !mixed; ++i) mixed = candies[i]->type != candies[0]->type;
    bool found = false;
    for (int attempt = 0; mixed && attempt < kShuffleTries && !found; ++attempt) {
        for (int k = 0; k < n - 1; ++k) {
            const int a = Math::random(n);
            int b = Math::random(n);
            while (b == a) b = Math::random(n);
            swapCandiesInternal(candies[a], candies[b]);
        }
        found = canBeShowHint();
    }
    if (!found) noMoveLeft = true;
    hintPieceA.reset();
    hintPieceB.reset();

    SoundManager::playEffectSound(kShuffleSound);
    if (!mixed) return;
    for (CandySprite* piece : candies) {
        piece->stopLanding();
        piece->state = CandySprite::Swapping;
        piece->runAction(engine::Sequence::create({
            engine::MoveTo::create(kShuffleMoveTime, {piece->cell->x, piece->cell->y}),
            engine::CallFunc::create([piece] { piece->state = CandySprite::Idle; }),
        }));
    }
}
