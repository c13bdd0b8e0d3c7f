#pragma once

#include "game/pieces/CandySprite.h"

// A jelly overlay (127–128) lying under the piece of its cell; it is hit when
// that piece explodes, never by a neighbour.
class JellyCandySprite : public CandySprite {
public:
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;
    // It is in no piece place: it dies detached, leaving the piece below alone,
    // and is collected for a goal or removed.
    void onDeath(bool detached, bool quiet) override;

protected:
    JellyCandySprite() : CandySprite(PieceClass::Jelly) {}

private:
    friend class SpawnManager;
};
