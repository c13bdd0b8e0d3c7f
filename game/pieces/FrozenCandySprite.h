#pragma once

#include "game/pieces/CandySprite.h"

// Chocolate (122–123): loses layers to neighbour hits and spreads after a move in which it was not
// hit.
class FrozenCandySprite : public CandySprite {
protected:
    FrozenCandySprite() : CandySprite(PieceClass::Frozen) {}

private:
    friend class SpawnManager;
};
