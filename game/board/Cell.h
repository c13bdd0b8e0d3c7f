#pragma once

#include "game/board/List.h"
#include "game/board/Tracked.h"
#include "game/pieces/ExplosionTypes.h"

class CandySource;
class CandySprite;

// One board position of a level: its kind (hole, spawner, drop exit), overlay
// layers, walls, portals and conveyor code as decoded from the level file, its
// neighbour links and the piece standing on it. The level owns its 90 cells;
// the board links and decorates them.
class Cell {
public:
    static constexpr int kOverlayRoom = 5;

    Cell() { init(); }
    virtual ~Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    int row = -1, col = -1;
    int bottomIndex = 0;
    int colIndex = 0;
    bool isHole = false;
    bool holeFallsThrough = true;
    bool isDropExit = false;
    // Counted (Tracked.h): the frame step reads them.
    Tracked<int> jellyLayers, oilLayers, coverLayers, lockLayers;
    Tracked<bool> hasFootCloth;
    int portalBelow = 0;
    int portalAbove = 0;
    int initialId = 0;
    int pieceValue = 0;
    int bearSize = 0;
    int bearOrientation = 0;
    int walls = 0;
    int conveyor = 0;
    Cell* up = nullptr;
    Cell* left = nullptr;
    Cell* right = nullptr;
    Cell* down = nullptr;
    Cell* upLeft = nullptr;
    Cell* upRight = nullptr;
    Tracked<CandySprite*> candy;
    Cell* portalPartner = nullptr;
    bool wallRight = false, wallLeft = false, wallTop = false, wallBottom = false;
    float x = 0, y = 0;
    Tracked<bool> propagating;
    List<CandySprite*> overlays{kOverlayRoom};
    CandySprite* candyBeforeMove = nullptr;
    bool isSource = false;
    CandySource* source = nullptr;
    bool flyTarget = false;
    bool tutorialShown = false;
    bool tutorialPointer = false;

    // Back to an undecoded cell: position −1, no links, empty overlays.
    void init();
    // Decodes the level file's cell code and piece code for this position.
    void initWithValue(int row, int col, int cellCode, int pieceCode);

    bool isNeighbor(const Cell* other) const;
    // The portal key the cell pairs by: the larger of its two keys.
    int portalKey() const { return portalAbove > portalBelow ? portalAbove : portalBelow; }
    // Lock or oil keeps the cell's piece in place.
    bool isPieceHeld() const { return lockLayers > 0 || oilLayers > 0; }
    // A belt runs through the cell.
    bool isConveyorCell() const { return conveyor > 0; }

    // Hits the top overlay (lock, oil or jelly): its layer count drops and the
    // overlay is asked; true when it took the hit.
    bool onCandyExplosion(ExplosionReason reason);
    // Passes a hit from this cell's explosion on to up, left, down and right.
    void propagateToNeighbors();
    // A match exploded next to this cell (`fromId` is that cell's level
    // identifier): a blocker here is hit, oil here is eaten, a lock holds.
    // Each piece takes one such hit between two drops.
    virtual void onNeighborCandyExplosion(int fromId);
    void resetForMove() { candyBeforeMove = candy; }
    bool getPropagating() const { return propagating; }
    void setPropagating(bool on) { propagating = on; }
};
