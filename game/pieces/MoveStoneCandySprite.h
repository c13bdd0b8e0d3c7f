#pragma once

#include "game/pieces/CandySprite.h"

// A moving stone (111–115): a layered stone that falls and can be swapped.
class MoveStoneCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;

protected:
    MoveStoneCandySprite() : CandySprite(PieceClass::MoveStone) {}

private:
    friend class SpawnManager;
};
