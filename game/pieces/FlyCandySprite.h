#pragma once

#include "game/pieces/CandySprite.h"

class CandyList;

// A fly piece (51–56): leaves the board when it goes off and sends its
// flights, each to the piece the board values most (FlyTargets.h), which it
// strikes on landing.
class FlyCandySprite : public CandySprite {
public:
    // How many flights it sends; two flies swapped together send three.
    int flyCount = 1;

    // Scores, leaves the board and launches flyCount flights; false when it
    // is already exploding.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    void explodeByBoosterHV() override;
    void explodeByBoosterBomb() override;
    void explodeByBoosterRubic() override;

    // Combinations (Combinations.h) with a swapped partner, this fly
    // dragged: the pair is this piece then the partner; a booster's list
    // holds this piece alone. With a line: a flight that lands with the
    // line's row or column strike (a cross when alone); with a bomb: one that
    // lands with a bomb strike; with a rainbow: this colour turns into flies.
    // Two flies are the pair dispatch's own.
    virtual void specialExplodeWithHVCandy(const CandyList& pair);
    virtual void specialExplodeWithBombCandy(const CandyList& pair);
    virtual void specialExplodeWithRubicCandy(const CandyList& pair);

protected:
    FlyCandySprite() : CandySprite(PieceClass::Fly) {}

private:
    friend class SpawnManager;
    // One flight from `from` (board coordinates) to the piece `target`.
    void launch(CandySprite* target, engine::Vec2 from, bool cloth);
};
