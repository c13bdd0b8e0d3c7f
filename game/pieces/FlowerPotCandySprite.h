#pragma once

#include "game/pieces/CandySprite.h"

// A stone (91–95) that loses one layer per neighbour hit.
class FlowerPotCandySprite : public CandySprite {
protected:
    FlowerPotCandySprite() : CandySprite(PieceClass::FlowerPot) {}

private:
    friend class SpawnManager;
};
