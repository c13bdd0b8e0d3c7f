#pragma once

#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"

class CandySprite;

// What one hit does to a layered blocker (stones, chocolate, jelly, locks,
// oil, moving oil). The blocker's identifier counts its layers: a hit on any
// layer but the last takes one off, scores, shows a burst and lowers the
// identifier by one; the hit on the last layer is the common death.
struct BlockerLayers {
    CandyAndTargetID lastLayer;  // the identifier whose hit destroys the blocker
    int everyHitSound;           // played first at every hit, the last one too (−1: none)
    int layerHitSound;           // played when a layer comes off (−1: none)
};

// Sound effect numbers of the blockers.
namespace blocker_sound {
constexpr int kNone = -1;
constexpr int kStone = 4;       // "music/sound_clear_chocolate.mp3"
constexpr int kLock = 6;        // "music/sound_clear_lock.mp3"
constexpr int kMoveStone = 7;   // "music/sound_clear_move_stone.mp3"
constexpr int kOil = 8;         // "music/sound_clear_oil.mp3" (oil and chocolate)
constexpr int kStoneOil = 10;   // "music/sound_clear_stone_oil.mp3" (jelly and moving oil)
}  // namespace blocker_sound

// The hit on `blocker` by its rules; true when it was taken. A blocker that
// is exploding already takes no hit.
bool hitBlockerLayer(CandySprite& blocker, ExplosionReason reason, CandyAndTargetID by,
                     const BlockerLayers& rules);

// One layer comes off: +50, the layer's burst at the blocker (a cover's at its
// host), then the identifier becomes `next`, drawn with `withBackground`.
void takeBlockerLayer(CandySprite& blocker, CandyAndTargetID next, bool withBackground);

// The layered kinds whose goals name a number of layers: a blocker of one of
// these counts, when its last layer dies, for a goal of the identifier it was
// built with as well as for one of its last layer.
bool countsAsBuilt(int builtAs);
