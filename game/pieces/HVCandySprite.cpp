/*
 * Fires a line piece along its row or column: the strike reads where foot cloth lies, sweeps the
 * line cell by cell through Board::explodeCandy, ripples the neighbours and only then lets the
 * piece die. Boosters enter through playSoloCombination, which is given one of the
 * specialExplodeWith methods; those and swaps with a partner end in the shared combinations code
 * with this piece as the first party.
 */
#include "game/pieces/HVCandySprite.h"

#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/pieces/Combinations.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SoloCombination.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSweepScore = 100;
constexpr float kSweepBusyTime = 0.2f;
constexpr float kRotorSeconds = 0.5f;
constexpr float kGlowSeconds = 1.0f;

}  // namespace

bool HVCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    // A value ends the call with that answer; only an empty result goes on to the sweep below.
    if (const std::optional<bool> answer = startOwnStrike()) return *answer;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    b.addScore(kSweepScore);

    SpawnManager* spawner = SpawnManager::getInstance();
    const engine::Vec2 at = line_strikes::boardPosition(*this);
    b.showEffect(spawner->spawnCandyExplosionEffect(explosionAnimType, type), at, kRotorSeconds,
                 1.0f, true);
    b.showBright(spawner->spawnEffect(line_strikes::kSpecialGlowEffect), at, kGlowSeconds, 1.0f,
                 true);
    SoundManager::playEffectSound(line_strikes::kToolLineSound);

    const bool horizontal = isHorizontal();
    // Scanned once before the sweep, so cloth laid by the loop does not count as a source for
    // later cells.
    const line_strikes::ClothScan scan = line_strikes::scanLine(b, row, col, horizontal);
    const int count = horizontal ? b.cols : b.rows;
    const int self = horizontal ? col : row;
    for (int i = 0; i < count; ++i) {
        // This piece dies through onDeath after the loop, not through the router.
        if (i == self) continue;
        Cell* target = horizontal ? line_strikes::sweepableCell(b, row, i)
                                  : line_strikes::sweepableCell(b, i, col);
        if (!target) continue;
        CandySprite* piece = target->candy;
        if (!piece) {
            // Jelly under an empty cell is cleared, unless a lock or oil shields it.
            if (target->lockLayers == 0 && target->oilLayers == 0 && target->jellyLayers > 0)
                target->onCandyExplosion(BySpecial);
            continue;
        }
        if (!piece->isExplodableBySpecialItem()) continue;
        // Cloth goes down before the hit, while the piece can still be examined. With self 4 and
        // cloth at 2, nearLow is 2: cell 1 (distance 3) may get cloth, cell 3 (distance 1) does
        // not.
        line_strikes::spreadCloth(b, target, piece, scan.found, std::abs(i - self),
                                  i < self ? scan.nearLow : scan.nearHigh);
        b.explodeCandy(piece, BySpecial, false);
    }

    // The ripple needs this piece's board and position, so it comes before onDeath.
    shakeCandies(type, row, col);
    onDeath(false, false);  // leaves the cell, then flies to a goal or is removed
    // Taking the maximum keeps a longer wait that is already set.
    b.busyTime = std::max(b.busyTime, kSweepBusyTime);
    return true;
}

// A booster aimed at a line piece plays the line piece's own combination.
void HVCandySprite::explodeByBoosterHV() {
    playSoloCombination(this, &HVCandySprite::specialExplodeWithHVCandy);
}

void HVCandySprite::explodeByBoosterBomb() {
    playSoloCombination(this, &HVCandySprite::specialExplodeWithBombCandy);
}

void HVCandySprite::explodeByBoosterRubic() {
    playSoloCombination(this, &HVCandySprite::specialExplodeWithRubicCandy);
}

// ---- combinations ----

void HVCandySprite::specialExplodeWithHVCandy(const CandyList& pair) {
    combinations::lineAndLine(*this, combinations::partnerOf(pair, this));
}

void HVCandySprite::specialExplodeWithBombCandy(const CandyList& pair) {
    combinations::lineAndBomb(*this, combinations::partnerOf(pair, this));
}

void HVCandySprite::specialExplodeWithRubicCandy(const CandyList& pair) {
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), false, HLineRed, ByMatch);
}

void HVCandySprite::specialExplodeWithFlyCandy(const CandyList& pair) {
    combinations::withFly(
        *this, combinations::partnerOf(pair, this),
        isHorizontal() ? combinations::LandingStrike::Row : combinations::LandingStrike::Column);
}
