#pragma once

#include "game/pieces/CandySprite.h"

// A cake quarter (142–151); four of them make one cake. Each takes two bites
// and then waits, eaten, until the whole cake is finished.
class CakePieceCandySprite : public CandySprite {
public:
    int layersLeft = 2;

    // One bite: 50 points while bites are left. Never dies from a hit.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // The picture of the bites left: the full quarter, then the two lower ones.
    void updateImage(bool withBackground) override;

protected:
    CakePieceCandySprite() : CandySprite(PieceClass::CakePiece) {}

private:
    friend class SpawnManager;
};
