// Conveyor belts: the belt cells linked into belts once at set-up, and every
// belt carrying its pieces one cell on after each move (Board::prepareTurn).
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace {

enum class Side { None, Up, Left, Down, Right };

// By conveyor code 1–12 (index 0 and codes above 12: no side).
constexpr Side kExitSide[] = {Side::None, Side::Right, Side::Down, Side::Left,  Side::Up,
                              Side::Down, Side::Left,  Side::Up,   Side::Right, Side::Left,
                              Side::Up,   Side::Down,  Side::Right};
constexpr Side kEntrySide[] = {Side::None,  Side::Down, Side::Left, Side::Up, Side::Right,
                               Side::Right, Side::Down, Side::Left, Side::Up, Side::Right,
                               Side::Down,  Side::Up,   Side::Left};
constexpr int kCodes = sizeof(kExitSide) / sizeof(*kExitSide);

Side exitSide(int code) {
    return code > 0 && code < kCodes ? kExitSide[code] : Side::None;
}
Side entrySide(int code) {
    return code > 0 && code < kCodes ? kEntrySide[code] : Side::None;
}

Side opposite(Side side) {
    switch (side) {
        case Side::Up:
            return Side::Down;
        case Side::Down:
            return Side::Up;
        case Side::Left:
            return Side::Right;
        case Side::Right:
            return Side::Left;
        default:
            return Side::None;
    }
}

Cell* neighbour(const Cell* cell, Side side) {
    switch (side) {
        case Side::Up:
            return cell->up;
        case Side::Down:
            return cell->down;
        case Side::Left:
            return cell->left;
        case Side::Right:
            return cell->right;
        default:
            return nullptr;
    }
}

// A riding piece takes 0.13 s a cell; the board waits 0.1 s more before it
// looks for the matches the new places make.
constexpr float kRideTime = 0.13f;
constexpr float kRideBusyTime = 0.23f;
constexpr uint8_t kOpaque = 255;

// The light that runs over a belt cell's mark while the belt moves.
constexpr const char* kBeltLight = "images/plist/tex_map/map_road_light.png";

engine::Vec2 sideOffset(Side side, engine::Size cell) {
    switch (side) {
        case Side::Up:
            return {0, cell.height / 2};
        case Side::Down:
            return {0, -cell.height / 2};
        case Side::Left:
            return {-cell.width / 2, 0};
        case Side::Right:
            return {cell.width / 2, 0};
        default:
            return {0, 0};
    }
}

}  // namespace

int Board::getCellCType(const Cell* cell) {
    if (!cell || cell->isHole) return 0;
    return cell->conveyor;
}

void Board::composeConveyorList() {
    conveyors.clear();
    bool marked[kGridCells] = {};
    auto isMarked = [&marked](const Cell* cell) { return marked[gridIndex(cell->row, cell->col)]; };
    auto mark = [&marked](const Cell* cell, bool on) {
        marked[gridIndex(cell->row, cell->col)] = on;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell* start = cellAt(r, c);
            if (!start || start->isHole || start->conveyor == 0 || isMarked(start)) continue;
            std::deque<Cell*> belt;
            // Forward, along the flow, while the next cell takes what this one gives.
            for (Cell* at = start; at && !at->isHole && !isMarked(at);) {
                belt.push_back(at);
                mark(at, true);
                const Side out = exitSide(at->conveyor);
                Cell* next = neighbour(at, out);
                const int nextCode = getCellCType(next);
                at = nextCode > 0 && entrySide(nextCode) == opposite(out) ? next : nullptr;
            }
            // Backward from the start, so the belt is kept from its head.
            belt.pop_front();
            mark(start, false);
            for (Cell* at = start; at && at->conveyor > 0 && !isMarked(at);) {
                belt.push_front(at);
                mark(at, true);
                const Side in = entrySide(at->conveyor);
                Cell* before = neighbour(at, in);
                const int beforeCode = getCellCType(before);
                const bool feeds = beforeCode > 0 && exitSide(beforeCode) == opposite(in);
                at = feeds && !isMarked(before) ? before : nullptr;
            }
            conveyors.emplace_back(belt.begin(), belt.end());
        }
    }
}

void Board::processWithConveyor() {
    const bool withLooks = !engine::Director::getInstance().isFastForward();
    std::vector<CandySprite*> riders;
    for (const std::vector<Cell*>& belt : conveyors) {
        // A lock or oil anywhere on a belt holds the whole belt.
        if (std::any_of(belt.begin(), belt.end(), [](const Cell* c) { return c->isPieceHeld(); }))
            continue;
        busyTime = std::max(busyTime, kRideBusyTime);
        const size_t n = belt.size();
        riders.assign(n, nullptr);
        for (size_t m = 0; m < n; ++m) riders[m] = pieceGrid[gridIndex(belt[m]->row, belt[m]->col)];

        for (size_t m = 0; m < n; ++m) {
            CandySprite* piece = riders[m];
            Cell* from = belt[m];
            Cell* to = belt[(m + 1) % n];
            if (!piece) continue;
            phase = kPhaseMechanics;
            piece->state = CandySprite::Swapping;
            piece->stopLanding();
            piece->stopAllActions();
            Board* owner = this;
            auto arrive = engine::CallFunc::create([owner, piece, to] {
                piece->state = CandySprite::Idle;
                owner->pieceGrid[gridIndex(to->row, to->col)] = piece;
                piece->cell = to;
                owner->phase = kPhaseWaiting;
            });
            const engine::Vec2 centre{to->x, to->y};
            if (from->isNeighbor(to)) {
                piece->runAction(
                    engine::Sequence::create({engine::MoveTo::create(kRideTime, centre), arrive}));
            } else {
                // The tail's piece comes back in at the head.
                piece->setPosition(centre);
                piece->setOpacity(0);
                piece->runAction(
                    engine::Sequence::create({engine::FadeTo::create(kRideTime, kOpaque), arrive}));
            }
        }
        for (size_t m = 0; m < n; ++m) {
            Cell* to = belt[(m + 1) % n];
            to->candy = riders[m];
            if (!riders[m]) pieceGrid[gridIndex(to->row, to->col)] = nullptr;
        }

        if (!withLooks || !markLayer) continue;
        // Only seen: a light runs over each mark from where pieces enter to
        // where they leave, as long as a ride takes.
        for (const Cell* cell : belt) {
            const Side in = entrySide(cell->conveyor), out = exitSide(cell->conveyor);
            if (in == Side::None) continue;
            engine::Sprite* light = engine::Sprite::createWithSpriteFrameName(kBeltLight);
            if (!light) continue;
            const engine::Vec2 centre{cell->x, cell->y};
            light->setScale(pieceScale);
            light->setPosition(centre + sideOffset(in, cellSize));
            markLayer->addChild(light);
            light->runAction(engine::Sequence::create({
                engine::MoveTo::create(kRideTime / 2, centre),
                engine::MoveTo::create(kRideTime / 2, centre + sideOffset(out, cellSize)),
                engine::RemoveSelf::create(),
            }));
        }
    }
}
