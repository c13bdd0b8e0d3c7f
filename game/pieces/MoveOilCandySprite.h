#pragma once

#include "game/pieces/CandySprite.h"

// A moving-oil cover (133–134) that rides on a piece and moves with it.
class MoveOilCandySprite : public CandySprite {
protected:
    MoveOilCandySprite() : CandySprite(PieceClass::MoveOil) {}

private:
    friend class SpawnManager;
};
