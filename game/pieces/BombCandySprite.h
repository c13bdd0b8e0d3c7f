#pragma once

#include "game/pieces/CandySprite.h"

// A bomb piece (31–36); it blasts twice, the second time after the next drop.
class BombCandySprite : public CandySprite {
public:
    int blastsLeft = 2;

protected:
    BombCandySprite() : CandySprite(PieceClass::Bomb) {}

private:
    friend class SpawnManager;
};
