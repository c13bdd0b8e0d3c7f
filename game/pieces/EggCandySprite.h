#pragma once

#include "game/pieces/CandySprite.h"

// An egg (41–46): a coloured piece that hatches into a plain piece of a random colour when hit.
class EggCandySprite : public CandySprite {
protected:
    EggCandySprite() : CandySprite(PieceClass::Egg) {}

private:
    friend class SpawnManager;
};
