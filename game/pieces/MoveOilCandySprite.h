#pragma once

#include "game/pieces/CandySprite.h"

// A moving-oil cover (133–134) that rides on a piece and moves with it; the
// hits aimed at its host land on it.
class MoveOilCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // It rides on its host, in no piece place: it dies detached, leaving the
    // host alone, and is collected (from the host's place) or removed.
    void onDeath(bool detached, bool quiet) override;

protected:
    MoveOilCandySprite() : CandySprite(PieceClass::MoveOil) {}

private:
    friend class SpawnManager;
};
