#pragma once

#include "game/pieces/CandySprite.h"

// A fly piece (51–56): flies off to a target when it fires.
class FlyCandySprite : public CandySprite {
public:
    int flyCount = 1;

protected:
    FlyCandySprite() : CandySprite(PieceClass::Fly) {}

private:
    friend class SpawnManager;
};
