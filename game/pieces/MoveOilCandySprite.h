#pragma once

#include "game/pieces/CandySprite.h"

// A moving-oil cover (133–134) that rides on a piece and moves with it.
class MoveOilCandySprite : public CandySprite {
public:
    // The riding cover loses a layer at each hit, the last one with the cover.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override {
        return explodeLayer(reason, by, host && host != this ? host->coverCount - 1 : 0, MoveOil1);
    }

protected:
    MoveOilCandySprite() : CandySprite(PieceClass::MoveOil) {}

private:
    friend class SpawnManager;
};
