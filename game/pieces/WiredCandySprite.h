#pragma once

#include "game/pieces/CandySprite.h"

// A lock overlay (129–130): holds its cell's piece in place until broken.
class WiredCandySprite : public CandySprite {
protected:
    WiredCandySprite() : CandySprite(PieceClass::Wired) {}

private:
    friend class SpawnManager;
};
