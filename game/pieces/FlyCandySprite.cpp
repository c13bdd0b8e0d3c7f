/*
 * Turns a hit on the piece into flights that strike other cells on landing, and hands swaps and
 * boosters to the shared combinations. A hit scores and retires the piece first, then each flight
 * picks its own target and runs as an action on the board's fly layer. The flights share the
 * board's phase and its count of fliers: launching blocks the board, and the last landing sets it
 * waiting again. A cloth under the piece is carried along to each landing cell.
 */
#include "game/pieces/FlyCandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/Combinations.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SoloCombination.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>

namespace {

constexpr int kFlyScore = 50;
constexpr float kFlightTime = 1.0f;
constexpr float kFlightScale = 1.2f;  // of the piece scale
constexpr float kLandingBusyTime = 0.2f;
// The flying sprite of colour c is animation sprite type 8 + c (9–14).
constexpr AnimationSpriteType kFlightSpriteBase = 8;
constexpr int kLandingEffect = 44;  // "effect/efx_rubic_explosing.csb"
constexpr float kLandingSeconds = 2.0f;
constexpr float kLandingScale = 0.5f;

}  // namespace

bool FlyCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (state == Exploding) return false;
    // Set before anything else, so a second hit during this one returns false and neither scores
    // nor launches again.
    state = Exploding;
    if (!board) {
        removeFromParent();
        return true;
    }
    Board& b = *board;
    // The cell is read before the piece is retired, because its cloth must travel with the
    // flights.
    const bool cloth = cell && cell->hasFootCloth;
    const bool onBoard = cell != nullptr;
    b.addScore(kFlyScore);
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    const engine::Vec2 from = line_strikes::boardPosition(*this);
    // It leaves at once and is never collected: the flights carry it on.
    b.retirePiece(this);
    SpawnManager* spawner = SpawnManager::getInstance();
    b.showEffect(spawner->spawnCandyExplosionEffect(NormalExplosion,
                                                    static_cast<CandyAndTargetID>(colorOf(type))),
                 from, 1.0f, 1.0f, false);
    // A piece without a cell still scores and shows its explosion, but sends no flights.
    if (!onBoard) return true;
    // The target is chosen anew on each pass: launch marks the chosen cell as flyTarget and the
    // scoring skips marked cells, so with flyCount 3 the flights go to three different cells.
    for (int n = 0; n < flyCount; ++n)
        if (CandySprite* target = findMaximumDifficultyCandy()) launch(target, from, cloth);
    return true;
}

void FlyCandySprite::launch(CandySprite* target, engine::Vec2 from, bool cloth) {
    Board& b = *board;
    Cell* aim = target->cell;
    engine::Node* sky = b.flyLayer;
    if (!aim || !sky) return;
    // Blocked only after the early return above, since only a landing flight lifts the block
    // again.
    b.phase = kPhaseBlocked;
    aim->flyTarget = true;
    engine::Node* flier =
        SpawnManager::getInstance()->createAnimationSprite(kFlightSpriteBase + colorOf(type));
    if (!flier) flier = engine::Node::create();
    flier->setPosition(from);
    flier->setScale(b.pieceScale * kFlightScale);
    sky->addChild(flier);
    ++b.fliesInFlight;
    Board* owner = &b;
    // The destination is fixed at launch, and the landing works on the cell, not on the target,
    // which may have moved or gone during the flight.
    flier->runAction(engine::Sequence::create({
        engine::MoveTo::create(kFlightTime, line_strikes::boardPosition(*target)),
        engine::CallFunc::create([owner, aim, cloth, flier] {
            aim->flyTarget = false;
            // Whatever stands in the cell now takes the hit; pieces that no
            // strike may hit (drop items, the ghost) are left alone.
            CandySprite* now = aim->candy;
            if (now && now->isExplodableBySpecialItem()) {
                owner->explodeCandy(now, BySpecial, cloth);
                owner->busyTime = std::max(owner->busyTime, kLandingBusyTime);
            } else if (!now && cloth) {
                // With no piece to explode, the cloth is laid on the empty cell directly.
                owner->addFootCloth(aim);
            }
            const engine::Vec2 at = flier->getPosition();
            flier->removeFromParent();
            // With three flights up the count goes 3, 2, 1, 0, and only the last landing releases
            // the board.
            if (--owner->fliesInFlight <= 0) {
                owner->fliesInFlight = 0;
                owner->phase = kPhaseWaiting;
            }
            owner->showEffect(SpawnManager::getInstance()->spawnEffect(kLandingEffect), at,
                              kLandingSeconds, kLandingScale, false);
        }),
    }));
}

// A booster aimed at a fly plays the fly's own combination.
void FlyCandySprite::explodeByBoosterHV() {
    playSoloCombination(this, &FlyCandySprite::specialExplodeWithHVCandy);
}

void FlyCandySprite::explodeByBoosterBomb() {
    playSoloCombination(this, &FlyCandySprite::specialExplodeWithBombCandy);
}

void FlyCandySprite::explodeByBoosterRubic() {
    playSoloCombination(this, &FlyCandySprite::specialExplodeWithRubicCandy);
}

// ---- combinations ----

void FlyCandySprite::specialExplodeWithHVCandy(const CandyList& pair) {
    CandySprite* line = combinations::partnerOf(pair, this);
    // Alone (a booster's cross) the flight lands with a cross.
    combinations::LandingStrike strike = combinations::LandingStrike::Cross;
    // Line ids below VLineRed strike the row, the others the column.
    if (line && isLineId(line->type))
        strike = line->type < VLineRed ? combinations::LandingStrike::Row
                                       : combinations::LandingStrike::Column;
    combinations::withFly(*this, line, strike);
}

void FlyCandySprite::specialExplodeWithBombCandy(const CandyList& pair) {
    combinations::withFly(*this, combinations::partnerOf(pair, this),
                          combinations::LandingStrike::Bomb);
}

void FlyCandySprite::specialExplodeWithRubicCandy(const CandyList& pair) {
    // The false says that the rainbow is the partner, not this dragged fly.
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), false, FlyRed, ByMatch);
}
