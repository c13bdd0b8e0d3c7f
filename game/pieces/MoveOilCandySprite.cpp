/*
 * Sends hits to the shared blocker-layer routine and makes each death detached and not quiet,
 * whatever the caller passes.
 */
#include "game/pieces/MoveOilCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool MoveOilCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {MoveOil1, kStoneOil, kNone});
}

void MoveOilCandySprite::onDeath(bool, bool) {
    CandySprite::onDeath(true, false);
}
