#pragma once

#include "game/pieces/CandySprite.h"

// A foot cloth (126): a floor marker under a cell, collected as it spreads.
class FootClothCandySprite : public CandySprite {
protected:
    FootClothCandySprite() : CandySprite(PieceClass::FootCloth) {}

private:
    friend class SpawnManager;
};
