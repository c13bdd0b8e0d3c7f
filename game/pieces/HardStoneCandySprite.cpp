/*
 * Passes each hit on to hitBlockerLayer with HardStone1, so layer handling stays shared with the
 * jelly.
 */
#include "game/pieces/HardStoneCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool HardStoneCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {HardStone1, kNone, kNone});
}
