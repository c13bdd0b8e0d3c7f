#pragma once

#include "game/pieces/CandySprite.h"

// A foot cloth (126): a floor marker under a cell, collected as it spreads.
class FootClothCandySprite : public CandySprite {
public:
    // The cloth's layout on the transparent picture, unrolled once.
    void updateImage(bool withBackground) override;

protected:
    FootClothCandySprite() : CandySprite(PieceClass::FootCloth) {}

private:
    friend class SpawnManager;
};
