#pragma once

#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"

// An oil overlay (131–132) over its cell's piece.
class OilCandySprite : public CandySprite {
public:
    // A layer goes at each hit; the last one takes the oil with it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override {
        return explodeLayer(reason, by, cell ? cell->oilLayers : 0, Oil1);
    }

protected:
    OilCandySprite() : CandySprite(PieceClass::Oil) {}

private:
    friend class SpawnManager;
};
