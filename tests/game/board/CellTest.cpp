/*
 * Checks how a cell unpacks its two packed decimal codes, one for the cell itself and one for the
 * piece on it, and which cells count as neighbours. The two tables feed parameterized tests that
 * leave the other code at 0, so a wrong field points to one decoder. The plain tests then cover
 * resetting a filled cell and the neighbour rule. No board is needed, as a cell decodes from its
 * row, column and codes alone.
 */
#include "game/board/Cell.h"

#include <gtest/gtest.h>

namespace {

// Rows of the table fill these fields by position, so reordering them would silently change what
// the cases expect.
struct CellCodeCase {
    const char* name;
    int row;
    int code;
    // fallsThrough is true for ordinary cells as well as for holes of kind 1; among these cases
    // only kind 2 turns it off.
    bool hole, fallsThrough, dropExit, source;
    int portalAbove, portalBelow, walls, conveyor;
};

class CellCodeTest : public ::testing::TestWithParam<CellCodeCase> {};

TEST_P(CellCodeTest, Decodes) {
    const CellCodeCase& c = GetParam();
    Cell cell;
    // The row varies because row 0 has its own spawning rule; the column plays no part in the
    // expected values.
    cell.initWithValue(c.row, 4, c.code, 0);
    EXPECT_EQ(cell.row, c.row);
    EXPECT_EQ(cell.col, 4);
    EXPECT_EQ(cell.isHole, c.hole);
    EXPECT_EQ(cell.holeFallsThrough, c.fallsThrough);
    EXPECT_EQ(cell.isDropExit, c.dropExit);
    // Kinds 3 and 5 make a source in any row tried here. In row 0 a cell is also one unless a
    // portal feeds it: code 10 gives portalAbove 1 and no source, while code 31 is a hole, drops
    // its portal digits and stays a source.
    EXPECT_EQ(cell.isSource, c.source);
    EXPECT_EQ(cell.portalAbove, c.portalAbove);
    EXPECT_EQ(cell.portalBelow, c.portalBelow);
    EXPECT_EQ(cell.walls, c.walls);
    EXPECT_EQ(cell.conveyor, c.conveyor);
}

// The last digit is the kind, with two-digit groups above it: 120345670 splits from the right into
// 0, 67, 45, 03 and 12. Division truncates toward zero, so -13 gives portalAbove -1 and a
// remainder of -3, which matches no kind.
INSTANTIATE_TEST_SUITE_P(
    Codes, CellCodeTest,
    ::testing::Values(
        CellCodeCase{"Ordinary", 3, 0, false, true, false, false, 0, 0, 0, 0},
        CellCodeCase{"HoleFallingThrough", 3, 1, true, true, false, false, 0, 0, 0, 0},
        CellCodeCase{"HoleStoppingFalls", 3, 2, true, false, false, false, 0, 0, 0, 0},
        CellCodeCase{"Spawner", 3, 3, false, true, false, true, 0, 0, 0, 0},
        CellCodeCase{"DropExit", 3, 4, false, true, true, false, 0, 0, 0, 0},
        CellCodeCase{"SpawnerToo", 3, 5, false, true, false, true, 0, 0, 0, 0},
        CellCodeCase{"KindSix", 3, 6, false, true, false, false, 0, 0, 0, 0},
        CellCodeCase{"KindNine", 3, 9, false, true, false, false, 0, 0, 0, 0},
        // conveyor 12, walls 3, portal below 45, portal above 67, kind 0
        CellCodeCase{"AllDigits", 3, 120345670, false, true, false, false, 67, 45, 3, 12},
        CellCodeCase{"HoleIgnoresTheOtherDigits", 3, 120345671, true, true, false, false, 0, 0, 0,
                     0},
        CellCodeCase{"TopRowIsASpawner", 0, 0, false, true, false, true, 0, 0, 0, 0},
        CellCodeCase{"TopRowDropExitIsASpawnerToo", 0, 4, false, true, true, true, 0, 0, 0, 0},
        CellCodeCase{"TopRowFedByAPortal", 0, 10, false, true, false, false, 1, 0, 0, 0},
        CellCodeCase{"TopRowPortalBelow", 0, 2000, false, true, false, false, 0, 2, 0, 0},
        CellCodeCase{"TopRowHoleStillSpawns", 0, 2, true, false, false, true, 0, 0, 0, 0},
        CellCodeCase{"TopRowHoleWithPortalDigits", 0, 31, true, true, false, true, 0, 0, 0, 0},
        CellCodeCase{"NegativeCode", 3, -13, false, true, false, false, -1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PieceCodeCase {
    const char* name;
    int code;
    // The four layer counts share one two-digit number, written in base 3 with lock highest and
    // jelly lowest. The top digit is not capped at 2, so 81 gives three locks.
    int id, lock, oil, cover, jelly, value, bearSize, bearOrientation;
    bool cloth;
};

class PieceCodeTest : public ::testing::TestWithParam<PieceCodeCase> {};

TEST_P(PieceCodeTest, Decodes) {
    const PieceCodeCase& c = GetParam();
    Cell cell;
    // Cell code 0 away from the top row keeps holes, portals and spawning out of the piece checks.
    cell.initWithValue(2, 2, 0, c.code);
    EXPECT_EQ(cell.initialId, c.id);
    EXPECT_EQ(cell.lockLayers, c.lock);
    EXPECT_EQ(cell.oilLayers, c.oil);
    EXPECT_EQ(cell.coverLayers, c.cover);
    EXPECT_EQ(cell.jellyLayers, c.jelly);
    EXPECT_EQ(cell.pieceValue, c.value);
    EXPECT_EQ(cell.bearSize, c.bearSize);
    EXPECT_EQ(cell.bearOrientation, c.bearOrientation);
    EXPECT_EQ(cell.hasFootCloth, c.cloth);
}

// From the right, a code holds three digits of id, two of layers, two of value, then one each for
// bear size and orientation: 320000170 gives id 170, size 2, orientation 3. From 1000000000 up the
// cloth flag is set. A negative layer part, as in -5000, counts as no layers.
INSTANTIATE_TEST_SUITE_P(
    Codes, PieceCodeTest,
    ::testing::Values(PieceCodeCase{"RandomPlain", 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
                      PieceCodeCase{"NoPiece", 170, 170, 0, 0, 0, 0, 0, 0, 0, false},
                      PieceCodeCase{"JellyTwo", 2003, 3, 0, 0, 0, 2, 0, 0, 0, false},
                      // layers 34 = 1·27 + 0·9 + 2·3 + 1
                      PieceCodeCase{"LayersAndValue", 1234567, 567, 1, 0, 2, 1, 12, 0, 0, false},
                      PieceCodeCase{"ThreeLocks", 81000, 0, 3, 0, 0, 0, 0, 0, 0, false},
                      PieceCodeCase{"OilTwo", 18031, 31, 0, 2, 0, 0, 0, 0, 0, false},
                      PieceCodeCase{"Bear", 320000170, 170, 0, 0, 0, 0, 0, 2, 3, false},
                      PieceCodeCase{"FootCloth", 1000000005, 5, 0, 0, 0, 0, 0, 0, 0, true},
                      PieceCodeCase{"JustBelowCloth", 999999999, 999, 3, 2, 0, 0, 99, 9, 9, false},
                      PieceCodeCase{"TimebombValue", 800061, 61, 0, 0, 0, 0, 8, 0, 0, false},
                      PieceCodeCase{"NegativeHasNoLayers", -5000, 0, 0, 0, 0, 0, 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CellTest, InitClearsEverythingDecoded) {
    Cell cell;
    // Row 4 is not the top row, so isSource comes from kind 3 here, and the reset has a real flag
    // to clear.
    cell.initWithValue(4, 5, 120345673, 1234567);
    // A null entry is enough to make the list non-empty without creating a sprite.
    cell.overlays.add(nullptr);
    cell.tutorialPointer = true;
    cell.init();
    EXPECT_EQ(cell.row, -1);
    EXPECT_EQ(cell.col, -1);
    EXPECT_FALSE(cell.isSource);
    EXPECT_EQ(cell.walls, 0);
    EXPECT_EQ(cell.initialId, 0);
    // True is the reset value here, unlike the other flags, so an undecoded cell does not stop
    // falls.
    EXPECT_TRUE(cell.holeFallsThrough);
    EXPECT_FALSE(cell.tutorialPointer);
    EXPECT_TRUE(cell.overlays.empty());
    // Emptying the list must still leave room for five overlays.
    EXPECT_EQ(cell.overlays.capacity(), 5);
}

TEST(CellTest, NeighboursAreOneStepApartInARowOrColumn) {
    Cell a, right, below, diagonal, far;
    a.initWithValue(3, 3, 0, 0);
    right.initWithValue(3, 4, 0, 0);
    below.initWithValue(4, 3, 0, 0);
    diagonal.initWithValue(4, 4, 0, 0);
    // Same row but two columns away, so sharing a row is not enough; the distance must be exactly
    // one.
    far.initWithValue(3, 5, 0, 0);
    EXPECT_TRUE(a.isNeighbor(&right));
    EXPECT_TRUE(a.isNeighbor(&below));
    EXPECT_FALSE(a.isNeighbor(&diagonal));
    EXPECT_FALSE(a.isNeighbor(&far));
    // A cell is at distance 0 from itself and so is not its own neighbour; null is accepted and
    // answers false.
    EXPECT_FALSE(a.isNeighbor(&a));
    EXPECT_FALSE(a.isNeighbor(nullptr));
}

}  // namespace
