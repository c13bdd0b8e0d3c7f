#pragma once

#include "game/pieces/CandySprite.h"

// A scoop (71–76): charges with neighbour hits and shoots when full; never matches.
class ScoopCandySprite : public CandySprite {
public:
    int hitCount = 0;

protected:
    ScoopCandySprite() : CandySprite(PieceClass::Scoop) {}

private:
    friend class SpawnManager;
};
