/*
 * Routes hits through hitBlockerLayer and ignores the arguments of onDeath, so every death is
 * detached and not quiet.
 */
#include "game/pieces/JellyCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool JellyCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {Jelly1, kStoneOil, kNone});
}

void JellyCandySprite::onDeath(bool, bool) {
    CandySprite::onDeath(true, false);
}
