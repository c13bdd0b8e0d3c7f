#pragma once

#include "game/pieces/CandySprite.h"

// An egg (41–46): a coloured piece that hatches into a plain piece of a random colour when hit.
class EggCandySprite : public CandySprite {
public:
    // The first hit, by a match or a strike, hatches it: +50, then a plain
    // piece of a colour the level's generator picks takes its place. The egg
    // never dies from a hit; the answer is always true.
    bool explode(ExplosionReason reason, CandyAndTargetID by) override;

protected:
    EggCandySprite() : CandySprite(PieceClass::Egg) {}

private:
    friend class SpawnManager;
};
