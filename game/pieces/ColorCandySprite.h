#pragma once

#include "game/pieces/CandySprite.h"

// A plain coloured piece (1–6), and every identifier without a class of its own.
class ColorCandySprite : public CandySprite {
protected:
    ColorCandySprite() : CandySprite(PieceClass::Color) {}

private:
    friend class SpawnManager;
};
