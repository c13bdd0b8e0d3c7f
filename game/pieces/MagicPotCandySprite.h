#pragma once

#include "game/pieces/CandySprite.h"

// A magic pot (153): a fixed piece holding up to four flies; each hit releases
// one towards the goal bar.
class MagicPotCandySprite : public CandySprite {
public:
    static constexpr int kMaxFlies = 4;

    CandySprite* flies[kMaxFlies] = {};
    int fliesLeft = 0;

    // Keeps the first n flies (0–4) and takes the others off the pot.
    void setCount(int n);

protected:
    MagicPotCandySprite() : CandySprite(PieceClass::MagicPot) {}

private:
    friend class SpawnManager;
};
