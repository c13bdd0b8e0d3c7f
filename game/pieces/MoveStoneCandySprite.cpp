/*
 * Sends hits to the shared blocker-layer routine, passing MoveStone1 and the stone's sounds.
 */
#include "game/pieces/MoveStoneCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool MoveStoneCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {MoveStone1, kNone, kMoveStone});
}
