#pragma once

#include "game/board/CandyList.h"

// A booster strike aimed at a special piece plays that piece's own
// combination with a list that holds the piece alone (no partner).
template <typename Piece>
void playSoloCombination(Piece* piece, void (Piece::*combination)(const CandyList&)) {
    CandyList solo;
    solo.add(piece);
    (piece->*combination)(solo);
}
