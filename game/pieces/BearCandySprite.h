#pragma once

#include "game/board/List.h"
#include "game/pieces/CandySprite.h"

// A bear (136–139): a picture lying under the jelly of a rectangle of cells,
// collected once every covered cell is clear. Not in any cell's piece place.
class BearCandySprite : public CandySprite {
public:
    int orientation = 0;
    List<Cell*> coveredCells{20};

protected:
    BearCandySprite() : CandySprite(PieceClass::Bear) {}

private:
    friend class SpawnManager;
};
