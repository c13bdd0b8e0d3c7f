/*
 * Decides whether a cake is eaten: four quarters, none null, no layers left.
 */
#include "game/pieces/CakeSprite.h"

#include "game/pieces/CakePieceCandySprite.h"

bool CakeSprite::isDone() const {
    if (quarters.count() != 4) return false;
    for (const CakePieceCandySprite* q : quarters)
        if (!q || q->layersLeft > 0) return false;
    return true;
}
