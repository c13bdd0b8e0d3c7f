#pragma once

#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/ExplosionTypes.h"

class BombCandySprite;
class CandyList;
class CandySprite;
class Cell;
class HVCandySprite;

// The combinations of two special pieces, shared by the four special classes:
// the pair of a swap (the dragged piece A, then its partner B) or a booster's
// one-piece list (A alone). Each family lives in its own file; the steps they
// share (striking a cell, a member leaving) are here too.
namespace combinations {

// The partner of a pair list: its second piece, null for a one-piece list.
CandySprite* partnerOf(const CandyList& pair, const CandySprite* self);

// ---- shared steps (CombinationSteps.cpp) ----

// A strike on the cell's piece (cloth first when `cloth` lets it) or, on an
// empty cell, on its jelly. Missing cells, holes and pieces no special strike
// may hit are left alone.
void strikeCell(Cell* cell, bool cloth);
// A member leaves: its cell's top overlay takes a hit, the piece leaves the
// grid and flies to the first goal that takes it, or is removed.
void leave(CandySprite* member);
// A member that may go on as the combination's piece: on a board cell and not
// already exploding.
bool canCombine(const CandySprite& piece);

// ---- area combinations (AreaCombinations.cpp) ----

// Line and line: a cross through A's row and column.
void lineAndLine(HVCandySprite& a, CandySprite* b);
// Line and bomb, either dragged: three rows and three columns around A.
void lineAndBomb(CandySprite& a, CandySprite* b);
// Bomb and bomb: the diamond of radius 3 around A; both bombs stay for one
// more blast after the next drop.
void bombAndBomb(BombCandySprite& a, CandySprite* b);

// ---- fly combinations (FlyCombination.cpp) ----

// What the first flight of a fly combination does where it lands.
enum class LandingStrike { Row, Column, Cross, Bomb };
// One flight with `strike` to the piece the board values most, then three
// plain flights; both members leave.
void withFly(CandySprite& a, CandySprite* b, LandingStrike strike);

// ---- rainbow combinations (RainbowCombinations.cpp) ----

// A rainbow with a line, bomb or fly piece: every piece of one colour becomes
// a special piece of `kind` (HLineRed stands for a line of either direction,
// BombRed for a bomb, FlyRed for a fly) and is queued to fire, one after
// another, with `reason`. `rainbowIsA` says which member the rainbow is.
void rainbowWith(CandySprite& a, CandySprite* b, bool rainbowIsA, CandyAndTargetID kind,
                 ExplosionReason reason);
// Two rainbows: every other piece on the board is struck 1.7 s later.
void rainbowAndRainbow(CandySprite& a, CandySprite* b);

}  // namespace combinations
