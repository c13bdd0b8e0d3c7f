// Gravity and refill. The plan is made on the drop map alone: the sweeps read
// the grid and give each moving piece a CandyPath and a target cell; then the
// pieces are reassigned at once and each plays its path (CandyPath::makeAction).
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/board/CandySource.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"

#include <cstring>
#include <iterator>

int g_boardMap[kGridCells];

namespace {

// A refill needs a handful of sweeps, each filling at least one cell; portals
// that feed each other in a circle would keep a column turning for ever.
constexpr int kMaxSweeps = kGridCells;

// The landing bounce: squash, recover, a smaller squash, recover.
constexpr float kBounceStepTime = 0.15f;
struct BounceStep {
    float scaleX, scaleY;  // of the piece scale
    float dy;
};
constexpr BounceStep kBounce[] = {
    {1.2f, 0.84f, -7},
    {1, 1, 7},
    {1.1f, 0.9f, -3},
    {1, 1, 3},
};

// The bounce's length as its sequence sums it, step by step in float.
float bounceSeconds() {
    float total = 0;
    for (size_t i = 0; i < std::size(kBounce); ++i) total += kBounceStepTime;
    return total;
}

}  // namespace

bool Board::dropCandies() {
    planDrop();
    // Most frames of a cascade plan nothing and find no piece to place:
    // the passes of applyDropPlan would change nothing.
    if (!dropApplyDue_) return false;
    return applyDropPlan();
}

void Board::planDrop() {
    // Putting scales back is for the eye: fast-forward play draws nothing.
    const bool rescale = !engine::Director::getInstance().isFastForward();
    if (rescale) quiet_.untouched = false;  // scales are inputs when drawn
    for (CandySource* source : sources) {
        if (!source->reserve.empty()) quiet_.untouched = false;
        source->resetForMove();
    }
    int empties = 0;
    // Whether applyDropPlan would act on the map as it stands: a piece whose
    // cell does not hold it in the grid yet, or a path left to play.
    bool applyDue = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            Cell* cell = cellGrid[i];
            cell->resetForMove();
            CandySprite* piece = cell->candy;
            if (const CandySprite* held = pieceGrid[i])
                applyDue |= held->movePath && held->state != CandySprite::Moving;
            else
                applyDue |= piece && !cell->isHole;
            if (piece) {
                // Back to the piece scale, but a landing bounce keeps its
                // squash: this runs in nearly every frame, after the actions.
                if (rescale && !piece->isLanding()) piece->setScale(pieceScale);
                // A bomb after its first blast waits for the second one.
                if (isBombId(piece->type) && piece->state == CandySprite::Exploding) {
                    piece->state = CandySprite::Idle;
                    quiet_.untouched = false;
                }
            } else if (!cell->isHole && !cell->isPieceHeld()) {
                ++empties;
            }
        }
    }
    ++mapEpoch_;
    dropApplyDue_ = applyDue;
    // Only the sweeps read the map, and only for a cell to fill: most
    // frames of a cascade have none, and need no map.
    if (empties == 0) return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            const Cell* cell = cellGrid[i];
            CandySprite* piece = cell->candy;
            int value;
            if (cell->isHole)
                value = cell->holeFallsThrough ? kMapFallThrough : kMapBlocked;
            else if (cell->isPieceHeld())
                value = kMapBlocked;
            else if (!piece)
                value = kMapEmpty;
            else
                value = piece->isMovable() && piece->coverCount <= 0 ? kMapPiece : kMapBlocked;
            g_boardMap[i] = value;
        }
    }

    // The sweeps only fill empty cells, and the cells' walls, holes, portals
    // and sources never change in play: a map equal to the last map that
    // filled nothing fills nothing again.
    const size_t mapBytes = sizeof(int) * static_cast<size_t>(kGridCells);
    if (emptyPlanKnown_ && std::memcmp(emptyPlanMap_, g_boardMap, mapBytes) == 0) return;
    std::memcpy(emptyPlanMap_, g_boardMap, mapBytes);
    dropApplyDue_ = true;
    const unsigned epoch = mapEpoch_;

    int vertical = 0, diagonal = 0;
    bool endless = false;
    while (!endless && simulateVerticalDrop() > 0) endless = ++vertical >= kMaxSweeps;
    while (!endless && simulateDiagonalDrop() > 0) endless = ++diagonal >= kMaxSweeps;
    if (endless) giveUpPlan();
    // A sweep that fills moves the epoch on.
    emptyPlanKnown_ = !endless && mapEpoch_ == epoch;
}

void Board::giveUpPlan() {
    quiet_.untouched = false;
    if (!sweepLimitLogged_) {
        sweepLimitLogged_ = true;
        engine::Log::writef(engine::LogLevel::Warning,
                            "Board: level %d still refills after %d sweeps (portals feeding "
                            "each other?); such refills are given up and the pieces stay",
                            level ? level->number : 0, kMaxSweeps);
    }
    // The pieces made for the plan go; every cell keeps what it holds.
    for (CandySource* source : sources) {
        for (CandySprite* piece : source->reserve) retirePiece(piece);
        source->resetForMove();
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Cell* cell = cellGrid[gridIndex(r, c)];
            cell->candyBeforeMove = cell->candy;
        }
}

bool Board::applyDropPlan() {
    // Passes until nothing changes: a cell vacated in one pass receives its
    // own new piece in the next.
    bool any = false;
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const int i = gridIndex(r, c);
                Cell* cell = cellGrid[i];
                CandySprite* piece = cell->candyBeforeMove;
                if (cell->isHole || pieceGrid[i] || !piece) continue;
                if (Cell* old = piece->cell) {
                    Tracked<CandySprite*>& entry = pieceGrid[gridIndex(old->row, old->col)];
                    if (entry == piece) entry = nullptr;
                    if (old->candy == piece) old->candy = nullptr;
                }
                // A piece still on its way plays the new path when it arrives.
                if (piece->state != CandySprite::Moving) piece->startMove(nullptr, false);
                cell->candy = piece;
                pieceGrid[i] = piece;
                piece->cell = cell;
                changed = any = true;
            }
        }
    }
    // A piece whose planned way led back to its own cell (portals in a circle)
    // did not move; its path must not wait for the next refill.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (CandySprite* piece = pieceGrid[gridIndex(r, c)])
                if (piece->movePath && piece->state != CandySprite::Moving) {
                    piece->resetForMove();
                    quiet_.untouched = false;
                }
    return any;
}

CandySprite* Board::takePlannedPiece(Cell* cell) {
    CandySprite* piece = cell->candyBeforeMove;
    cell->candyBeforeMove = nullptr;
    g_boardMap[gridIndex(cell->row, cell->col)] = kMapEmpty;
    return piece;
}

int Board::sweepEmptyCells(CandySprite* (Board::*query)(int, int, CandyPath&)) {
    int filled = 0;
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < cols; ++c) {
            const int i = gridIndex(r, c);
            if (g_boardMap[i] != kMapEmpty) continue;
            sweepPath_.clear();
            CandySprite* piece = (this->*query)(r, c, sweepPath_);
            if (!piece) continue;
            cellGrid[i]->candyBeforeMove = piece;
            g_boardMap[i] = kMapPiece;
            piece->prependMovePath(sweepPath_);
            ++mapEpoch_;
            ++filled;
        }
    }
    return filled;
}

int Board::simulateVerticalDrop() {
    return sweepEmptyCells(&Board::queryVerticalDrop);
}

CandySprite* Board::queryVerticalDrop(int row, int col, CandyPath& path) {
    // A portal can lead back into the column it came from; a cell is walked once.
    ++visitEpoch_;
    int r = row, c = col;
    while (r >= 0) {
        const int i = gridIndex(r, c);
        Cell* cell = cellGrid[i];
        if (visited_[i] == visitEpoch_) return nullptr;
        visited_[i] = visitEpoch_;
        if (cell->wallTop) return nullptr;
        switch (g_boardMap[i]) {
            case kMapPiece:
                return takePlannedPiece(cell);
            case kMapFallThrough:
                path.addStep(CandyPath::kFall, 1);
                --r;
                break;
            case kMapEmpty:
                if (r > 0 && cellGrid[gridIndex(r - 1, c)]->wallBottom) return nullptr;
                if (cell->portalAbove > 0) {
                    // Out of the portal's exit into this cell, in from its entrance.
                    path.addStep(CandyPath::kFall, 1);
                    path.addStep(CandyPath::kPortal, i);
                    path.addStep(CandyPath::kFall, 1);
                    const Cell* entrance = cell->portalPartner;
                    if (!entrance) return nullptr;
                    r = entrance->row;
                    c = entrance->col;
                } else if (cell->isSource && cell->source) {
                    path.addStep(CandyPath::kFall, 1);
                    path.addStep(CandyPath::kWait, cell->source->reserve.count());
                    return cell->source->reserveCandy();
                } else {
                    path.addStep(CandyPath::kFall, 1);
                    --r;
                }
                break;
            default:
                return nullptr;
        }
    }
    return nullptr;
}

int Board::simulateDiagonalDrop() {
    return sweepEmptyCells(&Board::queryDiagonalDrop);
}

CandySprite* Board::queryDiagonalDrop(int row, int col, CandyPath& path) {
    if (row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
    const int i = gridIndex(row, col);
    Cell* cell = cellGrid[i];
    if (g_boardMap[i] == kMapPiece) return takePlannedPiece(cell);
    if (g_boardMap[i] != kMapEmpty) return nullptr;
    // A query that found nothing finds nothing again until the map changes;
    // without this the three branches per row would grow as 3^rows.
    if (diagonalFail_[i] == mapEpoch_) return nullptr;

    const CandyPath::Mark start = path.mark();
    if (CandySprite* piece = queryVerticalDrop(row, col, path)) return piece;
    path.rewind(start);

    const Cell* above = row > 0 ? cellGrid[gridIndex(row - 1, col)] : nullptr;
    const Cell* left = col > 0 ? cellGrid[gridIndex(row, col - 1)] : nullptr;
    const Cell* right = col + 1 < cols ? cellGrid[gridIndex(row, col + 1)] : nullptr;
    struct Branch {
        bool open;
        int kind;
        int dc;
    };
    const Branch branches[] = {
        {!cell->wallTop && above && !above->wallBottom, CandyPath::kFall, 0},
        {(above && !above->wallBottom && !above->wallLeft) ||
             (left && !left->wallTop && !left->wallRight),
         CandyPath::kDownRight, -1},
        {(above && !above->wallBottom && !above->wallRight) ||
             (right && !right->wallLeft && !right->wallTop),
         CandyPath::kDownLeft, 1},
    };
    for (const Branch& branch : branches) {
        if (!branch.open) continue;
        path.addStep(branch.kind, 1);
        if (CandySprite* piece = queryDiagonalDrop(row - 1, col + branch.dc, path)) return piece;
        path.rewind(start);
    }
    diagonalFail_[i] = mapEpoch_;
    return nullptr;
}

void Board::notifyCandyMoveStart(CandySprite* piece, Cell* cell) {
    if (!cell) return;
    Tracked<CandySprite*>& entry = pieceGrid[gridIndex(cell->row, cell->col)];
    if (entry == piece) entry = nullptr;
}

void Board::notifyCandyMoveEnd(CandySprite* piece, Cell*) {
    const float s = pieceScale;
    // Fast-forward draws nothing: the piece lands for as long without
    // bouncing, so it keeps its landing (and its place among the actions).
    if (engine::Director::getInstance().isFastForward()) {
        static const float seconds = bounceSeconds();
        // It ends where the bounce's moves end, summed as they sum (a leaf
        // action, so its start is as quiet as the rest).
        engine::Vec2 end = piece->getPosition();
        for (const BounceStep& b : kBounce) end = end + engine::Vec2{0, b.dy};
        piece->runLanding(engine::MoveTo::create(seconds, end));
        return;
    }
    std::vector<engine::FiniteTimeAction*> steps;
    for (const BounceStep& b : kBounce)
        steps.push_back(engine::Spawn::create({
            engine::ScaleTo::create(kBounceStepTime, b.scaleX * s, b.scaleY * s),
            engine::MoveBy::create(kBounceStepTime, {0, b.dy}),
        }));
    // Back to the piece scale: a step of no length rather than a call-back,
    // so the whole bounce only moves the piece (and a skipped frame may end it).
    steps.push_back(engine::ScaleTo::create(0, s));
    piece->runLanding(engine::Sequence::create(steps));
}

int Board::getTopRow(int col) const {
    if (col < 0 || col >= cols) return -1;
    for (int r = 0; r < rows; ++r) {
        const Cell* cell = cellGrid[gridIndex(r, col)];
        if (cell && !cell->isHole) return r;
    }
    return -1;
}
