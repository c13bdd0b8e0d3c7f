#pragma once

#include "game/pieces/CandySprite.h"

// The rainbow piece (135): strikes every piece of one colour.
class FiveCandySprite : public CandySprite {
public:
    int chosenColor = 0;

    // The rainbow's strike on one colour; empty until the rainbow's behaviour is written.
    virtual void specialExplode(ExplosionReason reason, CandySprite* partner, CandyAndTargetID id) {
    }

protected:
    FiveCandySprite() : CandySprite(PieceClass::Five) {}

private:
    friend class SpawnManager;
};
