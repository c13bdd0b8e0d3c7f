#pragma once

// The number of every piece, overlay and goal. Coloured kinds come in groups of
// ten whose units digit is the colour (1 Red … 6 Orange); the rest are blockers,
// overlays, collectibles and goal-only numbers.
enum CandyAndTargetID : int {
    Empty = 0,
    NormalRed = 1,
    NormalYellow = 2,
    NormalBlue = 3,
    NormalGreen = 4,
    NormalPurple = 5,
    NormalOrange = 6,
    HLineRed = 11,
    HLineYellow = 12,
    HLineBlue = 13,
    HLineGreen = 14,
    HLinePurple = 15,
    HLineOrange = 16,
    VLineRed = 21,
    VLineYellow = 22,
    VLineBlue = 23,
    VLineGreen = 24,
    VLinePurple = 25,
    VLineOrange = 26,
    BombRed = 31,
    BombYellow = 32,
    BombBlue = 33,
    BombGreen = 34,
    BombPurple = 35,
    BombOrange = 36,
    EggRed = 41,
    EggYellow = 42,
    EggBlue = 43,
    EggGreen = 44,
    EggPurple = 45,
    EggOrange = 46,
    FlyRed = 51,
    FlyYellow = 52,
    FlyBlue = 53,
    FlyGreen = 54,
    FlyPurple = 55,
    FlyOrange = 56,
    TimebombRed = 61,
    TimebombYellow = 62,
    TimebombBlue = 63,
    TimebombGreen = 64,
    TimebombPurple = 65,
    TimebombOrange = 66,
    ScoopRed = 71,
    ScoopYellow = 72,
    ScoopBlue = 73,
    ScoopGreen = 74,
    ScoopPurple = 75,
    ScoopOrange = 76,
    ScoopStage2Red = 81,
    ScoopStage2Yellow = 82,
    ScoopStage2Blue = 83,
    ScoopStage2Green = 84,
    ScoopStage2Purple = 85,
    ScoopStage2Orange = 86,
    Stone1 = 91,
    Stone2 = 92,
    Stone3 = 93,
    Stone4 = 94,
    Stone5 = 95,
    HardStone1 = 101,
    HardStone2 = 102,
    HardStone3 = 103,
    HardStone4 = 104,
    MoveStone1 = 111,
    MoveStone2 = 112,
    MoveStone3 = 113,
    MoveStone4 = 114,
    MoveStone5 = 115,
    StoneOil = 121,
    Chocolate1 = 122,
    Chocolate2 = 123,
    Drop1 = 124,
    Drop2 = 125,
    FootCloth = 126,
    Jelly1 = 127,
    Jelly2 = 128,
    Lock1 = 129,
    Lock2 = 130,
    Oil1 = 131,
    Oil2 = 132,
    MoveOil1 = 133,
    MoveOil2 = 134,
    Rainbow = 135,
    Bear1 = 136,
    Bear2 = 137,
    Bear3 = 138,
    Bear4 = 139,
    CakeLeftBottom1 = 140,
    CakeLeftBottom2 = 141,
    CakeLeftBottom3 = 142,
    CakeLeftTop1 = 143,
    CakeLeftTop2 = 144,
    CakeLeftTop3 = 145,
    CakeRightBottom1 = 146,
    CakeRightBottom2 = 147,
    CakeRightBottom3 = 148,
    CakeRightTop1 = 149,
    CakeRightTop2 = 150,
    CakeRightTop3 = 151,
    Ghost = 152,
    MagicPot = 153,
    MagicPotFly = 154,
    TargetBear = 155,
    TargetBomb = 156,
    TargetLine = 157,
    TargetCake = 158,
    TargetFirefly = 159,
    TargetRainbow = 160,
    TargetFirefly2 = 161,
    IdCount = 162,
    AddFiveRed = 201,
    AddFiveYellow = 202,
    AddFiveBlue = 203,
    AddFiveGreen = 204,
    AddFivePurple = 205,
    AddFiveOrange = 206,
};

// The level file's piece code for "leave this cell empty".
constexpr int kNoPieceCode = 170;

// The colour digit of an identifier; meaningful for the coloured kinds only.
constexpr int colorOf(int id) {
    return id % 10;
}

constexpr bool inRange(int id, int lo, int hi) {
    return id >= lo && id <= hi;
}

// Plain, line, bomb, egg, fly, time bomb and add-five pieces: the kinds that
// match by colour. Scoops carry a colour digit but never match.
constexpr bool isMatchableId(int id) {
    return inRange(id, 1, 36) || inRange(id, 41, 46) || inRange(id, 51, 56) ||
           inRange(id, 61, 66) || inRange(id, 201, 206);
}

constexpr bool isPlainId(int id) {
    return inRange(id, 1, 6);
}
constexpr bool isLineId(int id) {
    return inRange(id, 11, 26);
}
constexpr bool isBombId(int id) {
    return inRange(id, 31, 36);
}
constexpr bool isFlyId(int id) {
    return inRange(id, 51, 56);
}
constexpr bool isRainbowId(int id) {
    return id == Rainbow;
}
constexpr bool isTimebombId(int id) {
    return inRange(id, 61, 66);
}
constexpr bool isDropId(int id) {
    return id == Drop1 || id == Drop2;
}
constexpr bool isMoveStoneId(int id) {
    return inRange(id, 111, 115);
}
