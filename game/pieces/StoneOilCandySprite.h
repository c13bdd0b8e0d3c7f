#pragma once

#include "game/pieces/CandySprite.h"

// Stone oil (121): a fixed one-layer blocker; the first hit, a neighbour's
// included, destroys it as any piece dies.
class StoneOilCandySprite : public CandySprite {
protected:
    StoneOilCandySprite() : CandySprite(PieceClass::StoneOil) {}

private:
    friend class SpawnManager;
};
