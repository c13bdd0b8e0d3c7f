#pragma once

#include "game/pieces/CandySprite.h"

// A cake quarter (142–151); four of them make one cake.
class CakePieceCandySprite : public CandySprite {
public:
    int layersLeft = 2;

protected:
    CakePieceCandySprite() : CandySprite(PieceClass::CakePiece) {}

private:
    friend class SpawnManager;
};
