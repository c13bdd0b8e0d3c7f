#pragma once

#include "game/pieces/CandySprite.h"

// A fly sitting in a magic pot (154), released by the pot's hits.
class MagicPotFlyCandySprite : public CandySprite {
protected:
    MagicPotFlyCandySprite() : CandySprite(PieceClass::MagicPotFly) {}

private:
    friend class SpawnManager;
};
