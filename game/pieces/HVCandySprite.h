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
    // Combinations with a swapped partner (this piece was dragged); the pair is
    // this piece then the partner. Their strikes come with the combination code.
    void specialExplodeWithHVCandy(const CandyList& pair) {}
    void specialExplodeWithBombCandy(const CandyList& pair) {}
    void specialExplodeWithRubicCandy(const CandyList& pair) {}
    void specialExplodeWithFlyCandy(const CandyList& pair) {}

protected:
    HVCandySprite() : CandySprite(PieceClass::HV) {}

private:
    friend class SpawnManager;
};
