#pragma once

#include "game/pieces/CandySprite.h"

// A lock overlay (129–130): holds its cell's piece in place and takes the
// hits aimed at it until broken; neighbour explosions do not reach it.
class WiredCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // It is in no piece place: it dies detached, leaving the piece below alone,
    // and is collected for a goal or removed.
    void onDeath(bool detached, bool quiet) override;

protected:
    WiredCandySprite() : CandySprite(PieceClass::Wired) {}

private:
    friend class SpawnManager;
};
