/*
 * Decodes packed level codes into a board position and applies explosion damage to it.
 * propagateToNeighbors passes an explosion to the linked cells, where onNeighborCandyExplosion
 * picks what takes the hit: the piece, its cover, or an overlay through onCandyExplosion.
 */
#include "game/board/Cell.h"

#include "game/pieces/CandySprite.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Cell code units digit.
enum CellKind {
    kOrdinary = 0,
    kHoleFallThrough = 1,
    kHoleSolid = 2,
    kSpawner = 3,
    kDropExit = 4,
    kSpawnerToo = 5,
};

}  // namespace

void Cell::init() {
    row = col = -1;
    bottomIndex = colIndex = 0;
    isHole = false;
    holeFallsThrough = true;
    isDropExit = false;
    jellyLayers = oilLayers = coverLayers = lockLayers = 0;
    hasFootCloth = false;
    portalBelow = portalAbove = 0;
    initialId = pieceValue = bearSize = bearOrientation = 0;
    walls = conveyor = 0;
    up = left = right = down = upLeft = upRight = nullptr;
    candy = nullptr;
    portalPartner = nullptr;
    wallRight = wallLeft = wallTop = wallBottom = false;
    x = y = 0;
    propagating = false;
    overlays.reset(kOverlayRoom);
    candyBeforeMove = nullptr;
    isSource = false;
    source = nullptr;
    flyTarget = false;
    tutorialShown = tutorialPointer = false;
}

void Cell::initWithValue(int cellRow, int cellCol, int cellCode, int pieceCode) {
    init();
    row = cellRow;
    col = cellCol;

    // Digits are read from the right: kind 1, portals 2 + 2, walls 2, conveyor the rest. 10200073
    // is a spawner with portalAbove 7, portalBelow 0, walls 2 and conveyor 1.
    const int kind = cellCode % 10;
    isHole = kind == kHoleFallThrough || kind == kHoleSolid;
    holeFallsThrough = kind != kHoleSolid;
    // A hole keeps the zeroes from init for these fields, whatever its higher digits say.
    if (!isHole) {
        isDropExit = kind == kDropExit;
        isSource = kind == kSpawner || kind == kSpawnerToo;
        portalAbove = (cellCode / 10) % 100;
        portalBelow = (cellCode / 1000) % 100;
        walls = (cellCode / 100000) % 100;
        conveyor = cellCode / 10000000;
    }
    // The top row is fed from above unless a portal feeds it.
    if (row == 0 && portalAbove == 0 && portalBelow == 0) isSource = true;

    initialId = pieceCode % 1000;
    // Four base-3 digits of overlay layers; a negative code has none.
    const int layers = std::max(0, (pieceCode / 1000) % 100);
    // 32 = 27 + 3 + 2 gives one lock, no oil, one cover and two jelly layers. The two decimal
    // digits reach 99, so the lock digit can be 3.
    lockLayers = layers / 27;
    oilLayers = (layers % 27) / 9;
    coverLayers = (layers % 9) / 3;
    jellyLayers = layers % 3;
    pieceValue = (pieceCode / 100000) % 100;
    bearSize = (pieceCode / 10000000) % 10;
    bearOrientation = (pieceCode / 100000000) % 10;
    hasFootCloth = pieceCode > 999999999;
}

bool Cell::isNeighbor(const Cell* other) const {
    if (!other) return false;
    return std::abs(row - other->row) + std::abs(col - other->col) == 1;
}

void Cell::propagateToNeighbors() {
    for (Cell* next : {up, left, down, right})
        if (next) next->onNeighborCandyExplosion(initialId);
}

bool Cell::onCandyExplosion(ExplosionReason reason) {
    // Cover layers are not counted here, so a cell with nothing but cover takes no hit.
    if ((lockLayers <= 0 && oilLayers <= 0 && jellyLayers <= 0) || overlays.empty()) return false;
    CandySprite* top = overlays[overlays.count() - 1];
    // Read before the hit: a two-layer overlay turns into one layer as it is hit.
    const int id = top->type;
    auto lose = [](Tracked<int>& layers) { layers = std::max(0, layers - 1); };
    if (id == Lock1 || id == Lock2)
        lose(lockLayers);
    else if (id == Oil1 || id == Oil2)
        lose(oilLayers);
    else if (id == Jelly1 || id == Jelly2)
        lose(jellyLayers);
    if (!top->explode(reason, Empty)) return false;
    // A one-layer overlay is used up and uncovers the one beneath it; a two-layer one stays in the
    // list for another hit.
    if (id == Jelly1 || id == Lock1 || id == Oil1) overlays.removeLast();
    return true;
}

void Cell::onNeighborCandyExplosion(int fromId) {
    CandySprite* piece = candy;
    if (!piece || !piece->cell || piece->leaving) return;
    // The flag set below makes a second exploding neighbour stop here, so the piece is not hit
    // twice.
    if (piece->getPropagating()) return;
    Cell* at = piece->cell;
    if (at->lockLayers > 0) return;
    if (piece->isExplodableByNeighbor()) {
        piece->setPropagating(true);
        // Oil takes the hit first, then the piece's cover; the piece itself explodes when it has
        // neither.
        if (at->oilLayers > 0)
            at->onCandyExplosion(ByNeighbor);
        else if (piece->coverCount > 0)
            piece->explodeFixtureCandy();
        else
            piece->explode(ByNeighbor, static_cast<CandyAndTargetID>(fromId));
    } else if (at->oilLayers > 0) {
        // Oil is eaten by an adjacent match whatever piece it covers.
        piece->setPropagating(true);
        at->onCandyExplosion(ByNeighbor);
    }
}
