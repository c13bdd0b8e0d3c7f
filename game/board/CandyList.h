#pragma once

#include "game/board/List.h"
#include "game/pieces/ExplosionTypes.h"

class CandySprite;

// A group of pieces resolved together: a match group, a swapped pair of special
// pieces, a booster's area. Queued in the board's pendingLists; its owner
// deletes it. Members are kept without repeats.
class CandyList {
public:
    static constexpr int kDefaultRoom = 8;

    explicit CandyList(int capacity = kDefaultRoom)
        : pieces(capacity < 1 ? kDefaultRoom : capacity) {}
    CandyList(const CandyList&) = delete;
    CandyList& operator=(const CandyList&) = delete;

    float delay = 0;
    bool isPair = false;
    ExplosionReason reason = ByMatch;
    List<CandySprite*> pieces;
    ConvertTo convertTo = NoConversion;
    bool spreadCloth = false;

    // Appends the piece unless it is already a member.
    void add(CandySprite* piece);
    // The delay has run out and no member is swapping, moving or being shown
    // again by a rainbow pass.
    bool isReady() const;
    // A new list with the same reason and members; everything else cleared.
    CandyList* clone() const;
};
