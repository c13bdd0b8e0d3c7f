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
    // Combinations (Combinations.h) with a swapped partner, this piece
    // dragged: the pair is this piece then the partner; a booster's list
    // holds this piece alone. With a line: a cross three cells wide; with a
    // bomb: a diamond of radius 3, both bombs staying for one more blast;
    // with a rainbow: this colour turns into bombs; with a fly: a flight that
    // lands with a bomb strike.
    virtual void specialExplodeWithHVCandy(const CandyList& pair);
    virtual void specialExplodeWithBombCandy(const CandyList& pair);
    virtual void specialExplodeWithRubicCandy(const CandyList& pair);
    virtual void specialExplodeWithFlyCandy(const CandyList& pair);
    int blastsLeft = 2;

protected:
    BombCandySprite() : CandySprite(PieceClass::Bomb) {}

private:
    friend class SpawnManager;
};
