#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// A line piece: clears its row (11–16) or its column (21–26) when it fires.
class HVCandySprite : public CandySprite {
public:
    // Clears the piece's row (horizontal) or column, skipping holes, then
    // leaves the board; false when it is already exploding.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    void explodeByBoosterRubic() override;
    bool isEffectiveToNeighbors() override { return true; }
    bool isHorizontal() const { return isLineId(type) && type < VLineRed; }
    // Combinations (Combinations.h) with a swapped partner, this piece
    // dragged: the pair is this piece then the partner; a booster's list
    // holds this piece alone. With a line: a cross; with a bomb: a cross
    // three cells wide; with a rainbow: this colour turns into line pieces;
    // with a fly: a flight that lands with this piece's row or column strike.
    virtual void specialExplodeWithHVCandy(const CandyList& pair);
    virtual void specialExplodeWithBombCandy(const CandyList& pair);
    virtual void specialExplodeWithRubicCandy(const CandyList& pair);
    virtual void specialExplodeWithFlyCandy(const CandyList& pair);

protected:
    HVCandySprite() : CandySprite(PieceClass::HV) {}

private:
    friend class SpawnManager;
};
