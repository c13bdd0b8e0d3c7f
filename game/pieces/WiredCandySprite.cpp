/*
 * Passes a lock's hits to the shared blocker helper and makes its death always detached, never
 * quiet.
 */
#include "game/pieces/WiredCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool WiredCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {Lock1, kLock, kNone});
}

void WiredCandySprite::onDeath(bool, bool) {
    CandySprite::onDeath(true, false);
}
