#pragma once

#include "game/pieces/CandySprite.h"

// A moving stone (111–115): a layered stone that falls and can be swapped.
class MoveStoneCandySprite : public CandySprite {
protected:
    MoveStoneCandySprite() : CandySprite(PieceClass::MoveStone) {}

private:
    friend class SpawnManager;
};
