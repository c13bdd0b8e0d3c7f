#pragma once

#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"

// A lock overlay (129–130): holds its cell's piece in place until broken.
class WiredCandySprite : public CandySprite {
public:
    // A layer goes at each hit; the last one takes the lock with it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override {
        return explodeLayer(reason, by, cell ? cell->lockLayers : 0, Lock1);
    }

protected:
    WiredCandySprite() : CandySprite(PieceClass::Wired) {}

private:
    friend class SpawnManager;
};
