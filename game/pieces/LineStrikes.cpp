// The strikes any piece can take (row, column, cross and bomb strikes), the
// ripple around an exploding special piece, and the foot-cloth rules they
// share with the line sweep and the bomb blast.
#include "game/pieces/LineStrikes.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/Grid.h"
#include "game/level/Math.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A random offset below this is added to HLineRed, VLineRed or BombRed, so the ids of each kind
// must follow one another, as 11–16 do for rows and 21–26 for columns.
constexpr int kColourCount = 6;
// Counted as |dr| + |dc|, so a reach of 2 covers a diamond of 13 cells (1 + 3 + 5 + 3 + 1).
constexpr int kBlastReach = 2;
constexpr float kStrikeEffectSeconds = 1.0f;
constexpr float kBombStrikeEffectScale = 3.0f;

// The bomb strike shakes the board left, then right.
constexpr float kStrikeShakeTime = 0.2f;
constexpr float kStrikeShakeShift = 10;
constexpr float kStrikeShakeHeight = 20;
constexpr int kStrikeShakeJumps = 5;

// The ripple: each entry is the push factor and the extra time for distance
// d = 1..4 (index d − 1); a zero factor means the ripple does not reach that far.
struct RippleStep {
    float push;
    float extraTime;
};
constexpr RippleStep kLineRipple[4] = {{0.8f, 0.01f}, {0.4f, 0.02f}, {0.2f, 0.03f}, {0, 0}};
constexpr RippleStep kBombRipple[4] = {{0.9f, 0.01f}, {0.5f, 0.02f}, {0.3f, 0.03f}, {0.2f, 0.04f}};
// Both radii must stay within the four table entries, since the ripple reads steps[d − 1] for
// distances up to the radius.
constexpr int kLineRippleRadius = 3;
constexpr int kBombRippleRadius = 4;
constexpr float kRippleTime = 0.16f;
constexpr float kRippleSettleTime = 0.08f;
constexpr float kRippleSquash = 0.82f;
constexpr float kRainbowPush = 0.04f;
constexpr float kRainbowRebound = 0.02f;

bool inFixedGrid(int row, int col) {
    return row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols;
}

// A piece a strike may hit: explodable by special items and standing, by its
// current position, in the given row (or column when `row` is −1).
bool standsOn(const Board& board, CandySprite* piece, int row, int col) {
    if (!piece || !piece->isExplodableBySpecialItem()) return false;
    IntVec2 at;
    // The sprite's current place counts, not the cell that holds it: a piece still falling towards
    // row 5 but now over row 4 fails a strike on row 5. When both row and col are given, either
    // match is enough, which makes a cross.
    if (!board.getInBoardPos(line_strikes::boardPosition(*piece), &at)) return false;
    return (row >= 0 && at.row == row) || (col >= 0 && at.col == col);
}

void showRotor(Board& board, int id, engine::Vec2 at) {
    SpawnManager* spawner = SpawnManager::getInstance();
    board.showEffect(
        spawner->spawnCandyExplosionEffect(NormalExplosion, static_cast<CandyAndTargetID>(id)), at,
        kStrikeEffectSeconds, 1.0f, true);
}

}  // namespace

namespace line_strikes {

// Null stands for outside the level, no cell and a hole alike, so callers may pass unchecked
// coordinates, as the bomb strike does near an edge.
Cell* sweepableCell(const Board& board, int row, int col) {
    if (row < 0 || row >= board.rows || col < 0 || col >= board.cols) return nullptr;
    Cell* cell = board.cellAt(row, col);
    return cell && !cell->isHole ? cell : nullptr;
}

// Finds the distance from the struck cell to the nearest cloth on each side. With self 4 and
// cloths at 2 and 7, nearLow becomes 2 and nearHigh 3; a side without cloth keeps the default of
// ClothScan. Cloth on the struck cell counts for both sides as 0.
ClothScan scanLine(const Board& board, int row, int col, bool horizontal) {
    ClothScan scan;
    const int count = horizontal ? board.cols : board.rows;
    const int self = horizontal ? col : row;
    for (int i = 0; i < count; ++i) {
        const Cell* cell = horizontal ? sweepableCell(board, row, i) : sweepableCell(board, i, col);
        if (!cell || !cell->hasFootCloth) continue;
        scan.found = true;
        if (i <= self) scan.nearLow = std::min(scan.nearLow, self - i);
        if (i >= self) scan.nearHigh = std::min(scan.nearHigh, i - self);
    }
    return scan;
}

// One cloth anywhere in the diamond is enough; unlike the line scan no distance is kept, so the
// bomb may lay cloth under a struck piece however near or far it is.
bool scanDiamond(const Board& board, int row, int col) {
    for (int dr = -kBlastReach; dr <= kBlastReach; ++dr)
        for (int dc = -kBlastReach; dc <= kBlastReach; ++dc) {
            if (std::abs(dr) + std::abs(dc) > kBlastReach) continue;
            const int r = row + dr, c = col + dc;
            if (!inFixedGrid(r, c)) continue;
            const Cell* cell = board.cellAt(r, c);
            if (cell && !cell->isHole && cell->hasFootCloth) return true;
        }
    return false;
}

// Adds nothing where cloth already lies, where a lock or oil covers the cell, or where the piece
// is missing, covered or immovable. The piece is read here, so this has to run before the
// explosion that may remove it.
void spreadCloth(Board& board, Cell* cell, CandySprite* piece, bool found) {
    if (!found || !cell || cell->hasFootCloth || cell->lockLayers > 0 || cell->oilLayers > 0)
        return;
    if (!piece || piece->coverCount > 0 || !piece->isMovable()) return;
    board.addFootCloth(cell);
}

void spreadCloth(Board& board, Cell* cell, CandySprite* piece, bool found, int distance,
                 int nearest) {
    // Cells nearer than the first cloth stay bare: the strike carries cloth outward from where it
    // meets it. With nearest 2, distance 1 is refused while 2 and beyond go on to the other
    // checks.
    if (distance >= nearest) spreadCloth(board, cell, piece, found);
}

engine::Vec2 boardPosition(const CandySprite& piece) {
    const engine::Node* parent = piece.getParent();
    if (!parent || !piece.board) return piece.getPosition();
    return piece.board->convertToNodeSpace(parent->convertToWorldSpace(piece.getPosition()));
}

}  // namespace line_strikes

using line_strikes::ClothScan;

// ---- strikes aimed at any piece ----

// Row (`horizontal`) or column strike at `target`: every piece standing in the
// line, the target included, goes through the router.
static void strikeLine(CandySprite& target, bool horizontal) {
    Board* board = target.board;
    Cell* home = target.cell;
    if (!board || !home) return;
    // Copied because the loop explodes the target too, which may leave its cell; after this the
    // target is not read again.
    const int row = home->row, col = home->col;
    const int colour = Math::random(kColourCount);
    showRotor(*board, (horizontal ? HLineRed : VLineRed) + colour, board->cellCenter(row, col));
    const ClothScan scan = line_strikes::scanLine(*board, row, col, horizontal);
    const int count = horizontal ? board->cols : board->rows;
    const int self = horizontal ? col : row;
    for (int i = 0; i < count; ++i) {
        const int r = horizontal ? row : i, c = horizontal ? i : col;
        Cell* cell = line_strikes::sweepableCell(*board, r, c);
        CandySprite* piece = cell ? cell->candy.get() : nullptr;
        if (!cell || !standsOn(*board, piece, horizontal ? row : -1, horizontal ? -1 : col))
            continue;
        const int distance = std::abs(i - self);
        line_strikes::spreadCloth(*board, cell, piece, scan.found, distance,
                                  i < self ? scan.nearLow : scan.nearHigh);
        board->explodeCandy(piece, BySpecial, false);
    }
}

void CandySprite::explodeByHorizontal() {
    strikeLine(*this, true);
}

void CandySprite::explodeByVertical() {
    strikeLine(*this, false);
}

void CandySprite::explodeByBoosterHV() {
    if (!board || !cell) return;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    const int colour = Math::random(kColourCount);
    const engine::Vec2 at = b.cellCenter(row, col);
    showRotor(b, HLineRed + colour, at);
    showRotor(b, VLineRed + colour, at);
    const ClothScan across = line_strikes::scanLine(b, row, col, true);
    const ClothScan down = line_strikes::scanLine(b, row, col, false);
    const bool found = across.found || down.found;
    const bool clothHere = cell->hasFootCloth;
    // The whole board is walked, not just the two lines, because a moving piece may stand on the
    // cross while its cell lies off it.
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c) {
            Cell* target = line_strikes::sweepableCell(b, r, c);
            CandySprite* piece = target ? target->candy.get() : nullptr;
            if (!target || !standsOn(b, piece, row, col)) continue;
            // Cloth under the struck cell leaves both values at 0, and 0 >= 0 passes the distance
            // check for every piece. Otherwise a cell in the struck row is measured across and any
            // other is measured down: for a strike at (4, 3), cell (4, 1) has distance 2 and uses
            // across.nearLow.
            int distance = 0, nearest = 0;
            if (!clothHere && r == row) {
                distance = std::abs(c - col);
                nearest = c < col ? across.nearLow : across.nearHigh;
            } else if (!clothHere) {
                distance = std::abs(r - row);
                nearest = r < row ? down.nearLow : down.nearHigh;
            }
            line_strikes::spreadCloth(b, target, piece, found, distance, nearest);
            b.explodeCandy(piece, BySpecial, false);
        }
}

void CandySprite::explodeByBoosterBomb() {
    if (!board || !cell) return;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    // Kept because the loop can explode this piece; the ripple at the end goes by the type it had
    // before. An id that is no line, bomb or rainbow makes shakeCandies return without a ripple.
    const CandyAndTargetID id = type;
    SoundManager::playEffectSound(line_strikes::kToolBombSound);
    // The two jumps shift by −10 and +10, so the board ends where it began.
    b.runAction(engine::Sequence::create({
        engine::JumpBy::create(kStrikeShakeTime, {-kStrikeShakeShift, 0}, kStrikeShakeHeight,
                               kStrikeShakeJumps),
        engine::JumpBy::create(kStrikeShakeTime, {kStrikeShakeShift, 0}, kStrikeShakeHeight,
                               kStrikeShakeJumps),
    }));
    const engine::Vec2 at = b.cellCenter(row, col);
    SpawnManager* spawner = SpawnManager::getInstance();
    b.showEffect(
        spawner->spawnCandyExplosionEffect(
            NormalExplosion, static_cast<CandyAndTargetID>(BombRed + Math::random(kColourCount))),
        at, kStrikeEffectSeconds, kBombStrikeEffectScale, false);
    const bool found = line_strikes::scanDiamond(b, row, col);
    for (int dr = -kBlastReach; dr <= kBlastReach; ++dr)
        for (int dc = -kBlastReach; dc <= kBlastReach; ++dc) {
            if (std::abs(dr) + std::abs(dc) > kBlastReach) continue;
            Cell* target = line_strikes::sweepableCell(b, row + dr, col + dc);
            CandySprite* piece = target ? target->candy.get() : nullptr;
            if (!piece || !piece->isExplodableBySpecialItem()) continue;
            // The bomb goes by state where line strikes go by position: a piece shaking from an
            // earlier ripple can still be hit, while one in a state other than these two is passed
            // over.
            if (piece->state != Idle && piece->state != Shaking) continue;
            line_strikes::spreadCloth(b, target, piece, found);
            b.explodeCandy(piece, BySpecial, false);
        }
    b.showBright(spawner->spawnEffect(line_strikes::kSpecialGlowEffect), at, 1.0f, 1.0f, true);
    shakeCandies(id, row, col);
}

// ---- the ripple ----

void CandySprite::shakeCandies(CandyAndTargetID id, int row, int col) {
    if (!board) return;
    const bool rainbow = isRainbowId(id);
    const RippleStep* steps = nullptr;
    int radius = 0;
    if (isLineId(id)) {
        steps = kLineRipple;
        radius = kLineRippleRadius;
    } else if (isBombId(id)) {
        steps = kBombRipple;
        radius = kBombRippleRadius;
    } else if (rainbow) {
        // steps stays null for a rainbow, so later reads of the table are guarded by the same
        // flag; radius 1 gives the four direct neighbours.
        radius = 1;
    } else {
        return;
    }
    const engine::Vec2 origin = getPosition();
    // Neighbours are squashed from and returned to this piece's scale, so it must be at its
    // resting scale when the ripple starts.
    const float sx = getScaleX(), sy = getScaleY();
    for (int dr = -radius; dr <= radius; ++dr)
        for (int dc = -radius; dc <= radius; ++dc) {
            const int d = std::abs(dr) + std::abs(dc);
            if (d < 1 || d > radius) continue;
            const int r = row + dr, c = col + dc;
            if (!inFixedGrid(r, c)) continue;
            const Cell* cell = board->cellAt(r, c);
            if (!cell || cell->isHole) continue;
            CandySprite* piece = cell->candy;
            // A piece already shaking is left to finish: a second ripple would take a point of the
            // first as its resting place.
            if (!piece || piece == this || piece->state != Idle) continue;
            const float push = rainbow ? kRainbowPush : steps[d - 1].push;
            // A bomb's direct neighbour 80 units away moves out by 72 (0.9), swings back to 36
            // short of its place (half the push), then settles.
            const float rebound = rainbow ? kRainbowRebound : 0.5f * push;
            // At distance 2 from a line piece, t is 0.18 s and the round lasts 0.18 + 0.18 + 0.08
            // = 0.44 s; a rainbow's two rounds take 0.8 s.
            const float t = kRippleTime + (rainbow ? 0 : steps[d - 1].extraTime);
            // A landing bounce ends first: the ripple returns the piece to
            // where it is now, which must be its cell, not a point of the bounce.
            piece->stopLanding();
            const engine::Vec2 p = piece->getPosition();
            const engine::Vec2 away{p.x - origin.x, p.y - origin.y};
            piece->state = Shaking;
            std::vector<engine::FiniteTimeAction*> moves;
            const int rounds = rainbow ? 2 : 1;
            if (engine::Director::getInstance().isFastForward()) {
                // Nothing is drawn: the piece shakes in place for as long,
                // summed as the sequence below sums its parts.
                float seconds = 0;
                for (int round = 0; round < rounds; ++round)
                    for (float part : {t, t, kRippleSettleTime}) seconds += part;
                moves.push_back(engine::DelayTime::create(seconds));
            } else {
                for (int round = 0; round < rounds; ++round) {
                    moves.push_back(engine::Spawn::create({
                        engine::MoveTo::create(t, {p.x + push * away.x, p.y + push * away.y}),
                        engine::ScaleTo::create(t, kRippleSquash * sx, sy),
                    }));
                    moves.push_back(engine::Spawn::create({
                        engine::MoveTo::create(t, {p.x - rebound * away.x, p.y - rebound * away.y}),
                        engine::ScaleTo::create(t, sx, sy),
                    }));
                    // Ends on the exact saved position, so rounding in the swings cannot leave the
                    // piece off its cell.
                    moves.push_back(engine::MoveTo::create(kRippleSettleTime, p));
                }
            }
            // A piece struck while it shakes stays struck.
            moves.push_back(engine::CallFunc::create([piece] {
                if (piece->state == Shaking) piece->state = Idle;
            }));
            piece->runAction(engine::Sequence::create(moves));
        }
}
