#pragma once

#include "game/pieces/CandySprite.h"

// A line piece: clears its row (11–16) or its column (21–26) when it fires.
class HVCandySprite : public CandySprite {
protected:
    HVCandySprite() : CandySprite(PieceClass::HV) {}

private:
    friend class SpawnManager;
};
