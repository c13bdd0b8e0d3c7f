/*
 * Builds the playing field of one level and answers questions about its grid, such as which cell
 * lies under a point. initWithLevel() works in a fixed order, because later steps read what
 * earlier ones wrote: sizes and layers, cell links, portal pairs, cell centres, decoration, then
 * the first pieces. Cells, pieces and marks share one numbering through gridIndex(); row 0 is the
 * top row, so y falls as the row number grows. Sprites made on the way are recorded in `adopted_`
 * and released with the board, while the Cell objects are borrowed from the level. Touch handling
 * starts once the scene's transition has finished.
 */
#include "game/board/Board.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/Sprite.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/board/BorderCell.h"
#include "game/board/CandyList.h"
#include "game/board/CandySource.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/CakeSprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/ui/TargetStartDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

Board* Board::_instance = nullptr;

namespace {

// Piece scale by the number of columns and of rows (index 0 unused).
constexpr float kScaleByColumns[kMaxCols + 1] = {0,     3.5f, 3.4f, 1.45f, 1.4f,
                                                 1.35f, 1.3f, 1.2f, 1.1f,  1.0f};
constexpr float kScaleByRows[kMaxRows + 1] = {0,    3.5f, 3.4f, 1.45f, 1.4f, 1.35f,
                                              1.3f, 1.2f, 1.1f, 1.0f,  1.15f};
constexpr float kBaseScale = 0.4f;

// The cells are laid out around the content node's origin, so this point is the middle of the
// board whatever its size.
constexpr engine::Vec2 kBoardPosition{240, 450};
// Touches wait this long after set-up, whatever the goal dialog does.
constexpr float kSetUpBusyTime = 1.5f;
// The goal intro stands over the game scene's dialogs' level.
constexpr int kZGoalIntro = 25;

constexpr const char* kCellPictures[] = {"images/plist/tex_map/map_cell_1.png",
                                         "images/plist/tex_map/map_cell_2.png"};

constexpr AnimationSpriteType kDropExitMarker = 1;
constexpr AnimationSpriteType kPortalMouth = 6;
constexpr float kPortalMouthOffset = 0.4f;  // cell heights from the centre
constexpr float kPortalMouthWidth = 0.65f;

constexpr float kOverlayWidth = 0.95f;  // oil and lock overlays, of the piece scale

// Bear rotation by orientation 1–4 (index 0 unused).
constexpr float kBearRotation[] = {0, 90, -90, 0, 180};

struct ConveyorMark {
    const char* picture;
    float rotation;
    bool mirrored;
};
constexpr const char* kRoadAngle = "images/plist/tex_map/map_road_angle.png";
constexpr const char* kRoadBar = "images/plist/tex_map/map_road_bar.png";
// Index = conveyor code 1–12 (0 unused).
constexpr ConveyorMark kConveyorMarks[] = {
    {nullptr, 0, false},     {kRoadAngle, 180, false}, {kRoadAngle, 270, false},
    {kRoadAngle, 0, false},  {kRoadAngle, 90, false},  {kRoadAngle, 90, true},
    {kRoadAngle, 180, true}, {kRoadAngle, 270, true},  {kRoadAngle, 0, true},
    {kRoadBar, 0, false},    {kRoadBar, 90, false},    {kRoadBar, 270, false},
    {kRoadBar, 180, false},
};
// Counts the unused entry 0 as well, so it is 13 and a valid code satisfies 0 < code <
// kConveyorCodes.
constexpr int kConveyorCodes = sizeof(kConveyorMarks) / sizeof(*kConveyorMarks);

constexpr const char* kWallAcross = "images/plist/tex_map/map_bar_d1.png";  // top and bottom
constexpr const char* kWallAlong = "images/plist/tex_map/map_bar_d0.png";   // left and right
constexpr float kWallScale = 0.9f;

// Sides of a wall mask (1 right, 2 top, 4 left, 8 bottom). The single sides and
// the pairs 3, 5, 6, 9, 10 and 12 are the masks levels use; any other value
// keeps only what these tests find in it (7 gives right and top).
struct WallSides {
    bool right, top, left, bottom;
};
// Right and top are bit tests, left and bottom compare the whole mask. Mask 5 gives right and
// left, mask 10 top and bottom, mask 12 left and bottom.
constexpr WallSides wallSidesOf(int mask) {
    return {(mask & 1) != 0, (mask & 2) != 0, mask == 4 || mask == 5 || mask == 6 || mask == 12,
            mask == 8 || mask == 9 || mask == 10 || mask == 12};
}

// 0 stands for "matches nothing": no piece, or a piece whose type takes no part in matches. Two
// results of 0 are therefore not a match, and callers must test for 0 before comparing.
int matchColorOf(const CandySprite* piece) {
    return piece && isMatchableId(piece->type) ? colorOf(piece->type) : 0;
}

// Colour 1 becomes 1, colour 3 becomes 4, colour 6 becomes 32. Anything outside 1–6 gives 0, so
// "no colour" can be OR-ed into a mask without effect.
constexpr int colorBit(int c) {
    return c >= 1 && c <= 6 ? 1 << (c - 1) : 0;
}

engine::Node* newLayer(engine::Node* parent, int z) {
    engine::Node* layer = engine::Node::create();
    parent->addChild(layer, z);
    return layer;
}

// Each axis is stretched on its own, so the picture fills the cell even when its proportions
// differ. A node without a size keeps its scale, which avoids a division by zero.
void scaleToCell(engine::Node* node, engine::Size cell) {
    const engine::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0)
        node->setScale(cell.width / size.width, cell.height / size.height);
}

}  // namespace

Board* Board::create() {
    auto* board = new Board();
    // The qualified name calls the engine layer's own init() and no override. The board has no
    // level or grid until initWithLevel() has succeeded.
    board->engine::Layer::init();
    board->autorelease();
    return board;
}

Board::Board() {
    _instance = this;
}

// Sources, cakes and pending lists are plain objects and are deleted; pieces are
// reference-counted, so the board only gives up its own reference to each.
Board::~Board() {
    for (CandySource* source : sources) delete source;
    for (CakeSprite* cake : cakes) delete cake;
    clearPendingLists();
    for (CandySprite* piece : adopted_) piece->release();
    // A newer board may have registered itself before this one dies; clearing without the test
    // would wipe out the newer board's pointer.
    if (_instance == this) _instance = nullptr;
}

// The tighter of the two dimensions decides. For 7 rows and 5 columns the factors are 1.2 and
// 1.35, so the scale is 0.4 x 1.2 = 0.48. A size outside the tables gives 0, which initWithLevel()
// takes as unplayable.
float Board::pieceScaleFor(int rows, int cols) {
    if (rows < 1 || rows > kMaxRows || cols < 1 || cols > kMaxCols) return 0;
    return kBaseScale * std::min(kScaleByColumns[cols], kScaleByRows[rows]);
}

// ---- set-up ----

bool Board::initWithLevel(Level* playing) {
    // The null test must come first, since the size is read through the pointer. On failure
    // nothing has been changed yet.
    if (!playing || pieceScaleFor(playing->height, playing->width) == 0) {
        engine::Log::error("Board: level without a playable size");
        return false;
    }
    level = playing;
    emptyPlanKnown_ = false;  // a new board of cells
    rows = level->height;
    cols = level->width;
    setPosition(kBoardPosition);
    spawnManager = SpawnManager::getInstance();

    pieceScale = pieceScaleFor(rows, cols);
    cellSize = {kPictureSize * pieceScale, kPictureSize * pieceScale};
    // `originX` and `originY` are the centre of cell (0, 0), not a corner. With 9 columns originX
    // is -4 cell widths, which puts column 4 at x = 0; with 8 rows originY is 3.5 cell heights.
    originX = -(cols - 1) * cellSize.width / 2;
    originY = (rows - 1) * cellSize.height / 2;

    contentNode = engine::Node::create();
    addChild(contentNode);
    outlineLayer = newLayer(contentNode, kZOutline);
    cellLayer = newLayer(contentNode, kZCells);
    markLayer = newLayer(contentNode, kZMarks);
    clothLayer = newLayer(contentNode, kZCloth);
    bearLayer = newLayer(contentNode, kZBears);
    jellyLayer = newLayer(contentNode, kZJelly);
    effectLayer = newLayer(contentNode, kZEffects);
    pieceHolder = newLayer(contentNode, kZPieces);
    // The cell layer serves as the clipping shape. decorateCell() puts a background there for
    // playable cells only, so pieces are seen over those cells and not over holes or beyond the
    // rim.
    candyLayer = engine::ClippingNode::create(cellLayer);
    pieceHolder->addChild(candyLayer);
    oilLayer = newLayer(contentNode, kZOil);
    lockLayer = newLayer(contentNode, kZLocks);
    flyLayer = newLayer(contentNode, kZTop);
    topEffects = newEffectClip(flyLayer);
    brightEffects = newEffectClip(effectLayer);
    maskLayer = newLayer(contentNode, kZMask);
    scoreLayer = newLayer(contentNode, kZScores);

    // Copies the whole maximum grid, not just the level's part. Entries beyond `rows` and `cols`
    // may be null, so loops over the board stay inside those two limits.
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) cellGrid[gridIndex(r, c)] = level->cellAt(r, c);
    std::fill(std::begin(pieceGrid), std::end(pieceGrid), nullptr);

    // Neighbours and spawners, row by row.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell* cell = cellAt(r, c);
            // Links are null at the rim, but a hole inside the board is still linked; whoever
            // follows one has to test isHole.
            cell->up = r > 0 ? cellAt(r - 1, c) : nullptr;
            cell->upLeft = r > 0 && c > 0 ? cellAt(r - 1, c - 1) : nullptr;
            cell->upRight = r > 0 && c + 1 < cols ? cellAt(r - 1, c + 1) : nullptr;
            cell->left = c > 0 ? cellAt(r, c - 1) : nullptr;
            cell->right = c + 1 < cols ? cellAt(r, c + 1) : nullptr;
            cell->down = r + 1 < rows ? cellAt(r + 1, c) : nullptr;
            if (cell->isSource) {
                // `sources` owns the new object and the destructor deletes it through that list;
                // cell->source only points at it. The cell's centre is written further down, so it
                // can't be relied on in initWithCell().
                auto* source = new CandySource();
                source->initWithCell(cell, this, level);
                cell->source = source;
                sources.add(source);
            }
        }
    }

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Cell* cell = cellAt(r, c);
            if (!cell->isHole && cell->portalKey() > 0) cell->portalPartner = getHolePair(r, c);
        }

    // Cell centres, and each column's playable cells from the bottom up.
    for (int c = 0; c < cols; ++c) {
        // Holes are skipped, so ranks have no gaps. In a column of 5 rows with a hole in row 3,
        // row 4 gets rank 0, row 2 rank 1, row 1 rank 2 and row 0 rank 3, and the count is 4.
        // Entries of columnCells from the count upwards are not written here and must not be read.
        columnCellCount[c] = 0;
        for (int r = rows - 1; r >= 0; --r) {
            Cell* cell = cellAt(r, c);
            const engine::Vec2 centre = cellCenter(r, c);
            cell->x = centre.x;
            cell->y = centre.y;
            if (cell->isHole) continue;
            const int rank = columnCellCount[c]++;
            columnCells[rank][c] = cell;
            cell->bottomIndex = rank;
            cell->colIndex = c;
        }
    }

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!cellAt(r, c)->isHole) decorateCell(cellAt(r, c));

    phase = kPhaseSetUp;
    lastGroupSize = 0;
    turnScore = 0;
    clearPendingLists();
    dropItemsOnBoard = 0;
    lowMovesWarned = false;

    initFill();
    composeConveyorList();

    // The callback opens the board for play: it runs once the goal intro closes, long after this
    // method has returned.
    showGameStartAnimation([this] {
        showStartBurst();
        putTutorialMaskUp();
        phase = kPhaseWaiting;
    });

    // The maximum keeps a longer wait that is already running.
    busyTime = std::max(busyTime, kSetUpBusyTime);
    spawnManager->rePrepareResources();
    spawnManager->prepareBoardEffects();
    // Holds the board until the intro's callback sets kPhaseWaiting. A callback that ran inside
    // showGameStartAnimation() would have its phase overwritten here.
    phase = kPhaseBlocked;
    boardActive = true;
    setUp = true;
    return true;
}

void Board::decorateCell(Cell* cell) {
    const int r = cell->row, c = cell->col;
    const float w = cellSize.width, h = cellSize.height, s = pieceScale;
    const engine::Vec2 centre{cell->x, cell->y};

    // Row plus column, modulo 2, gives a chequered floor: (0, 0) takes the first picture, (0, 1)
    // and (1, 0) the second.
    engine::Sprite* background =
        engine::Sprite::createWithSpriteFrameName(kCellPictures[(r + c) % 2]);
    background->setPosition(centre);
    background->setOpacity(255);
    scaleToCell(background, cellSize);
    cellLayer->addChild(background);

    if (cell->isDropExit) {
        if (engine::Node* marker = spawnManager->createAnimationSprite(kDropExitMarker)) {
            marker->setPosition(centre.x, centre.y - h / 2);
            marker->setScale(s);
            markLayer->addChild(marker);
        }
    }

    // One mouth is drawn per cell, and portalBelow wins when both keys are set: 0.4 of a cell
    // under the centre for portalBelow, the same distance above it otherwise. A foot cloth is laid
    // only in a cell without a portal.
    if (cell->portalBelow > 0 || cell->portalAbove > 0) {
        if (engine::Node* mouth = spawnManager->createAnimationSprite(kPortalMouth)) {
            const float dy = (cell->portalBelow > 0 ? -1 : 1) * kPortalMouthOffset * h;
            mouth->setPosition(centre.x, centre.y + dy);
            mouth->setScale(kPortalMouthWidth * s, s);
            markLayer->addChild(mouth);
        }
    } else if (cell->hasFootCloth) {
        CandySprite* cloth = spawnManager->spawnCandySprite(FootCloth, this, 0);
        cloth->setPosition(centre);
        cloth->setScale(s);
        cloth->cell = cell;
        clothLayer->addChild(cloth);
        adoptPiece(cloth);
    }

    placeBear(cell);

    struct Overlay {
        int layers;
        int firstId;  // identifier of one layer
        int maxLayers;
        float scaleX;
        engine::Node* layer;
    };
    // Jelly under oil under lock: each is pushed on top of the cell's stack.
    const Overlay overlays[] = {
        {cell->jellyLayers, Jelly1, 2, 1, jellyLayer},
        {cell->oilLayers, Oil1, 2, kOverlayWidth, oilLayer},
        // A third lock layer has no picture of its own; it shows as two.
        {cell->lockLayers, Lock1, 2, kOverlayWidth, lockLayer},
    };
    for (const Overlay& o : overlays) {
        if (o.layers <= 0) continue;
        // The layer count picks the identifier: two oil layers give Oil1 + 2 - 1, the one after
        // Oil1. Three lock layers are cut to two first and give Lock1 + 1. The count stored in the
        // cell stays as it was.
        const int id = o.firstId + std::min(o.layers, o.maxLayers) - 1;
        CandySprite* overlay =
            spawnManager->spawnCandySprite(static_cast<CandyAndTargetID>(id), this, 0);
        overlay->setPosition(centre);
        overlay->setScale(o.scaleX * s, s);
        overlay->cell = cell;
        o.layer->addChild(overlay);
        cell->overlays.add(overlay);
        adoptPiece(overlay);
    }

    if (cell->tutorialShown) hasTutorial = true;

    // A code outside the table draws no road, and the cell's entry in `beltMarks` is left alone.
    if (cell->conveyor > 0 && cell->conveyor < kConveyorCodes) {
        const ConveyorMark& mark = kConveyorMarks[cell->conveyor];
        engine::Sprite* road = engine::Sprite::createWithSpriteFrameName(mark.picture);
        road->setPosition(centre);
        road->setRotation(mark.rotation);
        road->setFlippedX(mark.mirrored);
        scaleToCell(road, cellSize);
        markLayer->addChild(road);
        beltMarks[gridIndex(r, c)] = road;
    }

    // A wall is noted on both cells that share the edge, so either cell's flags can be asked
    // without looking at the other. At the rim there is no second cell, hence the null tests.
    const WallSides sides = wallSidesOf(cell->walls);
    if (sides.right) {
        cell->wallRight = true;
        if (cell->right) cell->right->wallLeft = true;
    }
    if (sides.top) {
        cell->wallTop = true;
        if (cell->up) cell->up->wallBottom = true;
    }
    if (sides.left) {
        cell->wallLeft = true;
        if (cell->left) cell->left->wallRight = true;
    }
    if (sides.bottom) {
        cell->wallBottom = true;
        if (cell->down) cell->down->wallTop = true;
    }
    struct Bar {
        bool on;
        const char* picture;
        float dx, dy;  // in cells from the centre
    };
    const Bar bars[] = {
        {cell->wallTop, kWallAcross, 0, 0.5f},
        {cell->wallRight, kWallAlong, 0.5f, 0},
        {cell->wallLeft, kWallAlong, -0.5f, 0},
        {cell->wallBottom, kWallAcross, 0, -0.5f},
    };
    for (const Bar& bar : bars) {
        if (!bar.on) continue;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(bar.picture);
        sprite->setPosition(centre.x + bar.dx * w, centre.y + bar.dy * h);
        sprite->setScale(kWallScale * s);
        flyLayer->addChild(sprite);
    }
}

// Puts one bear over a rectangle whose top left corner is `cell`. This relies on decorateCell()
// being called row by row, so that the corner comes up before the cells it covers. `bearMarks_`
// then makes the call for each covered cell return at once; without it their copied orientation
// would ask for further bears.
void Board::placeBear(Cell* cell) {
    const int o = cell->bearOrientation;
    if (o == 0 || bearMarks_[gridIndex(cell->row, cell->col)]) return;
    const int n = cell->bearSize;
    if (o < 1 || o > 4 || n < 1) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "Board: level %d cell (%d, %d) asks for a bear of orientation %d "
                            "and size %d; no such bear",
                            level->number, cell->row, cell->col, o, n);
        return;
    }
    // Orientations 1 and 2 lie across, n rows by 2n columns; 3 and 4 stand upright, 2n rows by n
    // columns.
    const int coveredRows = o <= 2 ? n : 2 * n;
    const int coveredCols = o <= 2 ? 2 * n : n;
    // The four bear identifiers follow directly after Rainbow. The cast is unchecked, so it
    // depends on the spawn manager returning a BearCandySprite for them.
    auto* bear = static_cast<BearCandySprite*>(
        spawnManager->spawnCandySprite(static_cast<CandyAndTargetID>(Rainbow + o), this, 0));
    bear->orientation = o;
    bear->setRotation(kBearRotation[o]);
    // The middle of the full rectangle: size 1 and orientation 1 in column 3 cover columns 3 and
    // 4, so the centre is at 3 + (2 - 1) / 2 = 3.5. Dividing by 2.f matters, as an integer
    // division would lose the half.
    bear->setPosition(originX + (cell->col + (coveredCols - 1) / 2.f) * cellSize.width,
                      originY - (cell->row + (coveredRows - 1) / 2.f) * cellSize.height);
    // A bear of size 3 is drawn at the plain piece scale, smaller and larger ones in proportion.
    bear->setScale(n * pieceScale / 3);
    bearLayer->addChild(bear);
    bears.add(bear);
    adoptPiece(bear);
    // Only the part of the rectangle inside the board is covered.
    for (int r = cell->row; r < std::min(rows, cell->row + coveredRows); ++r)
        for (int c = cell->col; c < std::min(cols, cell->col + coveredCols); ++c) {
            Cell* covered = cellAt(r, c);
            bear->coveredCells.add(covered);
            covered->bearOrientation = o;
            bearMarks_[gridIndex(r, c)] = true;
        }
}

// Places the first pieces from the top left, row by row. That order is what lets the colour check
// look only up and left: the cells to the right and below are still empty and will do their own
// check.
void Board::initFill() {
    setBorders();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Cell* cell = cellAt(r, c);
            if (cell->isHole) continue;
            int id = cell->initialId;
            // This code leaves the cell without a piece, unlike Empty further down, which asks for
            // a random colour.
            if (id == kNoPieceCode) continue;

            // Colours that would complete a run of three above or to the left,
            // or a square with the three pieces up and left.
            auto shared = [this](int r1, int c1, int r2, int c2) {
                // Only the second position needs a test: in the run checks it is the farther one,
                // and the square check is made only when a row above and a column to the left
                // exist.
                if (r2 < 0 || c2 < 0) return 0;
                const int k = matchColorOf(pieceAt(r1, c1));
                return k != 0 && k == matchColorOf(pieceAt(r2, c2)) ? k : 0;
            };
            const int a = shared(r - 1, c, r - 2, c);
            const int b = shared(r, c - 1, r, c - 2);
            int square = 0;
            if (r > 0 && c > 0) {
                const int k = shared(r - 1, c, r, c - 1);
                if (k != 0 && k == matchColorOf(pieceAt(r - 1, c - 1))) square = k;
            }
            // With two pieces of colour 3 above and two of colour 5 to the left, the mask is 4 |
            // 16 = 20, and the generator is asked to avoid both.
            const int avoid = colorBit(a) | colorBit(b) | colorBit(square);

            // A piece with a group but no colour keeps its group and has a generated colour added
            // to the identifier. One whose colour the level fixes is placed as it is, even where
            // it completes a run.
            const bool keepsGroup = inRange(id, 11, 26) || inRange(id, 31, 36) ||
                                    inRange(id, 41, 46) || inRange(id, 51, 56) ||
                                    inRange(id, 61, 66);
            if (id == Empty)
                id = level->generateNewColorAvoiding(avoid);
            else if (keepsGroup && colorOf(id) == 0)
                id += level->generateNewColorAvoiding(avoid);

            CandySprite* piece =
                addNewCandy(r, c, static_cast<CandyAndTargetID>(id), cell->pieceValue);
            if (isDropId(id)) level->decDropped(static_cast<CandyAndTargetID>(id));

            const int n = cell->coverLayers;
            if (n > 0) {
                // One layer gives MoveOil1 itself, two the identifier after it. Unlike jelly, oil
                // and lock, which belong to the cell, this cover is a child of the piece: it
                // travels with it, takes on its scale and is placed in the piece's own
                // coordinates, at half its size.
                CandySprite* cover = spawnManager->spawnCandySprite(
                    static_cast<CandyAndTargetID>(MoveOil1 - 1 + n), this, 0);
                const engine::Size size = piece->getContentSize();
                cover->setPosition(size.width / 2, size.height / 2);
                piece->addChild(cover);
                cover->host = piece;
                piece->coverCount = n;
                piece->cover = cover;
                adoptPiece(cover);
            }
        }
    }
    initCakes();
    addBonusBoosterItem();
}

void Board::setBorders() {
    // The outline is only ever seen: fast-forward play draws nothing.
    if (engine::Director::getInstance().isFastForward()) return;
    // Everything beyond the rim counts as a hole, so cells at the edge of the board get their
    // outline by the same rule as cells beside a gap.
    auto hole = [this](int r, int c) {
        if (r < 0 || c < 0 || r >= rows || c >= cols) return true;
        const Cell* cell = cellGrid[gridIndex(r, c)];
        return !cell || cell->isHole;
    };
    // One unit more than the cell on each axis, so neighbouring outline pictures overlap slightly
    // and leave no seam.
    const engine::Vec2 scale{(cellSize.width + 1) / BorderCell::kArtWidth,
                             (cellSize.height + 1) / BorderCell::kArtHeight};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (hole(r, c)) continue;
            BorderCell::Neighbors around;
            around.top = hole(r - 1, c);
            around.right = hole(r, c + 1);
            around.bottom = hole(r + 1, c);
            around.left = hole(r, c - 1);
            around.topLeft = hole(r - 1, c - 1);
            around.topRight = hole(r - 1, c + 1);
            around.bottomRight = hole(r + 1, c + 1);
            around.bottomLeft = hole(r + 1, c - 1);
            BorderCell* border = BorderCell::create(around);
            border->setPosition(cellCenter(r, c));
            border->setScale(scale.x, scale.y);
            outlineLayer->addChild(border);
        }
    }
}

// Returns the first other cell with the same key, searching row by row. Two cells sharing a key
// find each other; if three shared one, the second and third would both get the first. Null when
// the key is 0 or nobody else has it.
Cell* Board::getHolePair(int row, int col) {
    const int key = cellAt(row, col)->portalKey();
    if (key <= 0) return nullptr;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r != row || c != col) && cellAt(r, c)->portalKey() == key) return cellAt(r, c);
    return nullptr;
}

// Puts a new piece on a cell and records it in both cell->candy and `pieceGrid`, which must agree.
// A piece already there is overwritten in both places but not removed from the layer, so the cell
// should be empty beforehand. `value` is used only as a time bomb's time or a magic pot's count.
CandySprite* Board::addNewCandy(int row, int col, CandyAndTargetID id, int value) {
    if (row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
    CandySprite* piece = spawnManager->spawnCandySprite(id, this, 0);
    Cell* cell = cellAt(row, col);
    piece->setPosition(cell->x, cell->y);
    piece->setScale(pieceScale);
    piece->cell = cell;
    cell->candy = piece;
    addChildCandy(piece);
    pieceGrid[gridIndex(row, col)] = piece;
    adoptPiece(piece);
    if (isTimebombId(id)) static_cast<TimebombCandySprite*>(piece)->setTime(value);
    if (id == MagicPot) static_cast<MagicPotCandySprite*>(piece)->setCount(value);
    return piece;
}

void Board::addChildCandy(CandySprite* piece) {
    candyLayer->addChild(piece);
}

// Takes over one reference without adding its own; the destructor releases once per entry.
// Adopting the same piece twice would therefore release it twice.
void Board::adoptPiece(CandySprite* piece) {
    adopted_.push_back(piece);
}

// ---- grid queries ----

engine::Vec2 Board::cellCenter(int row, int col) const {
    return {originX + col * cellSize.width, originY - row * cellSize.height};
}

// The point is in the content node's coordinates. `pos` is written only on success and may be null
// when the yes or no is enough. The size test avoids a division by zero before the board is set
// up, and the negated comparison also turns away NaN.
bool Board::getInBoardPos(engine::Vec2 point, IntVec2* pos) const {
    if (cellSize.width <= 0 || cellSize.height <= 0) return false;
    const float fr = std::trunc((originY - point.y) / cellSize.height + 0.5f);
    const float fc = std::trunc((point.x - originX) / cellSize.width + 0.5f);
    // Compared as floats first: a far-off point must not overflow the int.
    if (!(fr >= 0 && fr < rows && fc >= 0 && fc < cols)) return false;
    if (pos) *pos = {static_cast<int>(fr), static_cast<int>(fc)};
    return true;
}

// Null for a hole too, so a caller that gets a cell can take it as playable.
Cell* Board::getTouchCell(float x, float y) const {
    IntVec2 pos;
    if (!getInBoardPos({x, y}, &pos)) return nullptr;
    Cell* cell = cellAt(pos.row, pos.col);
    return cell && !cell->isHole ? cell : nullptr;
}

// `out` is filled in even when the neighbour lies off the board; only the return value tells
// whether it may be used as an index. NoDirection yields the position itself.
bool Board::getNeighborPos(IntVec2 pos, Direction dir, IntVec2* out) const {
    IntVec2 next = pos;
    switch (dir) {
        case Up:
            --next.row;
            break;
        case Left:
            --next.col;
            break;
        case Down:
            ++next.row;
            break;
        case Right:
            ++next.col;
            break;
        default:
            break;
    }
    if (out) *out = next;
    return next.row >= 0 && next.row < rows && next.col >= 0 && next.col < cols;
}

// A drag of (3.9, 3.2) truncates to (3, 3) and so counts as vertical, here Up because y grows
// upwards. A drag of (0.5, 0) has no whole part on either axis and no y, and gives NoDirection.
Direction Board::getDirection(engine::Vec2 drag) {
    // Integer parts decide, so a drag of equal parts counts as vertical.
    const float ix = std::trunc(drag.x), iy = std::trunc(drag.y);
    if (std::fabs(iy) < std::fabs(ix)) {
        if (drag.x > 0) return Right;
        if (drag.x < 0) return Left;
        return NoDirection;
    }
    if (drag.y > 0) return Up;
    if (drag.y < 0) return Down;
    return NoDirection;
}

// The busiest piece speaks for the board: the result is the highest state found, and 0 when there
// are no pieces.
int Board::getWholeCandyState() const {
    int highest = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const CandySprite* piece = pieceGrid[gridIndex(r, c)])
                highest = std::max(highest, piece->state.get());
    return highest;
}

bool Board::isSettled() const {
    if (!pendingLists.empty()) return false;
    // No piece in a state above idle: getWholeCandyState() == 0, without
    // walking on past the first.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const CandySprite* piece = pieceGrid[gridIndex(r, c)])
                if (piece->state > 0) return false;
    return true;
}

bool Board::bExistDropItem() const {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const CandySprite* piece = pieceGrid[gridIndex(r, c)])
                if (isDropId(piece->type)) return true;
    // Pieces still waiting in a source's reserve count as well, so the answer can be true with
    // none on the grid.
    for (const CandySource* source : sources)
        for (const CandySprite* piece : source->reserve)
            if (piece && isDropId(piece->type)) return true;
    return false;
}

// The lists are owned here. Emptying the container after the deletes leaves no dangling pointers,
// so a second call, as from the destructor, does nothing.
void Board::clearPendingLists() {
    for (CandyList* list : pendingLists) delete list;
    pendingLists.clear();
}

// ---- engine call-backs ----

void Board::showGameStartAnimation(std::function<void()> closed) {
    GamePlayScene* scene = GamePlayScene::getInstance();
    if (!scene || !level) {
        // Deferred by a timer even with no delay: initWithLevel() still has to set kPhaseBlocked
        // after this call, and a direct closed() would have its kPhaseWaiting overwritten.
        scheduleOnce([closed](float) { closed(); }, 0, "Board.gameStart");
        return;
    }
    TargetStartDialog* intro = TargetStartDialog::createWithLevel(level);
    // Set before show(), so the close can't come before there is a callback to receive it.
    intro->onCloseCallback = std::move(closed);
    intro->show(scene, kZGoalIntro);
}

void Board::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The hook may run again when the scene is entered again; a listener that is still registered
    // is kept, since a second one would report each touch twice.
    if (!touchListener_ || !touchListener_->isRegistered()) {
        touchListener_ = engine::TouchListener::create();
        // Touches are passed on, so listeners behind the board receive them as well.
        touchListener_->setSwallowTouches(false);
        touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            return onTouchBegan(t);
        };
        touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            onTouchMoved(t);
        };
        touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            onTouchEnded(t);
        };
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            touchListener_.get(), this);
    }
    scheduleUpdate();
}
