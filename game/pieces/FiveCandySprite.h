#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// The rainbow piece (135): strikes every piece of one colour.
class FiveCandySprite : public CandySprite {
public:
    // Combinations with a swapped partner (this piece was dragged); the pair is
    // this piece then the partner. Their strikes come with the combination code.
    void specialExplodeWithHVCandy(const CandyList& pair) {}
    void specialExplodeWithBombCandy(const CandyList& pair) {}
    void specialExplodeWithRubicCandy(const CandyList& pair) {}
    void specialExplodeWithFlyCandy(const CandyList& pair) {}
    int chosenColor = 0;

    // The rainbow's strike on one colour; empty until the rainbow's behaviour is written.
    virtual void specialExplode(ExplosionReason reason, CandySprite* partner, CandyAndTargetID id) {
    }

protected:
    FiveCandySprite() : CandySprite(PieceClass::Five) {}

private:
    friend class SpawnManager;
};
