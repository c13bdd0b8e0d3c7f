/*
 * Holds pieces that resolve as one group: add keeps members unique, and isReady holds the group
 * back while its delay runs or a member is still moving.
 */
#include "game/board/CandyList.h"

#include "game/pieces/CandySprite.h"

void CandyList::add(CandySprite* piece) {
    if (!pieces.contains(piece)) pieces.add(piece);
}

bool CandyList::isReady() const {
    if (delay > 0) return false;
    for (const CandySprite* piece : pieces) {
        // A null entry does not hold the group back.
        if (!piece) continue;
        const int s = piece->state;
        if (s == CandySprite::Swapping || s == CandySprite::Moving || s == CandySprite::ShownAgain)
            return false;
    }
    return true;
}

CandyList* CandyList::clone() const {
    auto* copy = new CandyList(pieces.capacity());
    copy->reason = reason;
    for (CandySprite* piece : pieces) copy->pieces.add(piece);
    return copy;
}
