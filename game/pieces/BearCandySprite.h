#pragma once

#include "game/board/List.h"
#include "game/pieces/CandySprite.h"

// A bear (136–139): a picture lying under the jelly of a rectangle of cells,
// collected once every covered cell is clear. Not in any cell's piece place.
class BearCandySprite : public CandySprite {
public:
    int orientation = 0;
    List<Cell*> coveredCells{20};

    // Every covered cell is free of jelly, lock and oil.
    bool isUncovered() const;
    // A found bear shrinks, turns upright and flies to the first goal slot
    // that takes it; without one it just goes.
    void onDeath(bool detached, bool quiet) override;

protected:
    BearCandySprite() : CandySprite(PieceClass::Bear) {}

private:
    friend class SpawnManager;
};
