#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// A fly piece (51–56): flies off to a target when it fires.
class FlyCandySprite : public CandySprite {
public:
    // Combinations with a swapped partner (this piece was dragged); the pair is
    // this piece then the partner. Their strikes come with the combination code.
    void specialExplodeWithHVCandy(const CandyList& pair) {}
    void specialExplodeWithBombCandy(const CandyList& pair) {}
    void specialExplodeWithRubicCandy(const CandyList& pair) {}
    void specialExplodeWithFlyCandy(const CandyList& pair) {}
    int flyCount = 1;

protected:
    FlyCandySprite() : CandySprite(PieceClass::Fly) {}

private:
    friend class SpawnManager;
};
