#pragma once

#include "game/pieces/CandySprite.h"

// A scoop (71–76): charges with neighbour hits and shoots when full; never matches.
class ScoopCandySprite : public CandySprite {
public:
    // Charges at which the scoop is full and shoots once the board settles.
    static constexpr int kFullCharge = 3;
    // Candies one shot recolours.
    static constexpr int kShots = 4;

    int hitCount = 0;

    // One charge: +50 and the next stage picture (with the charge sound up
    // to the second). Never dies; always true.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The stage picture of the charges held, looping; earlier stages are hidden.
    void updateImage(bool withBackground) override;
    // Four candies of the scoop's colour fly to four plain, idle candies and
    // recolour them; the charges start again from 0.
    void shootCandies();

protected:
    ScoopCandySprite() : CandySprite(PieceClass::Scoop) {}

private:
    friend class SpawnManager;
    // The next plain, idle, unreserved piece in a playable cell, row by row
    // from a random cell; null after 90 cells without one.
    CandySprite* findShotTarget() const;
    void shootAt(CandySprite* target);
};
