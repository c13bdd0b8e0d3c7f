#pragma once

#include "game/pieces/CandySprite.h"

// A drop item (124–125): falls to an exit cell and leaves the board there; never struck.
class DropCandySprite : public CandySprite {
protected:
    DropCandySprite() : CandySprite(PieceClass::Drop) {}

private:
    friend class SpawnManager;
};
