// The area combinations: two line pieces strike a cross, a line and a bomb a
// cross three cells wide, two bombs a large diamond.
#include "game/pieces/Combinations.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/Grid.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/HVCandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCrossScore = 200;
constexpr int kWideCrossScore = 250;
constexpr int kDiamondScore = 300;
constexpr float kAreaBusyTime = 0.2f;
constexpr float kRotorSeconds = 1.0f;
// Rows (and columns) each side of A that the wide cross reaches.
constexpr int kWideReach = 1;
constexpr int kDiamondReach = 3;
constexpr float kDiamondEffectSeconds = 1.0f;
constexpr float kDiamondEffectScale = 5.0f;
constexpr float kGlowSeconds = 1.0f;

// The board shakes left, then right, as the two bombs go off.
constexpr float kShakeTime = 0.2f;
constexpr float kShakeShift = 10;
constexpr float kShakeHeight = 20;
constexpr int kShakeJumps = 5;

void showExplosionOf(Board& board, int id, engine::Vec2 at, float seconds, float scale,
                     bool pooled) {
    board.showEffect(SpawnManager::getInstance()->spawnCandyExplosionEffect(
                         NormalExplosion, static_cast<CandyAndTargetID>(id)),
                     at, seconds, scale, pooled);
}

// Where the piece stands by its position (a piece on its way may be between
// cells); false when it is outside the board.
bool standsAt(const Board& board, const CandySprite& piece, IntVec2* at) {
    return board.getInBoardPos(line_strikes::boardPosition(piece), at);
}

bool hasCloth(const Board& board, int row, int col) {
    const Cell* cell = line_strikes::sweepableCell(board, row, col);
    return cell && cell->hasFootCloth;
}

// The members refuse every other hit from now on: a piece they strike may go
// off at once and sweep back over them.
void holdMembers(CandySprite& a, CandySprite* b) {
    a.state = CandySprite::Exploding;
    if (b && b->cell) b->state = CandySprite::Exploding;
}

// Visits every cell of the board row by row, but the members' own.
template <typename Visit>
void forOtherCells(Board& board, const Cell* a, const Cell* b, Visit visit) {
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            Cell* cell = line_strikes::sweepableCell(board, r, c);
            if (cell && cell != a && cell != b) visit(cell, r, c);
        }
}

// The strike of a cross: every cell of the area but the members' own, an
// empty one by its place, a piece by where it stands (a piece on its way may
// be between cells); reserved pieces are spared when `spareReserved`. Then
// the members leave and touch input waits a moment.
template <typename InArea>
void strikeAreaAndLeave(Board& board, CandySprite& a, CandySprite* b, InArea inArea, bool cloth,
                        bool spareReserved) {
    Cell* cellB = b ? b->cell.get() : nullptr;
    holdMembers(a, b);
    forOtherCells(board, a.cell, cellB, [&](Cell* cell, int r, int c) {
        CandySprite* piece = cell->candy;
        IntVec2 pos;
        if (!piece) {
            if (inArea(r, c)) combinations::strikeCell(cell, cloth);
        } else if (!(spareReserved && piece->reserved) && standsAt(board, *piece, &pos) &&
                   inArea(pos.row, pos.col)) {
            combinations::strikeCell(cell, cloth);
        }
    });
    combinations::leave(&a);
    combinations::leave(b);
    board.busyTime = std::max(board.busyTime, kAreaBusyTime);
}

}  // namespace

namespace combinations {

void lineAndLine(HVCandySprite& a, CandySprite* b) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    const int row = a.cell->row, col = a.cell->col;
    board.addScore(kCrossScore);
    const engine::Vec2 at = line_strikes::boardPosition(a);
    showExplosionOf(board, a.type, at, kRotorSeconds, 1.0f, true);
    showExplosionOf(board, a.isHorizontal() ? a.type + 10 : a.type - 10, at, kRotorSeconds, 1.0f,
                    true);

    bool cloth = false;
    for (int c = 0; c < board.cols; ++c) cloth = cloth || hasCloth(board, row, c);
    for (int r = 0; r < board.rows; ++r) cloth = cloth || hasCloth(board, r, col);

    strikeAreaAndLeave(
        board, a, b, [row, col](int r, int c) { return r == row || c == col; }, cloth, false);
}

void lineAndBomb(CandySprite& a, CandySprite* b) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    const int row = a.cell->row, col = a.cell->col;
    const int colour = colorOf(a.type);
    board.addScore(kWideCrossScore);
    for (int r = row - kWideReach; r <= row + kWideReach; ++r)
        if (r >= 0 && r < board.rows)
            showExplosionOf(board, HLineRed - 1 + colour, board.cellCenter(r, col), kRotorSeconds,
                            1.0f, true);
    for (int c = col - kWideReach; c <= col + kWideReach; ++c)
        if (c >= 0 && c < board.cols)
            showExplosionOf(board, VLineRed - 1 + colour, board.cellCenter(row, c), kRotorSeconds,
                            1.0f, true);

    auto inBands = [row, col](int r, int c) {
        return std::abs(r - row) <= kWideReach || std::abs(c - col) <= kWideReach;
    };
    bool cloth = false;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            cloth = cloth || (inBands(r, c) && hasCloth(board, r, c));

    strikeAreaAndLeave(board, a, b, inBands, cloth, true);
}

void bombAndBomb(BombCandySprite& a, CandySprite* b) {
    if (!canCombine(a)) return;
    Board& board = *a.board;
    const int row = a.cell->row, col = a.cell->col;
    board.addScore(kDiamondScore);
    SoundManager::playEffectSound(line_strikes::kToolBombSound);
    board.runAction(engine::Sequence::create({
        engine::JumpBy::create(kShakeTime, {-kShakeShift, 0}, kShakeHeight, kShakeJumps),
        engine::JumpBy::create(kShakeTime, {kShakeShift, 0}, kShakeHeight, kShakeJumps),
    }));
    const engine::Vec2 at = line_strikes::boardPosition(a);
    showExplosionOf(board, a.type, at, kDiamondEffectSeconds, kDiamondEffectScale, false);

    // The cloth scan takes the whole 10 × 9 grid as the board, whatever its size.
    bool cloth = false;
    for (int dr = -kDiamondReach; dr <= kDiamondReach; ++dr)
        for (int dc = -kDiamondReach; dc <= kDiamondReach; ++dc) {
            const int r = row + dr, c = col + dc;
            if (std::abs(dr) + std::abs(dc) > kDiamondReach || r < 0 || r >= kMaxRows || c < 0 ||
                c >= kMaxCols)
                continue;
            const Cell* cell = board.cellAt(r, c);
            cloth = cloth || (cell && !cell->isHole && cell->hasFootCloth);
        }

    // The partner bomb is no target: it goes off with A, not by A's hand.
    Cell* cellB = b ? b->cell.get() : nullptr;
    holdMembers(a, b);
    for (int dr = -kDiamondReach; dr <= kDiamondReach; ++dr)
        for (int dc = -kDiamondReach; dc <= kDiamondReach; ++dc) {
            if ((dr == 0 && dc == 0) || std::abs(dr) + std::abs(dc) > kDiamondReach) continue;
            Cell* cell = line_strikes::sweepableCell(board, row + dr, col + dc);
            if (!cell || cell == cellB) continue;
            const CandySprite* piece = cell->candy;
            if (piece && piece->state != CandySprite::Idle && piece->state != CandySprite::Shaking)
                continue;
            combinations::strikeCell(cell, cloth);
        }

    board.showBright(SpawnManager::getInstance()->spawnEffect(line_strikes::kSpecialGlowEffect), at,
                     kGlowSeconds, 1.0f, true);
    a.shakeCandies(a.type, row, col);
    // Both stay, exploding, until the next drop re-arms them for one more blast.
    for (CandySprite* member : {static_cast<CandySprite*>(&a), b}) {
        if (!member || !member->cell) continue;
        member->cell->onCandyExplosion(BySpecial);
        if (member->pieceClass() == PieceClass::Bomb)
            static_cast<BombCandySprite*>(member)->blastsLeft = 1;
    }
}

}  // namespace combinations
