#pragma once

#include "game/pieces/CandySprite.h"

// A stone (91–95) that loses one layer per hit, neighbour hits included.
class FlowerPotCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;

protected:
    FlowerPotCandySprite() : CandySprite(PieceClass::FlowerPot) {}

private:
    friend class SpawnManager;
};
