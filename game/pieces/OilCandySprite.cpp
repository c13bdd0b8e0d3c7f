/*
 * Sends hits to the shared blocker-layer routine; onDeath ignores its arguments and dies detached,
 * not quiet.
 */
#include "game/pieces/OilCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool OilCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {Oil1, kOil, kNone});
}

void OilCandySprite::onDeath(bool, bool) {
    CandySprite::onDeath(true, false);
}
