/*
 * Runs a bomb's blast and routes its combinations. explode() scores, plays effects, spreads cloth,
 * hits the cells around and then either keeps the bomb for another blast or lets it die, depending
 * on blastsLeft. The booster methods pass a member function to playSoloCombination, and the
 * specialExplode methods find the partner in the pair and hand over to the shared combinations.
 */
#include "game/pieces/BombCandySprite.h"

#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/pieces/Combinations.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SoloCombination.h"
#include "game/pieces/SpawnManager.h"

#include <cstdlib>

namespace {

constexpr int kBlastScore = 150;
constexpr int kBlastReach = 2;
constexpr float kBlastSeconds = 1.0f;
constexpr float kBlastScale = 3.0f;

}  // namespace

bool BombCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    // An answer ends the hit here; without one the blast runs and uses board and cell unchecked.
    if (const std::optional<bool> answer = startOwnStrike()) return *answer;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    b.addScore(kBlastScore);
    SoundManager::playEffectSound(line_strikes::kToolBombSound);

    SpawnManager* spawner = SpawnManager::getInstance();
    const engine::Vec2 at = line_strikes::boardPosition(*this);
    b.showEffect(spawner->spawnCandyExplosionEffect(explosionAnimType, type), at, kBlastSeconds,
                 kBlastScale, true);

    const bool found = line_strikes::scanDiamond(b, row, col);
    // A positive scan puts cloth under the bomb itself, which the loop below skips.
    if (found && !cell->hasFootCloth) b.addFootCloth(cell);
    for (int dr = -kBlastReach; dr <= kBlastReach; ++dr)
        for (int dc = -kBlastReach; dc <= kBlastReach; ++dc) {
            // Steps are counted along rows plus columns: (1, 1) and (2, 0) make 2 and are in
            // reach, (2, 1) makes 3 and is not. That leaves 12 cells.
            if ((dr == 0 && dc == 0) || std::abs(dr) + std::abs(dc) > kBlastReach) continue;
            Cell* target = line_strikes::sweepableCell(b, row + dr, col + dc);
            if (!target) continue;
            CandySprite* piece = target->candy;
            if (!piece) {
                // An empty cell is hit only for bare jelly; a lock or oil on it keeps the blast
                // off.
                if (target->lockLayers == 0 && target->oilLayers == 0 && target->jellyLayers > 0)
                    target->onCandyExplosion(BySpecial);
                continue;
            }
            if (!piece->isExplodableBySpecialItem()) continue;
            // Cloth comes before the explosion, while the piece is still in place.
            line_strikes::spreadCloth(b, target, piece, found);
            b.explodeCandy(piece, BySpecial, false);
        }

    b.showBright(spawner->spawnEffect(line_strikes::kSpecialGlowEffect), at, 1.0f, 1.0f, true);
    shakeCandies(type, row, col);
    // The first blast lowers 2 to 1 and returns before onDeath; a blast that finds 1 goes on to
    // it. bombAndBomb sets 1 itself, leaving one blast.
    if (blastsLeft == 2) {
        // Stays, exploding, until the next drop re-arms it for its second blast.
        blastsLeft = 1;
        return true;
    }
    onDeath(false, false);
    return true;
}

// A booster aimed at a bomb plays the bomb's own combination.
void BombCandySprite::explodeByBoosterHV() {
    playSoloCombination(this, &BombCandySprite::specialExplodeWithHVCandy);
}

void BombCandySprite::explodeByBoosterBomb() {
    playSoloCombination(this, &BombCandySprite::specialExplodeWithBombCandy);
}

void BombCandySprite::explodeByBoosterRubic() {
    playSoloCombination(this, &BombCandySprite::specialExplodeWithRubicCandy);
}

// ---- combinations ----

void BombCandySprite::specialExplodeWithHVCandy(const CandyList& pair) {
    combinations::lineAndBomb(*this, combinations::partnerOf(pair, this));
}

void BombCandySprite::specialExplodeWithBombCandy(const CandyList& pair) {
    combinations::bombAndBomb(*this, combinations::partnerOf(pair, this));
}

void BombCandySprite::specialExplodeWithRubicCandy(const CandyList& pair) {
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), false, BombRed, ByMatch);
}

void BombCandySprite::specialExplodeWithFlyCandy(const CandyList& pair) {
    combinations::withFly(*this, combinations::partnerOf(pair, this),
                          combinations::LandingStrike::Bomb);
}
