#pragma once

#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"

// A jelly overlay (127–128) lying under the piece of its cell.
class JellyCandySprite : public CandySprite {
public:
    // A layer goes at each hit; the last one takes the overlay with it.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override {
        return explodeLayer(reason, by, cell ? cell->jellyLayers : 0, Jelly1);
    }

protected:
    JellyCandySprite() : CandySprite(PieceClass::Jelly) {}

private:
    friend class SpawnManager;
};
