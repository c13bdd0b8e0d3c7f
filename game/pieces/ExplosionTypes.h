#pragma once

// Why a piece explodes; only ByMatch spreads to the four neighbours.
enum ExplosionReason : int {
    ByMatch = 0,
    BySpecial = 1,
    ByNeighbor = 2,
    ByRainbow = 5,
};

// The special piece a match group merges into; other values mean none.
enum ConvertTo : int {
    NoConversion = 0,
    ToHorizontalLine = 1,
    ToVerticalLine = 2,
    ToBomb = 3,
    ToRainbow = 4,
    ToFly = 10,
};

// The explosion picture family a piece carries; pieces only ever carry 1. The
// other numbers are effect requests made by strikes and the move warning.
enum ExplosionAnimType : int {
    NormalExplosion = 1,
};
