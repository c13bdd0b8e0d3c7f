// A time bomb that ran out: its losing animation, after which the level ends.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

namespace {

// Two pulses to 1.3 times the piece, each way in 0.25 s, then the blast.
constexpr float kPulseScale = 1.3f;
constexpr float kPulseTime = 0.25f;
constexpr CandyAndTargetID kBlastPicture = BombRed;  // "effect/efx_die_bomb.csb"
constexpr float kBlastSeconds = 1.0f;
constexpr float kBlastScale = 3.5f;

}  // namespace

void Board::showFailedAnimByTimeBomb(CandySprite* bomb) {
    if (!bomb || !bomb->cell || bomb->cell->isHole) return;
    phase = kPhaseBlocked;
    ++losingBlasts;
    const float s = pieceScale;
    Board* owner = this;
    // Run as a landing bounce is: the refill planner, which runs in every
    // frame of a game that is over, leaves such a piece's scale alone.
    bomb->runLanding(engine::Sequence::create({
        engine::ScaleTo::create(kPulseTime, s * kPulseScale),
        engine::ScaleTo::create(kPulseTime, s),
        engine::ScaleTo::create(kPulseTime, s * kPulseScale),
        engine::ScaleTo::create(kPulseTime, s),
        engine::CallFunc::create([owner, bomb] {
            bomb->setVisible(false);
            EffectNode* blast = SpawnManager::getInstance()->spawnCandyExplosionEffect(
                NormalExplosion, kBlastPicture);
            // The play ends as lost at the next end test: the level has ended.
            auto lost = [owner] {
                owner->phase = kPhaseWaiting;
                if (owner->level) owner->level->ended = true;
                --owner->losingBlasts;
            };
            if (!blast) {
                lost();  // no picture: the outcome stands all the same
                return;
            }
            owner->showEffect(blast, line_strikes::boardPosition(*bomb), kBlastSeconds,
                              kBlastScale, true, lost);
        }),
    }));
}
