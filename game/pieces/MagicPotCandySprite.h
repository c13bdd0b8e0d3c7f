#pragma once

#include "game/pieces/CandySprite.h"

// A magic pot (153): a fixed piece holding up to four flies; each hit releases
// one towards the goal bar, and the pot goes with its last fly.
class MagicPotCandySprite : public CandySprite {
public:
    static constexpr int kMaxFlies = 4;

    CandySprite* flies[kMaxFlies] = {};
    int fliesLeft = 0;

    // Keeps the first n flies (0–4) and takes the others off the pot.
    void setCount(int n);
    // Releases the top fly (50 points); true while the pot stays.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The pot's layout, its four placeholders taken by fly pieces.
    void updateImage(bool withBackground) override;

protected:
    MagicPotCandySprite() : CandySprite(PieceClass::MagicPot) {}
    ~MagicPotCandySprite() override;

private:
    friend class SpawnManager;
    void releaseFlies(int from);
};
