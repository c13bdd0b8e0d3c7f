#pragma once

#include "game/pieces/CandySprite.h"

// An oil overlay (131–132) over its cell's piece: holds the piece in place,
// takes the hits aimed at it, and is eaten by neighbouring matches.
class OilCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // It is in no piece place: it dies detached, leaving the piece below alone,
    // and is collected for a goal or removed.
    void onDeath(bool detached, bool quiet) override;

protected:
    OilCandySprite() : CandySprite(PieceClass::Oil) {}

private:
    friend class SpawnManager;
};
