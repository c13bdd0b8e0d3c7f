#pragma once

#include "game/pieces/CandySprite.h"

// A jelly overlay (127–128) lying under the piece of its cell.
class JellyCandySprite : public CandySprite {
protected:
    JellyCandySprite() : CandySprite(PieceClass::Jelly) {}

private:
    friend class SpawnManager;
};
