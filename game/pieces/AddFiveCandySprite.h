#pragma once

#include "game/pieces/CandySprite.h"

// A coloured piece (201–206) that gives five extra moves when it explodes.
class AddFiveCandySprite : public CandySprite {
protected:
    AddFiveCandySprite() : CandySprite(PieceClass::AddFive) {}

private:
    friend class SpawnManager;
};
