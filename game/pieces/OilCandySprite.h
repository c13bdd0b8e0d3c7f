#pragma once

#include "game/pieces/CandySprite.h"

// An oil overlay (131–132) over its cell's piece.
class OilCandySprite : public CandySprite {
protected:
    OilCandySprite() : CandySprite(PieceClass::Oil) {}

private:
    friend class SpawnManager;
};
