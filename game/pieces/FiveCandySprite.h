#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// The rainbow piece (135): strikes every piece of one colour. Exploding, it
// takes the pieces of its chosen colour and queues each to go off 1.5 s
// later; swapped with a plain piece through a pair, it turns the pieces of
// the partner's colour into line pieces that fire one after another.
class FiveCandySprite : public CandySprite {
public:
    // The colour 1–6 the rainbow acts on; 0 until one is chosen.
    int chosenColor = 0;

    // Takes the idle pieces of chosenColor (a fresh colour when struck by a
    // special piece), queues each alone 1.5 s later and leaves the board;
    // false when it is already exploding.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    void explodeByBoosterRubic() override;
    bool isEffectiveToNeighbors() override { return true; }
    // The pair of this rainbow and a plain partner: every free piece of the
    // partner's colour becomes a line piece (or a bomb like a bomb partner);
    // they show 1.5 s later and fire 0.3 s apart, and the rainbow and the
    // partner go without score. The reason is not used.
    virtual bool specialExplode(ExplosionReason reason, CandySprite* partner,
                                CandyAndTargetID partnerId);
    // The rainbow leaves its cell and the scene.
    void onAfterExplode();

    // Combinations (Combinations.h) with a swapped partner, this rainbow
    // dragged: the pair is this piece then the partner; a booster's list
    // holds this piece alone. With a line, bomb or fly piece: the partner's
    // colour (a fresh one when alone) turns into such pieces, which fire in
    // turn; with a rainbow: every piece on the board is struck.
    virtual void specialExplodeWithHVCandy(const CandyList& pair);
    virtual void specialExplodeWithBombCandy(const CandyList& pair);
    virtual void specialExplodeWithRubicCandy(const CandyList& pair);
    virtual void specialExplodeWithFlyCandy(const CandyList& pair);

protected:
    FiveCandySprite() : CandySprite(PieceClass::Five) {}

private:
    friend class SpawnManager;
};
