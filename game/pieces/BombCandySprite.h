#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// A bomb piece (31–36); it blasts twice, the second time after the next drop.
class BombCandySprite : public CandySprite {
public:
    // One blast over the cells within two steps; after the first the bomb
    // stays, exploding, until the next drop re-arms it; after the second it
    // leaves the board. False when it is already exploding.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    void explodeByBoosterRubic() override;
    bool isEffectiveToNeighbors() override { return true; }
    // Combinations with a swapped partner (this piece was dragged); the pair is
    // this piece then the partner. Their strikes come with the combination code.
    void specialExplodeWithHVCandy(const CandyList& pair) {}
    void specialExplodeWithBombCandy(const CandyList& pair) {}
    void specialExplodeWithRubicCandy(const CandyList& pair) {}
    void specialExplodeWithFlyCandy(const CandyList& pair) {}
    int blastsLeft = 2;

protected:
    BombCandySprite() : CandySprite(PieceClass::Bomb) {}

private:
    friend class SpawnManager;
};
