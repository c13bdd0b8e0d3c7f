#pragma once

#include "engine/math/Geometry.h"

class Board;
class CandySprite;
class Cell;

// The rules shared by the line sweep, the bomb blast and the booster strikes:
// where foot cloth lies around the striking piece, which cleared cells it
// spreads to, and the board-space position of a piece.
namespace line_strikes {

// Sound numbers and the glow effect kind of the strikes.
constexpr int kToolBombSound = 33;     // "music/sound_tool_bomb.mp3"
constexpr int kToolLineSound = 35;     // "music/sound_tool_line.mp3"
constexpr int kSpecialGlowEffect = 4;  // "effect/efx_specialExplodeBack.csb"

// Foot cloth seen by one sweep: along a line, the nearest cloth cell on the
// low-index side (left, above) and on the high-index side; 10 when none.
struct ClothScan {
    bool found = false;
    int nearLow = 10;
    int nearHigh = 10;
};

// Scans the row (`horizontal`) or the column through (row, col) of the level's
// board; a cloth on (row, col) itself counts on both sides at distance 0.
ClothScan scanLine(const Board& board, int row, int col, bool horizontal);
// True when any cell within two steps of (row, col) in the fixed 10 × 9 grid,
// the centre included, has foot cloth.
bool scanDiamond(const Board& board, int row, int col);
// Lays cloth on `cell` when the cloth rule lets it: cloth was found, the cell
// is free of cloth, locks and oil, and its piece is uncovered and movable.
void spreadCloth(Board& board, Cell* cell, CandySprite* piece, bool found);
// The line form: also needs `distance` ≥ the nearest cloth on that side.
void spreadCloth(Board& board, Cell* cell, CandySprite* piece, bool found, int distance,
                 int nearest);
// The cell of the level's board at (row, col) that a sweep may visit: it
// exists and is not a hole; null otherwise.
Cell* sweepableCell(const Board& board, int row, int col);
// Where the piece stands now, in the board's coordinates.
engine::Vec2 boardPosition(const CandySprite& piece);

}  // namespace line_strikes
