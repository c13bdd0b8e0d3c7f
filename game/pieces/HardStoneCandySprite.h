#pragma once

#include "game/pieces/CandySprite.h"

// A hard stone (101–104): strikes take its layers; only its last layer gives
// way to neighbour hits.
class HardStoneCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    bool isExplodableByNeighbor() override { return type == HardStone1; }

protected:
    HardStoneCandySprite() : CandySprite(PieceClass::HardStone) {}

private:
    friend class SpawnManager;
};
