/*
 * Passes a stone's hit on to the blocker routine with the stone's settings.
 */
#include "game/pieces/FlowerPotCandySprite.h"

#include "game/pieces/BlockerLayers.h"

using namespace blocker_sound;

bool FlowerPotCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    return hitBlockerLayer(*this, reason, by, {Stone1, kNone, kStone});
}
