#pragma once

#include "game/board/List.h"

class CakePieceCandySprite;

// One cake: the four quarters of a 2 × 2 block, top-left, top-right,
// bottom-left, bottom-right. Owned by the board, which finishes it once every
// quarter is eaten.
class CakeSprite {
public:
    List<CakePieceCandySprite*> quarters{4};

    // All four quarters have no bites left.
    bool isDone() const;
};
