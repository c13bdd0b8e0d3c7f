/*
 * Checks what a board looks like once set-up has turned a level into cells, pieces and decoration,
 * before anything is played. Most tests write a small board as text, let BoardFixture build it,
 * and read the result back from the cells, the layers' children or the text form. The order runs
 * from geometry through layers, links, spawners and portals to decoration, and ends with the first
 * fill and the borders. Random fills are seeded before the fixture is built, because the pieces
 * are chosen during set-up.
 */
#include "game/board/Board.h"

#include "engine/base/Log.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/Sprite.h"
#include "game/board/BorderCell.h"
#include "game/board/CandySource.h"
#include "game/board/Cell.h"
#include "game/level/LevelManager.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/ColorCandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using game_test::BoardFixture;

// Sprites answer with their picture. Other nodes answer with their name, which for a built layout
// is its file, so both kinds can be compared in one list.
std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getPictureName() : node->getName();
}

// Builds a board text with the same token in each cell: filled(2, 3, "R") gives two lines of "R R
// R". The space goes before each token but the first, so no line ends in one.
std::string filled(int rows, int cols, const char* token) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) text += std::string(c ? " " : "") + token;
        text += "\n";
    }
    return text;
}

// ---- geometry ----

struct ScaleCase {
    int rows, cols;
    float scale;
};

class PieceScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PieceScaleTest, FromTheTables) {
    const ScaleCase& c = GetParam();
    EXPECT_FLOAT_EQ(Board::pieceScaleFor(c.rows, c.cols), c.scale);
}

// The last three rows are sizes outside the tables: no rows, eleven rows, ten columns. They give 0
// instead of the nearest size, so a caller can tell that the size isn't supported.
INSTANTIATE_TEST_SUITE_P(Sizes, PieceScaleTest,
                         ::testing::Values(ScaleCase{9, 9, 0.4f}, ScaleCase{10, 9, 0.4f},
                                           ScaleCase{7, 7, 0.48f}, ScaleCase{1, 1, 1.4f},
                                           ScaleCase{2, 1, 1.36f}, ScaleCase{3, 5, 0.54f},
                                           ScaleCase{10, 3, 0.46f}, ScaleCase{8, 9, 0.4f},
                                           ScaleCase{0, 5, 0}, ScaleCase{11, 9, 0},
                                           ScaleCase{5, 10, 0}));

// Cell centres are spread evenly around the board's own position: with nine columns the first lies
// four cells to the left, at -4 x 51.2 = -204.8. Rows count downwards while y grows upwards, so
// row 0 has the positive offset and row 8 the negative one.
TEST(BoardGeometryTest, NineByNineCellsAndCentres) {
    BoardFixture f(filled(9, 9, "?"));
    Board* b = f.board;
    EXPECT_FLOAT_EQ(b->pieceScale, 0.4f);
    EXPECT_FLOAT_EQ(b->cellSize.width, 51.2f);
    EXPECT_FLOAT_EQ(b->cellSize.height, 51.2f);
    EXPECT_FLOAT_EQ(b->originX, -4 * 51.2f);
    EXPECT_FLOAT_EQ(b->originY, 4 * 51.2f);
    EXPECT_EQ(b->getPosition(), engine::Vec2(240, 450));
    const Cell* corner = b->cellAt(8, 8);
    EXPECT_FLOAT_EQ(corner->x, 4 * 51.2f);
    EXPECT_FLOAT_EQ(corner->y, -4 * 51.2f);
    EXPECT_EQ(f.piece(8, 8)->getPosition(), engine::Vec2(corner->x, corner->y));
    EXPECT_FLOAT_EQ(f.piece(8, 8)->getScale(), 0.4f);
}

// The edges are not alike. Above and to the left a point up to one and a half cells from the first
// centre still counts as row or column 0, so 1.4 passes and 1.6 fails. On the right the limit is
// half a cell: 6.4 is column 6 and 6.6 is outside.
TEST(BoardGeometryTest, PointsToCells) {
    BoardFixture f(filled(7, 7, "R"));
    const Board* b = f.board;
    const float h = b->cellSize.height, w = b->cellSize.width;
    IntVec2 pos;
    ASSERT_TRUE(b->getInBoardPos({b->originX, b->originY + 1.4f * h}, &pos));
    EXPECT_EQ(pos, (IntVec2{0, 0}));
    EXPECT_FALSE(b->getInBoardPos({b->originX, b->originY + 1.6f * h}, &pos));
    ASSERT_TRUE(b->getInBoardPos({b->originX - 1.4f * w, b->originY}, &pos));
    EXPECT_EQ(pos, (IntVec2{0, 0}));
    ASSERT_TRUE(b->getInBoardPos({b->originX + 6.4f * w, b->originY - 3.6f * h}, &pos));
    EXPECT_EQ(pos, (IntVec2{4, 6}));
    EXPECT_FALSE(b->getInBoardPos({b->originX + 6.6f * w, b->originY}, &pos));
    // Values no int can hold, and NaN, have to be refused before any conversion, because
    // converting them to an integer is undefined in C++.
    EXPECT_FALSE(b->getInBoardPos({1e30f, 0}, &pos));
    EXPECT_FALSE(b->getInBoardPos({0, -1e30f}, &pos));
    EXPECT_FALSE(b->getInBoardPos({std::nanf(""), 0}, &pos));
}

TEST(BoardGeometryTest, TouchCellIsNullOnHolesAndOutside) {
    BoardFixture f("R # B\nG P O\n");
    const Board* b = f.board;
    // The point lies inside the board, so null comes from the hole itself; the last check covers a
    // point beyond the edge.
    EXPECT_EQ(b->getTouchCell(b->cellAt(0, 1)->x, b->cellAt(0, 1)->y), nullptr);
    EXPECT_EQ(b->getTouchCell(b->cellAt(1, 1)->x, b->cellAt(1, 1)->y), b->cellAt(1, 1));
    EXPECT_EQ(b->getTouchCell(500, 0), nullptr);
}

TEST(BoardGeometryTest, NeighbourPositions) {
    BoardFixture f(filled(3, 4, "R"));
    IntVec2 out;
    EXPECT_TRUE(f.board->getNeighborPos({1, 1}, Up, &out));
    EXPECT_EQ(out, (IntVec2{0, 1}));
    EXPECT_TRUE(f.board->getNeighborPos({1, 1}, Right, &out));
    EXPECT_EQ(out, (IntVec2{1, 2}));
    EXPECT_FALSE(f.board->getNeighborPos({0, 1}, Up, &out));
    EXPECT_FALSE(f.board->getNeighborPos({2, 3}, Right, &out));
    EXPECT_FALSE(f.board->getNeighborPos({2, 0}, Down, &out));
    // NoDirection is not an error: it succeeds and gives back the position it was asked about.
    EXPECT_TRUE(f.board->getNeighborPos({2, 0}, NoDirection, &out));
    EXPECT_EQ(out, (IntVec2{2, 0}));
}

struct DirectionCase {
    float x, y;
    Direction dir;
};

class DragDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

// The two distances are compared after dropping their fractions, and a tie goes to the vertical.
// So (20.9, 20.1) compares 20 with 20 and gives Up, though x is larger.
TEST_P(DragDirectionTest, ByTheLargerIntegerPart) {
    EXPECT_EQ(Board::getDirection({GetParam().x, GetParam().y}), GetParam().dir);
}

// The sign comes from the full value, not the cut one: (0.7, 0.2) ties at 0 and still gives Up
// because 0.2 is above zero. With y exactly 0, as in (0.9, 0), the tie leaves no direction.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragDirectionTest,
    ::testing::Values(DirectionCase{30, 4, Right}, DirectionCase{-30, 29, Left},
                      DirectionCase{4, 30, Up}, DirectionCase{-4, -30, Down},
                      DirectionCase{20.9f, 20.1f, Up},  // equal integer parts: vertical
                      DirectionCase{-20.9f, -20.1f, Down}, DirectionCase{21.1f, 20.9f, Right},
                      DirectionCase{0.7f, 0.2f, Up}, DirectionCase{0, 0, NoDirection},
                      DirectionCase{0.9f, 0, NoDirection}));

// ---- layers, links, spawners, portals ----

TEST(BoardSetupTest, LayersInTheirZOrders) {
    BoardFixture f(filled(3, 3, "R"));
    Board* b = f.board;
    ASSERT_NE(b->contentNode, nullptr);
    EXPECT_EQ(b->contentNode->getParent(), b);
    EXPECT_EQ(b->contentNode->getPosition(), engine::Vec2(0, 0));
    // The numbers fix what covers what: effects under the pieces at 14, pieces at 15, oil and
    // locks above them. With the child count of 13 below, the list is also complete, so a new
    // layer needs a row here.
    const std::pair<engine::Node*, int> layers[] = {
        {b->outlineLayer, 4}, {b->cellLayer, 5},   {b->markLayer, 6},    {b->clothLayer, 9},
        {b->bearLayer, 10},   {b->jellyLayer, 11}, {b->effectLayer, 14}, {b->pieceHolder, 15},
        {b->oilLayer, 16},    {b->lockLayer, 17},  {b->flyLayer, 20},    {b->maskLayer, 21},
        {b->scoreLayer, 22},
    };
    for (auto [layer, z] : layers) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), b->contentNode);
        EXPECT_EQ(layer->getLocalZOrder(), z);
    }
    EXPECT_EQ(b->contentNode->getChildrenCount(), 13u);
    EXPECT_EQ(b->candyLayer->getParent(), b->pieceHolder);
    // Pieces are clipped by the cell backgrounds, so a piece waiting above the top row does not
    // show until it falls into a cell.
    EXPECT_EQ(b->candyLayer->getStencil(), b->cellLayer);
    EXPECT_EQ(f.piece(1, 1)->getParent(), b->candyLayer);
    EXPECT_EQ(b->cellLayer->getChildrenCount(), 9u);
    EXPECT_EQ(b->outlineLayer->getChildrenCount(), 9u);
}

TEST(BoardSetupTest, EndOfSetUpWaitsForTheGoalDialog) {
    // The third argument stops the fixture as set-up ends. The game clock reads about 1.5 s at the
    // end of the test, so no time had passed before these checks.
    BoardFixture f(filled(3, 3, "R"), {}, true);
    EXPECT_EQ(f.board->phase, kPhaseBlocked);
    EXPECT_FLOAT_EQ(f.board->busyTime, 1.5f);
    EXPECT_TRUE(f.board->boardActive);
    EXPECT_TRUE(f.board->setUp);
    EXPECT_EQ(Board::getInstance(), f.board);
    // Lower bounds, not exact counts: the pools outlive a single board, so earlier tests may have
    // left more in them.
    EXPECT_GE(SpawnManager::getInstance()->effectPoolCount(1), 150);
    EXPECT_GE(SpawnManager::getInstance()->effectPoolCount(44), 25);
    // One frame moves the phase on from blocked to waiting; the 1.5 s of busyTime then run out
    // before play begins. The tolerance of 0.02 s is a little over one frame.
    f.harness.runFrames(1);
    EXPECT_EQ(f.board->phase, kPhaseWaiting);
    EXPECT_TRUE(f.waitForPlay());
    EXPECT_NEAR(f.harness.gameSeconds(), 1.5, 0.02);
}

TEST(BoardSetupTest, NeighbourLinksStayInsideTheBoard) {
    BoardFixture f(filled(3, 4, "R"));
    const Board* b = f.board;
    const Cell* topLeft = b->cellAt(0, 0);
    EXPECT_EQ(topLeft->up, nullptr);
    EXPECT_EQ(topLeft->left, nullptr);
    EXPECT_EQ(topLeft->upLeft, nullptr);
    EXPECT_EQ(topLeft->right, b->cellAt(0, 1));
    EXPECT_EQ(topLeft->down, b->cellAt(1, 0));
    // The last column of the second row: its upper left neighbour exists, while the links that
    // would leave the level on the right are null.
    const Cell* mid = b->cellAt(1, 3);
    EXPECT_EQ(mid->right, nullptr);
    EXPECT_EQ(mid->upLeft, b->cellAt(0, 2));
    EXPECT_EQ(mid->upRight, nullptr);
    EXPECT_EQ(b->cellAt(2, 1)->down, nullptr);
    // Cells outside the level's size are never linked.
    EXPECT_EQ(b->cellAt(0, 3)->right, nullptr);
    // The grid is larger than the level, so this cell exists as an object. Its link must be null
    // even though the cell above it is part of the level.
    EXPECT_EQ(b->cellAt(3, 0)->up, nullptr);
}

// A spawner goes to each top-row column, unless a portal feeds the cell, and to cells marked s.
// They are listed row by row, so the marked cell at (1, 1) comes last.
TEST(BoardSetupTest, SpawnersAboveTheTopRowAndMarkedCells) {
    BoardFixture f("R # B:u1\nG Y:s P:d1\nP O R\n");
    const Board* b = f.board;
    ASSERT_EQ(b->sources.count(), 3);
    EXPECT_EQ(b->sources[0]->cell, b->cellAt(0, 0));
    EXPECT_EQ(b->sources[1]->cell, b->cellAt(0, 1));  // a hole of the top row spawns too
    EXPECT_EQ(b->sources[2]->cell, b->cellAt(1, 1));
    EXPECT_EQ(b->cellAt(0, 0)->source, b->sources[0]);
    EXPECT_FALSE(b->cellAt(0, 2)->isSource);  // fed by its portal
    const CandySource* spawner = b->sources[2];
    EXPECT_EQ(spawner->board, b);
    EXPECT_EQ(spawner->level, f.level.get());
    EXPECT_FLOAT_EQ(spawner->spawnPosition.x, b->cellAt(1, 1)->x);
    // New pieces start one cell height above the cell they enter, which for a spawner inside the
    // board is the centre of the cell above.
    EXPECT_FLOAT_EQ(spawner->spawnPosition.y, b->cellAt(1, 1)->y + b->cellSize.height);
}

TEST(BoardSetupTest, SpawnerMakesPiecesFromTheLevel) {
    TextBoardOptions options;
    // Bit n stands for colour n + 1, so 4 is bit 2 and leaves colour 3, blue. With one colour
    // possible, the piece can be checked without a seed.
    options.colorMask = 4;  // blue only
    BoardFixture f("R Y\nG P\n", options);
    CandySource* spawner = f.board->sources[0];
    CandySprite* piece = spawner->spawnNewCandy();
    EXPECT_EQ(piece->type, NormalBlue);
    EXPECT_EQ(piece->getParent(), f.board->candyLayer);
    EXPECT_EQ(piece->getPosition(), spawner->spawnPosition);
    EXPECT_FLOAT_EQ(piece->getScale(), f.board->pieceScale);
    // A reserved piece is made ahead of time, flagged, and kept in the spawner's list.
    // resetForMove empties the list but leaves the piece on its layer, so clearing the reserve
    // doesn't remove the piece from the board.
    CandySprite* kept = spawner->reserveCandy();
    EXPECT_TRUE(kept->sourceReserved);
    ASSERT_EQ(spawner->reserve.count(), 1);
    spawner->resetForMove();
    EXPECT_EQ(spawner->reserve.count(), 0);
    EXPECT_EQ(kept->getParent(), f.board->candyLayer);
}

TEST(BoardSetupTest, PortalsPairByKey) {
    BoardFixture f("R:d4 Y B:u7\nG P:u4 O\nR:d5 Y:u9 B:d9\nG:u9 P O\n");
    const Board* b = f.board;
    EXPECT_EQ(b->cellAt(0, 0)->portalPartner, b->cellAt(1, 1));
    EXPECT_EQ(b->cellAt(1, 1)->portalPartner, b->cellAt(0, 0));
    EXPECT_EQ(b->cellAt(0, 2)->portalPartner, nullptr);  // a key used once
    EXPECT_EQ(b->cellAt(2, 0)->portalPartner, nullptr);
    // A key used three times: each cell pairs with the first other one.
    EXPECT_EQ(b->cellAt(2, 1)->portalPartner, b->cellAt(2, 2));
    EXPECT_EQ(b->cellAt(2, 2)->portalPartner, b->cellAt(2, 1));
    // Partners need not point at each other: with key 9 on three cells, (3, 0) names (2, 1), but
    // (2, 1) names (2, 2). Code that follows a partner and back may end in another cell.
    EXPECT_EQ(b->cellAt(3, 0)->portalPartner, b->cellAt(2, 1));
    // Portal mouths on the mark layer: below the centre for a bottom key.
    int mouths = 0;
    // Seven cells carry a portal mark and seven mouths are drawn, so cells whose key found no
    // partner get one too.
    for (engine::Node* node : b->markLayer->getChildren())
        mouths += node->getName() == "effect/Candy_init_hole.csb";
    EXPECT_EQ(mouths, 7);
}

// Holes and solid cells are left out of the count, and index 0 is the lowest playable cell. In the
// first column the hole at row 1 is skipped, so the top cell has bottomIndex 1, not 2.
TEST(BoardSetupTest, ColumnsCountTheirPlayableCellsFromTheBottom) {
    BoardFixture f("R Y B\n# P O\nG X R\n");
    const Board* b = f.board;
    EXPECT_EQ(b->columnCellCount[0], 2);
    EXPECT_EQ(b->columnCellCount[1], 2);
    EXPECT_EQ(b->columnCellCount[2], 3);
    EXPECT_EQ(b->columnCells[0][0], b->cellAt(2, 0));
    EXPECT_EQ(b->columnCells[1][0], b->cellAt(0, 0));
    EXPECT_EQ(b->cellAt(0, 0)->bottomIndex, 1);
    EXPECT_EQ(b->cellAt(1, 1)->bottomIndex, 0);
    EXPECT_EQ(b->cellAt(0, 2)->bottomIndex, 2);
    EXPECT_EQ(b->cellAt(0, 2)->colIndex, 2);
    EXPECT_EQ(b->pieceAt(1, 0), nullptr);
    EXPECT_EQ(b->cellAt(2, 1)->candy, nullptr);
}

// ---- decoration ----

TEST(BoardSetupTest, CellBackgroundsAlternate) {
    BoardFixture f("R Y\n# P\n");
    std::vector<std::string> pictures;
    for (engine::Node* node : f.board->cellLayer->getChildren())
        pictures.push_back(pictureOf(node));
    // Three pictures for four cells: the hole has no background. The cell at (1, 1) has the same
    // picture as its diagonal neighbour (0, 0), which makes the pattern a chequerboard.
    EXPECT_EQ(pictures, (std::vector<std::string>{"images/plist/tex_map/map_cell_1.png",
                                                  "images/plist/tex_map/map_cell_2.png",
                                                  "images/plist/tex_map/map_cell_1.png"}));
}

struct WallCase {
    const char* name;
    int mask;
    bool right, top, left, bottom;
};

class WallTest : public ::testing::TestWithParam<WallCase> {};

// A wall is stored twice, once on each of the two cells it parts, so movement can be tested from
// either side. The marked cell stands in the middle of a 3 x 3 board, which gives it a neighbour
// in each direction.
TEST_P(WallTest, SetsBothSidesOfEachWall) {
    const WallCase& c = GetParam();
    BoardFixture f("R Y B\nG P:w" + std::to_string(c.mask) + " O\nR Y B\n");
    const Board* b = f.board;
    const Cell* cell = b->cellAt(1, 1);
    EXPECT_EQ(cell->wallRight, c.right);
    EXPECT_EQ(cell->wallTop, c.top);
    EXPECT_EQ(cell->wallLeft, c.left);
    EXPECT_EQ(cell->wallBottom, c.bottom);
    EXPECT_EQ(b->cellAt(1, 2)->wallLeft, c.right);
    EXPECT_EQ(b->cellAt(0, 1)->wallBottom, c.top);
    EXPECT_EQ(b->cellAt(1, 0)->wallRight, c.left);
    EXPECT_EQ(b->cellAt(2, 1)->wallTop, c.bottom);
    const int sides = c.right + c.top + c.left + c.bottom;
    int bars = 0;
    for (engine::Node* node : b->flyLayer->getChildren())
        bars += pictureOf(node).find("map_bar_d") != std::string::npos;
    // Drawn from this cell and from each later neighbour that sees the wall.
    const int laterSides = c.right + c.bottom;
    EXPECT_EQ(bars, sides + laterSides);
}

// The bits are 1 right, 2 top, 4 left and 8 bottom, and the pairs follow from them. 7 and 15 do
// not: they set right and top only, so a mask with more than two bits can't be read bit by bit.
INSTANTIATE_TEST_SUITE_P(
    Masks, WallTest,
    ::testing::Values(WallCase{"Right", 1, true, false, false, false},
                      WallCase{"Top", 2, false, true, false, false},
                      WallCase{"Left", 4, false, false, true, false},
                      WallCase{"Bottom", 8, false, false, false, true},
                      WallCase{"RightTop", 3, true, true, false, false},
                      WallCase{"RightLeft", 5, true, false, true, false},
                      WallCase{"TopLeft", 6, false, true, true, false},
                      WallCase{"RightBottom", 9, true, false, false, true},
                      WallCase{"TopBottom", 10, false, true, false, true},
                      WallCase{"LeftBottom", 12, false, false, true, true},
                      WallCase{"SevenIsRightAndTop", 7, true, true, false, false},
                      WallCase{"FifteenIsRightAndTop", 15, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSetupTest, OverlaysStackJellyOilLock) {
    BoardFixture f("R:j2o1l2 Y:l1 B:f\nG:f P:u1f O:d1\n");
    const Board* b = f.board;
    const Cell* stacked = b->cellAt(0, 0);
    // The list runs from the bottom overlay to the top one, in the same order as the layers they
    // are drawn on. Code that takes the topmost overlay relies on the last entry.
    ASSERT_EQ(stacked->overlays.count(), 3);
    EXPECT_EQ(stacked->overlays[0]->type, Jelly2);
    EXPECT_EQ(stacked->overlays[1]->type, Oil1);
    EXPECT_EQ(stacked->overlays[2]->type, Lock2);
    EXPECT_EQ(stacked->overlays[0]->getParent(), b->jellyLayer);
    EXPECT_EQ(stacked->overlays[1]->getParent(), b->oilLayer);
    EXPECT_EQ(stacked->overlays[2]->getParent(), b->lockLayer);
    EXPECT_EQ(stacked->overlays[2]->cell, stacked);
    EXPECT_FLOAT_EQ(stacked->overlays[0]->getScaleX(), b->pieceScale);
    // Oil is narrowed to 0.95 across and keeps the full piece scale in height, so its two scales
    // have to be read separately.
    EXPECT_FLOAT_EQ(stacked->overlays[1]->getScaleX(), 0.95f * b->pieceScale);
    EXPECT_FLOAT_EQ(stacked->overlays[1]->getScaleY(), b->pieceScale);
    ASSERT_EQ(b->cellAt(0, 1)->overlays.count(), 1);
    EXPECT_EQ(b->cellAt(0, 1)->overlays[0]->type, Lock1);
    EXPECT_EQ(b->cellAt(0, 1)->lockLayers, 1);
    // Foot cloth, except on a portal cell.
    ASSERT_EQ(b->clothLayer->getChildrenCount(), 2u);
    auto* cloth = static_cast<CandySprite*>(b->clothLayer->getChildren()[0]);
    EXPECT_EQ(cloth->type, FootCloth);
    EXPECT_EQ(cloth->cell, b->cellAt(0, 2));
}

TEST(BoardSetupTest, DropExitsAndConveyorsAreMarked) {
    BoardFixture f("R:x Y:k1 B:k5 G:k9 P:k13\n");
    std::vector<std::pair<std::string, float>> marks;
    for (engine::Node* node : f.board->markLayer->getChildren())
        marks.push_back({pictureOf(node), node->getRotation()});
    // Five cells are marked but four marks appear, so one of the conveyor codes draws nothing. The
    // count is checked fatally because the entries below are read by index.
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks[0].first, "effect/efx_dropBox.csb");
    EXPECT_EQ(marks[1],
              std::make_pair(std::string("images/plist/tex_map/map_road_angle.png"), 180.f));
    EXPECT_EQ(marks[2],
              std::make_pair(std::string("images/plist/tex_map/map_road_angle.png"), 90.f));
    // Both corners use the same picture; a mirror and a different rotation turn one into the
    // other.
    EXPECT_TRUE(static_cast<engine::Sprite*>(f.board->markLayer->getChildren()[2])->isFlippedX());
    EXPECT_EQ(marks[3], std::make_pair(std::string("images/plist/tex_map/map_road_bar.png"), 0.f));
    const engine::Node* exit = f.board->markLayer->getChildren()[0];
    // The exit sits on the lower edge of its cell, half a cell under the centre, where the piece
    // leaves.
    EXPECT_FLOAT_EQ(exit->getPositionY(), f.board->cellAt(0, 0)->y - f.board->cellSize.height / 2);
}

// Centre and covered cells are separate because a bear may reach past the board: the centre is
// that of the full rectangle, the cells are the ones inside.
struct BearCase {
    const char* name;
    const char* board;
    float rotation;
    float centreRow, centreCol;  // of the whole rectangle, in cells
    std::vector<IntVec2> covered;
};

class BearTest : public ::testing::TestWithParam<BearCase> {};

// The covered cells are compared in order, row by row, and each must carry the bear's orientation
// as well as being on the bear's list.
TEST_P(BearTest, CoversItsRectangle) {
    const BearCase& c = GetParam();
    BoardFixture f(c.board);
    const Board* b = f.board;
    ASSERT_EQ(b->bears.count(), 1);
    const BearCandySprite* bear = b->bears[0];
    EXPECT_EQ(bear->getParent(), b->bearLayer);
    EXPECT_FLOAT_EQ(bear->getRotation(), c.rotation);
    ASSERT_EQ(bear->coveredCells.count(), static_cast<int>(c.covered.size()));
    for (size_t i = 0; i < c.covered.size(); ++i) {
        const Cell* cell = bear->coveredCells[i];
        EXPECT_EQ(cell, b->cellAt(c.covered[i].row, c.covered[i].col));
        EXPECT_EQ(cell->bearOrientation, bear->orientation);
    }
    // A fractional column falls between two centres: 0.5 lies midway between columns 0 and 1. The
    // row is subtracted because rows run downwards.
    EXPECT_FLOAT_EQ(bear->getPositionX(), b->originX + c.centreCol * b->cellSize.width);
    EXPECT_FLOAT_EQ(bear->getPositionY(), b->originY - c.centreRow * b->cellSize.height);
}

// In the marks the first digit is the orientation and the second the size. Orientations 1 and 2
// lie along a row, 3 and 4 along a column, and the marked cell is the top left of the rectangle.
INSTANTIATE_TEST_SUITE_P(
    Orientations, BearTest,
    ::testing::Values(BearCase{"OneBySizeOne", "R:b11 Y B\nG P O\n", 90, 0, 0.5f, {{0, 0}, {0, 1}}},
                      BearCase{"TwoSizeOne", "R Y:b21 B\nG P O\n", -90, 0, 1.5f, {{0, 1}, {0, 2}}},
                      BearCase{"ThreeSizeOne", "R Y:b31 B\nG P O\n", 0, 0.5f, 1, {{0, 1}, {1, 1}}},
                      BearCase{"FourSizeOne", "R Y B:b41\nG P O\n", 180, 0.5f, 2, {{0, 2}, {1, 2}}},
                      // Four rows by two on a three-row board: only what lies inside is covered.
                      BearCase{"ThreeSizeTwoClipped",
                               "R Y:b32 B\nG P O\nR Y B\n",
                               0,
                               1.5f,
                               1.5f,
                               {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSetupTest, BearScaleAndCoveredCellsTakeNoSecondBear) {
    // The first bear has size 2 and lies across, so it takes two rows by four columns and covers
    // (0, 2), where the second one begins. Cells are claimed in reading order and the earlier bear
    // wins.
    BoardFixture f("R:b12 Y B:b31 G\nG P O R\n");
    ASSERT_EQ(f.board->bears.count(), 1);  // the second origin lies under the first bear
    EXPECT_FLOAT_EQ(f.board->bears[0]->getScale(), 2 * f.board->pieceScale / 3);
    EXPECT_EQ(f.board->bears[0]->type, Bear1);
}

TEST(BoardSetupTest, ImpossibleBearsAreLoggedAndSkipped) {
    BoardCodes codes;
    ASSERT_TRUE(TextBoard::parse("R Y\nG P\n", codes));
    // The codes are changed after parsing, so these values go straight into the level. The leading
    // digits describe the bear and the rest still describes the piece, which is why a red piece is
    // expected at (0, 0) in the end.
    codes.pieces[0][0] = 710000001;  // orientation 7
    codes.pieces[1][1] = 200000004;  // orientation 2, size 0
    engine::LogCapture log;
    game_test::TempAssets assets;
    assets.loadCatalogue(TextBoard::catalogueJson({TextBoard::levelJson(codes)}));
    std::unique_ptr<Level> level(LevelManager::getInstance()->getLevel(0));
    ASSERT_TRUE(level);
    engine::RefPtr<Board> board = Board::create();
    // A bear that can't be built costs one log entry and nothing more: set-up still succeeds.
    ASSERT_TRUE(board->initWithLevel(level.get()));
    EXPECT_EQ(board->bears.count(), 0);
    EXPECT_EQ(log.count("bear"), 2u);
    EXPECT_EQ(board->pieceAt(0, 0)->type, NormalRed);
}

// ---- initial fill ----

TEST(InitialFillTest, RandomPiecesNeverStartWithAMatch) {
    // Masks with all six colours, with three neighbouring or alternate ones, and with four. Fewer
    // colours leave the fill less choice, so the sets of three are the hardest to fill without a
    // match.
    for (int mask : {63, 7, 56, 21, 15}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // Seeded before the fixture, which draws its random pieces as it is built; a failure
            // can then be repeated from the mask and seed in the message.
            std::srand(seed);
            TextBoardOptions options;
            options.colorMask = mask;
            BoardFixture f(filled(9, 9, "?"), options);
            EXPECT_EQ(f.board->findMatchesOnBoard(), 0)
                << "mask " << mask << " seed " << seed << "\n"
                << f.text();
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c) {
                    const int color = f.piece(r, c)->type;
                    // Colours count from 1 and bits from 0, so colour 3 is tested against the
                    // value 4. A special piece would also fail, its number being too large for the
                    // mask.
                    ASSERT_TRUE(mask & (1 << (color - 1))) << color;
                }
            // Clears what the match search has queued before the board is taken down.
            f.board->clearPendingLists();
        }
    }
}

TEST(InitialFillTest, PlacedPiecesStayEvenWhenTheyMatch) {
    BoardFixture f("R R R\nY B G\n");
    // The text form gives back exactly what was written, so the fill left the three reds in place.
    // The search then counts one match: rows given by a level are not corrected.
    EXPECT_EQ(f.text(), "R R R\nY B G\n");
    EXPECT_EQ(f.board->findMatchesOnBoard(), 1);
    f.board->clearPendingLists();
}

TEST(InitialFillTest, RandomPieceAvoidsTheColoursBesideAndAbove) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Red would complete the bottom row and blue the right column, so both have to be avoided
        // at once. Forty seeds make it unlikely that a missing rule passes by luck.
        BoardFixture f("Y Y B\nY Y B\nR R ?\n");
        const int color = f.piece(2, 2)->type;
        EXPECT_NE(color, NormalRed);
        EXPECT_NE(color, NormalBlue);
    }
}

TEST(InitialFillTest, RandomPieceAvoidsCompletingASquare) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        // Green makes no line of three here but would close a two by two square, so the check for
        // lines alone would let it through.
        BoardFixture f("G G\nG ?\n");
        EXPECT_NE(f.piece(1, 1)->type, NormalGreen);
    }
}

TEST(InitialFillTest, ColourDigitZero) {
    TextBoardOptions options;
    // Bits 1 and 3 are colours 2 and 4. The vertical line piece with a random colour must keep its
    // shape and take its colour from these two.
    options.colorMask = 2 | 8;  // yellow, green
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        BoardFixture f("?| O- =10 =30\n", options);
        const int vline = f.piece(0, 0)->type;
        EXPECT_TRUE(vline == VLineYellow || vline == VLineGreen) << vline;
        EXPECT_EQ(f.piece(0, 1)->type, HLineOrange);
        // A number written out with = is kept as it is, even though its last digit names no
        // colour. It still becomes a colour piece, just one with no picture.
        EXPECT_EQ(f.piece(0, 2)->type, 10);
        EXPECT_TRUE(dynamic_cast<ColorCandySprite*>(f.piece(0, 2)));
        EXPECT_EQ(f.piece(0, 2)->getPictureName(), "");
        EXPECT_EQ(f.piece(0, 3)->type, 30);
    }
}

TEST(InitialFillTest, PieceValuesCoversAndDropItems) {
    TextBoardOptions options;
    options.targets[0] = {Drop1, 3};
    BoardFixture f("Rt:v5 mp:v3 d1\nG:c2 Y:c1 .\n", options);
    EXPECT_EQ(static_cast<TimebombCandySprite*>(f.piece(0, 0))->timeLeft, 5);
    EXPECT_EQ(static_cast<MagicPotCandySprite*>(f.piece(0, 1))->fliesLeft, 3);
    // Three drop items are the goal and one already lies on the board, so two are left for the
    // spawners to bring.
    EXPECT_EQ(f.level->dropsLeft, 2);
    EXPECT_EQ(f.level->dropIds.count(), 2);
    EXPECT_TRUE(f.board->bExistDropItem());

    CandySprite* covered = f.piece(1, 0);
    EXPECT_EQ(covered->coverCount, 2);
    ASSERT_NE(covered->cover, nullptr);
    EXPECT_EQ(covered->cover->type, MoveOil2);
    EXPECT_EQ(covered->cover->host, covered);
    EXPECT_EQ(covered->cover->getParent(), covered);
    // The cover is a child of its piece, so this position is in the piece's own coordinates and
    // the cover moves and scales along with it.
    EXPECT_EQ(covered->cover->getPosition(), engine::Vec2(64, 64));
    EXPECT_EQ(f.piece(1, 1)->cover->type, MoveOil1);
    EXPECT_EQ(f.piece(1, 2), nullptr);
    // Writing the board out again returns the input, so values, covers and empty cells survive the
    // round trip.
    EXPECT_EQ(f.text(), "Rt:v5 mp:v3 d1\nG:c2 Y:c1 .\n");
}

TEST(InitialFillTest, BordersFollowTheHoles) {
    BoardFixture f("# # #\n# R #\n# # #\n");
    ASSERT_EQ(f.board->outlineLayer->getChildrenCount(), 1u);
    auto* border = dynamic_cast<BorderCell*>(f.board->outlineLayer->getChildren()[0]);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getPosition(), f.board->cellCenter(1, 1));
    // Width and height are scaled by different factors, since the border's pictures are laid out
    // 86 by 100. The added 1 makes each border slightly larger than its cell.
    EXPECT_FLOAT_EQ(border->getScaleX(), (f.board->cellSize.width + 1) / 86);
    EXPECT_FLOAT_EQ(border->getScaleY(), (f.board->cellSize.height + 1) / 100);
    std::multiset<std::string> pictures;
    for (engine::Node* node : border->getChildren()) pictures.insert(pictureOf(node));
    const std::string dir = "images/plist/tex_map/";
    // A cell alone among holes needs each of the nine pictures once: four corners, four edges and
    // the middle. The multiset ignores drawing order but notices a picture drawn twice.
    EXPECT_EQ(pictures, (std::multiset<std::string>{
                            dir + "borders_5.png", dir + "borders_8.png", dir + "borders_6.png",
                            dir + "borders_2.png", dir + "borders_4.png", dir + "borders_7.png",
                            dir + "borders_9.png", dir + "borders_3.png", dir + "borders_1.png"}));
}

struct BorderCase {
    const char* name;
    BorderCell::Neighbors holes;
    std::multiset<std::string> pictures;  // without the folder
};

class BorderCellTest : public ::testing::TestWithParam<BorderCase> {};

TEST_P(BorderCellTest, PiecesForTheNeighbourhood) {
    engine::RefPtr<BorderCell> border = BorderCell::create(GetParam().holes);
    std::multiset<std::string> pictures;
    // Cuts the folder off by its length, so the children must all come from that folder; a name
    // shorter than it would make substr throw.
    for (engine::Node* node : border->getChildren())
        pictures.insert(pictureOf(node).substr(std::string("images/plist/tex_map/").size()));
    EXPECT_EQ(pictures, GetParam().pictures);
}

BorderCell::Neighbors holesAt(std::initializer_list<int> sides) {
    // 0 top, 1 right, 2 bottom, 3 left, 4 top-left, 5 top-right, 6 bottom-right, 7 bottom-left
    BorderCell::Neighbors n;
    // The order of these pointers is the numbering used by the cases below, so the two have to
    // change together. Numbers outside 0 to 7 are not checked.
    bool* flags[] = {&n.top,     &n.right,    &n.bottom,      &n.left,
                     &n.topLeft, &n.topRight, &n.bottomRight, &n.bottomLeft};
    for (int s : sides) *flags[s] = true;
    return n;
}

// Sides and diagonals count separately. A hole at the diagonal alone turns the corner inwards and
// adds pictures, eleven in place of nine. Holes at the top and left with a playable diagonal make
// a crossing, which has its own picture; the opposite corner has the same shape but adds no
// crossing picture.
INSTANTIATE_TEST_SUITE_P(
    Neighbourhoods, BorderCellTest,
    ::testing::Values(
        BorderCase{
            "Surrounded",
            holesAt({}),
            {"borders_5.png", "borders_5.png", "borders_5.png", "borders_5.png", "borders_5.png",
             "borders_5.png", "borders_5.png", "borders_5.png", "borders_5.png"}},
        BorderCase{
            "TopEdge",
            holesAt({0, 4, 5}),
            {"borders_5.png", "borders_8.png", "borders_5.png", "borders_5.png", "borders_5.png",
             "borders_8.png", "borders_8.png", "borders_5.png", "borders_5.png"}},
        BorderCase{"InnerCornerTopLeft",
                   holesAt({4}),
                   {"borders_5.png", "borders_5.png", "borders_5.png", "borders_5.png",
                    "borders_5.png", "interior_borders_7.png", "borders_4.png", "borders_8.png",
                    "borders_5.png", "borders_5.png", "borders_5.png"}},
        BorderCase{"CrossTopLeft",
                   holesAt({0, 3}),
                   {"borders_5.png", "borders_8.png", "borders_5.png", "borders_5.png",
                    "borders_4.png", "cross_border_1.png", "borders_5.png"}},
        BorderCase{"CrossBottomRightDrawsNothing",
                   holesAt({1, 2}),
                   {"borders_5.png", "borders_5.png", "borders_6.png", "borders_2.png",
                    "borders_5.png", "borders_5.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
