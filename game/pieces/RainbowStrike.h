#pragma once

#include "engine/math/Geometry.h"
#include "game/board/List.h"

#include <utility>
#include <vector>

class Board;
class CandySprite;

// What the rainbow's strikes share: the colour a rainbow sees in a piece, the
// lightning between the pieces it takes, the glow where it gathers, and its
// sound and effect kinds.
namespace rainbow_strike {

constexpr int kToolSameSound = 36;      // "music/sound_tool_same.mp3"
constexpr int kBurstEffect = 44;        // "effect/efx_rubic_explosing.csb"
constexpr int kRayEffect = 45;          // "effect/efx_lightening.csb"
constexpr int kMarkedPieceEffect = 46;  // "effect/efx_rubic_candy_bombing.csb"
constexpr int kGatherEffect = 47;       // "effect/efx_rubic_bombing.csb"
// From the rainbow going off to its targets going off.
constexpr float kStrikeDelay = 1.5f;

// The colour 1–6 of plain, line, bomb, egg, fly, time bomb and add-five
// pieces; 0 for every other identifier.
int colourOf(int id);
// A lightning ray from `a` to `b` (board coordinates) for `seconds`.
void showRay(Board& board, engine::Vec2 a, engine::Vec2 b, float seconds);
// A ray for each pair of points, all from now for `seconds`, in that order:
// the first is a ray effect of its own and the others copies of it
// (engine::DrawCopy), each at its own place, so one timeline runs however
// many rays there are. Each looks as a ray effect of its own would.
void showRays(Board& board, const std::vector<std::pair<engine::Vec2, engine::Vec2>>& rays,
              float seconds);
// A lightning ray from each piece of `pieces` to the next, in order, for
// kStrikeDelay.
void showRays(Board& board, const List<CandySprite*>& pieces);
// The glow of the rainbow gathering its strike at `at` for kStrikeDelay,
// scaled by `scale` × the piece scale, then the burst of its going off.
void showGather(Board& board, engine::Vec2 at, float scale);
// The mark on a piece the rainbow has taken, for kStrikeDelay.
void showMarked(Board& board, engine::Vec2 at, float scale);
// Whether any of `pieces` stands on foot cloth: the strike then spreads it.
bool anyOnCloth(const List<CandySprite*>& pieces);
// The show of a strike from the first of `pieces` on the others: its sound,
// the rays, the gathering glow on the first and a mark on each other one.
void announce(Board& board, const List<CandySprite*>& pieces);

}  // namespace rainbow_strike
