#pragma once

// Board positions. Row 0 is the top row, column 0 the left column; every
// per-position array holds the largest board, indexed row × 9 + column.
constexpr int kMaxRows = 10;
constexpr int kMaxCols = 9;
constexpr int kGridCells = kMaxRows * kMaxCols;

constexpr int gridIndex(int row, int col) {
    return row * kMaxCols + col;
}

struct IntVec2 {
    int row = 0;
    int col = 0;

    constexpr bool operator==(const IntVec2& o) const { return row == o.row && col == o.col; }
    constexpr bool operator!=(const IntVec2& o) const { return !(*this == o); }
};

// Single bits; 0 means no direction.
enum Direction : int {
    NoDirection = 0,
    Up = 1,
    Left = 2,
    Down = 4,
    Right = 8,
};
