#pragma once

#include "game/pieces/CandySprite.h"

// Stone oil (121): a fixed blocker cleared by a neighbour hit.
class StoneOilCandySprite : public CandySprite {
protected:
    StoneOilCandySprite() : CandySprite(PieceClass::StoneOil) {}

private:
    friend class SpawnManager;
};
