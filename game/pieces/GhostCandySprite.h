#pragma once

#include "game/pieces/CandySprite.h"

// A ghost (152): falls like a piece, rises after moves, and loses the level at the top.
class GhostCandySprite : public CandySprite {
protected:
    GhostCandySprite() : CandySprite(PieceClass::Ghost) {}

private:
    friend class SpawnManager;
};
