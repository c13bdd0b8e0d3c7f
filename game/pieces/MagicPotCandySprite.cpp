#include "game/pieces/MagicPotCandySprite.h"

#include <algorithm>

void MagicPotCandySprite::setCount(int n) {
    fliesLeft = std::clamp(n, 0, kMaxFlies);
    for (int k = fliesLeft; k < kMaxFlies; ++k) {
        if (flies[k]) flies[k]->removeFromParent();
        flies[k] = nullptr;
    }
}
