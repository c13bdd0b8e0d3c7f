/*
 * Checks how equal colours on a board become groups. Each cell first gets flags from the shapes it
 * is part of; a flood fill from flagged cells then collects touching pieces of one colour, members
 * without a flag are pruned, and the strongest flag decides what the group turns into. Flags on
 * the board and reserved marks on the pieces are shared state, and a reserved or moving piece
 * breaks a shape. Tests that take the steps by hand clear the flags, compose the kernel and then
 * flood; findMatchesOnBoard does the whole sequence itself.
 */
#include "game/board/Board.h"

#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using game_test::BoardFixture;
using game_test::groupText;

// The kernel's flags of every cell: F five, B bomb, H horizontal line,
// V vertical line, Y fly (square), N normal; "." for none.
std::string flagText(const Board& b) {
    std::string text;
    for (int r = 0; r < b.rows; ++r) {
        for (int c = 0; c < b.cols; ++c) {
            const int i = gridIndex(r, c);
            std::string cell;
            // A cell can carry several flags, and the letters come in this fixed order. An
            // expected text must use it too, as in FHN for the middle of a vertical run of five.
            if (b.isFive[i]) cell += 'F';
            if (b.isBomb[i]) cell += 'B';
            if (b.isHLine[i]) cell += 'H';
            if (b.isVLine[i]) cell += 'V';
            if (b.isFly[i]) cell += 'Y';
            if (b.isNormal[i]) cell += 'N';
            text += (c ? " " : "") + (cell.empty() ? "." : cell);
        }
        text += "\n";
    }
    return text;
}

// In groups each cell shows the number of its group in the queue, counted from 0, so kinds[g] and
// starts[g] belong to the cells marked g. Both lists need one entry per group, and their length is
// the expected number of groups.
struct MatchCase {
    const char* name;
    const char* board;
    const char* flags;
    const char* groups;
    std::vector<ConvertTo> kinds;    // per group, in queue order
    std::vector<IntVec2> starts;     // first member per group
    std::vector<IntVec2> busy = {};  // pieces in motion
};

class MatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, FlagsAndGroups) {
    const MatchCase& c = GetParam();
    BoardFixture f(c.board);
    Board* b = f.board;
    for (IntVec2 p : c.busy) f.piece(p.row, p.col)->state = CandySprite::Moving;

    // The kernel only adds flags, so they are cleared first; any left from before would show up in
    // the text.
    b->clearMatchFlags();
    b->composeMatchingKernel();
    EXPECT_EQ(flagText(*b), TextBoard::normalize(c.flags));

    // The scan computes the flags anew and must end with the same ones: collecting groups leaves
    // them as they are.
    const int found = b->findMatchesOnBoard();
    EXPECT_EQ(flagText(*b), TextBoard::normalize(c.flags));
    EXPECT_EQ(groupText(*b), TextBoard::normalize(c.groups));
    ASSERT_EQ(found, static_cast<int>(c.kinds.size()));
    ASSERT_EQ(b->pendingLists.count(), found);
    for (int g = 0; g < found; ++g) {
        const CandyList* group = b->pendingLists[g];
        EXPECT_EQ(group->convertTo, c.kinds[g]) << "group " << g;
        EXPECT_EQ(group->reason, ByMatch);
        EXPECT_EQ(group->delay, 0);
        EXPECT_FALSE(group->isPair);
        ASSERT_FALSE(group->pieces.empty());
        // The flood starts at a cell with the group's strongest flag, such as the F in the middle
        // of a run of five or the B at a corner, so the first member tells where the shape was
        // recognised.
        EXPECT_EQ(group->pieces[0], f.piece(c.starts[g].row, c.starts[g].col)) << "group " << g;
        for (const CandySprite* piece : group->pieces) EXPECT_TRUE(piece->reserved);
    }
    b->clearPendingLists();
}

// A line piece points across its run: four in a row give V, four in a column H. In a run of five
// each cell has the line flag but only the middle has F, and F decides: ToRainbow, starting at (2,
// 0) in the vertical case. Where a square meets a run, Y decides over N. In TouchingPieceIsPruned
// the R at (1, 1) touches the run but has no flag, so it is left out.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchTest,
    ::testing::Values(
        MatchCase{"RunOfThree",
                  "R R R B\nG B G Y\n",
                  "N N N .\n. . . .\n",
                  "0 0 0 .\n. . . .\n",
                  {NoConversion},
                  {{0, 0}}},
        MatchCase{"RunOfThreeVertical",
                  "R G B\nR G B\nR Y B\n",
                  "N . N\nN . N\nN . N\n",
                  "0 . 1\n0 . 1\n0 . 1\n",
                  {NoConversion, NoConversion},
                  {{0, 0}, {0, 2}}},
        MatchCase{"HorizontalRunOfFourMakesAVerticalLine",
                  "R R R R\nG B G Y\n",
                  "VN VN VN VN\n. . . .\n",
                  "0 0 0 0\n. . . .\n",
                  {ToVerticalLine},
                  {{0, 0}}},
        MatchCase{"VerticalRunOfFourMakesAHorizontalLine",
                  "R G\nR B\nR G\nR Y\n",
                  "HN .\nHN .\nHN .\nHN .\n",
                  "0 .\n0 .\n0 .\n0 .\n",
                  {ToHorizontalLine},
                  {{0, 0}}},
        MatchCase{"VerticalRunOfFiveMakesARainbowInTheMiddle",
                  "R G\nR B\nR G\nR B\nR Y\n",
                  "HN .\nHN .\nFHN .\nHN .\nHN .\n",
                  "0 .\n0 .\n0 .\n0 .\n0 .\n",
                  {ToRainbow},
                  {{2, 0}}},
        MatchCase{"HorizontalRunOfFive",
                  "R R R R R\n",
                  "VN VN FVN VN VN\n",
                  "0 0 0 0 0\n",
                  {ToRainbow},
                  {{0, 2}}},
        MatchCase{"LShapeMakesABombAtTheCorner",
                  "R B G\nR G B\nR R R\n",
                  "N . .\nN . .\nBN N N\n",
                  "0 . .\n0 . .\n0 0 0\n",
                  {ToBomb},
                  {{2, 0}}},
        MatchCase{"TShapeMakesABombAtTheJoint",
                  "R R R\nB R G\nG R B\n",
                  "N BN N\n. N .\n. N .\n",
                  "0 0 0\n. 0 .\n. 0 .\n",
                  {ToBomb},
                  {{0, 1}}},
        MatchCase{"SquareMakesAFly",
                  "R R B\nR R G\nB G Y\n",
                  "Y Y .\nY Y .\n. . .\n",
                  "0 0 .\n0 0 .\n. . .\n",
                  {ToFly},
                  {{0, 0}}},
        MatchCase{"SquareBesideARunIsOneGroup",
                  "R R R\nR R G\nB G Y\n",
                  "YN YN N\nY Y .\n. . .\n",
                  "0 0 0\n0 0 .\n. . .\n",
                  {ToFly},
                  {{0, 0}}},
        MatchCase{"TouchingPieceIsPruned",
                  "R R R\nG R B\nB G Y\n",
                  "N N N\n. . .\n. . .\n",
                  "0 0 0\n. . .\n. . .\n",
                  {NoConversion},
                  {{0, 0}}},
        MatchCase{"MovingPieceBreaksTheRun",
                  "R R R R\nG B G Y\n",
                  ". . . .\n. . . .\n",
                  ". . . .\n. . . .\n",
                  {},
                  {},
                  {{0, 2}}},
        MatchCase{"MovingPieceBreaksTheSquare",
                  "R R\nR R\n",
                  ". .\n. .\n",
                  ". .\n. .\n",
                  {},
                  {},
                  {{1, 1}}},
        MatchCase{"ScoopBreaksTheRun", "R Rs R R\n", ". . . .\n", ". . . .\n", {}, {}},
        MatchCase{"StoneBreaksTheRun", "R R s1 R R\n", ". . . . .\n", ". . . . .\n", {}, {}},
        MatchCase{"SpecialPiecesMatchByColour",
                  "R- R| R* Rf\nG B Y G\n",
                  "VN VN VN VN\n. . . .\n",
                  "0 0 0 0\n. . . .\n",
                  {ToVerticalLine},
                  {{0, 0}}},
        MatchCase{"EggsTimebombsAndAddFivesMatch",
                  "Re Rt R+\nG B Y\n",
                  "N N N\n. . .\n",
                  "0 0 0\n. . .\n",
                  {NoConversion},
                  {{0, 0}}},
        MatchCase{"ColourlessPiecesNeverMatch",
                  "=10 =10 =10\n@ @ @\n",
                  ". . .\n. . .\n",
                  ". . .\n. . .\n",
                  {},
                  {}},
        MatchCase{"HolesBreakRuns", "R R # R\n", ". . . .\n", ". . . .\n", {}, {}},
        // The bomb shape ranks above the line, so its group starts first and
        // takes the run of four with it.
        MatchCase{"BombRanksAboveLine",
                  "G G G G\nB Y R B\nY Y R B\nR R R Y\n",
                  "VN VN VN VN\n. . N .\n. . N .\nN N BN .\n",
                  "1 1 1 1\n. . 0 .\n. . 0 .\n0 0 0 .\n",
                  {ToBomb, ToVerticalLine},
                  {{3, 2}, {0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchKernelTest, ReturnsWhetherTheCellMatchesAndOnlySetsFlags) {
    BoardFixture f("R R R\nG B Y\n");
    Board* b = f.board;
    // bomb starts as true on purpose: the cell is part of a plain run, so just a kernel that
    // cleared flags would change it.
    bool five = false, bomb = true, hLine = false, vLine = false, fly = false, normal = false;
    EXPECT_TRUE(b->isKernelMatching(0, 1, five, bomb, hLine, vLine, fly, normal));
    EXPECT_TRUE(normal);
    EXPECT_TRUE(bomb);  // left as it was: the kernel never clears
    EXPECT_FALSE(b->isKernelMatching(1, 1));
    EXPECT_TRUE(b->isKernelMatching(0, 2));
    // With (0, 0) reserved two R remain side by side, too few for (0, 2) to match; the reserved
    // piece itself does not match either.
    f.piece(0, 0)->reserved = true;
    EXPECT_FALSE(b->isKernelMatching(0, 2));
    EXPECT_FALSE(b->isKernelMatching(0, 0));
}

// The kernel is asked three ways: cell by cell with its flags, cell by cell
// for a yes or no (the swap test's), and for the whole board at once (the
// scan's, from runs counted across cells). On boards of three colours, with
// some pieces reserved or in motion, the three must agree on every cell.
TEST(MatchKernelTest, ItsThreeFormsAgreeOnRandomBoards) {
    std::mt19937 random(20261226);
    const char colours[] = {'R', 'G', 'B'};
    for (int round = 0; round < 300; ++round) {
        // The remainder is 0 to 5, so boards run from 3 by 3, where a run just fits, to 8 by 8.
        const int rows = 3 + static_cast<int>(random() % 6),
                  cols = 3 + static_cast<int>(random() % 6);
        std::string text;
        for (int r = 0; r < rows; ++r, text += "\n")
            for (int c = 0; c < cols; ++c)
                text += std::string(c ? " " : "") + colours[random() % 3];
        BoardFixture f(text);
        Board* b = f.board;
        for (int n = 0; n < 3; ++n) {
            // The first pick becomes reserved, the other two Moving. Picks may hit the same cell,
            // which merely leaves fewer pieces disturbed.
            CandySprite* p =
                f.piece(static_cast<int>(random() % rows), static_cast<int>(random() % cols));
            if (n == 0)
                p->reserved = true;
            else
                p->state = CandySprite::Moving;
        }
        b->clearMatchFlags();
        b->composeMatchingKernel();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int i = gridIndex(r, c);
                // Fresh for each cell, since the kernel does not reset flags; one shared set would
                // carry them over from the cell before.
                bool five = false, bomb = false, hLine = false, vLine = false, fly = false,
                     normal = false;
                const bool matches =
                    b->isKernelMatching(r, c, five, bomb, hLine, vLine, fly, normal);
                SCOPED_TRACE(text + "cell " + std::to_string(r) + "," + std::to_string(c));
                EXPECT_EQ(b->isKernelMatching(r, c), matches);
                EXPECT_EQ((std::vector<bool>{five, bomb, hLine, vLine, fly, normal}),
                          (std::vector<bool>{b->isFive[i], b->isBomb[i], b->isHLine[i],
                                             b->isVLine[i], b->isFly[i], b->isNormal[i]}));
            }
    }
}

TEST(MatchGroupTest, FloodFillGoesUpDownLeftThenRight) {
    BoardFixture f("R B G\nR G B\nR R R\n");
    Board* b = f.board;
    b->clearMatchFlags();
    b->composeMatchingKernel();
    b->resetCheckPath();
    CandyList group;
    // The start is the corner of the L. Nothing lies below it or to its left, so the walk climbs
    // to (0, 0) before it turns right along row 2. The order matters because pruning treats the
    // first member differently.
    ASSERT_EQ(b->canBeBroken({2, 0}, &group), 5);
    const IntVec2 order[] = {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {2, 2}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(group.pieces[i], f.piece(order[i].row, order[i].col));
}

TEST(MatchGroupTest, NoGroupWithoutAFlagOrFromAReservedPiece) {
    BoardFixture f("R R R\nG B Y\n");
    Board* b = f.board;
    b->clearMatchFlags();
    b->composeMatchingKernel();
    b->resetCheckPath();
    CandyList group;
    // A value set beforehand shows that a call which finds no group leaves the list as it was.
    group.convertTo = ToBomb;
    EXPECT_EQ(b->canBeBroken({1, 0}, &group), 0);
    EXPECT_TRUE(group.pieces.empty());
    EXPECT_EQ(group.convertTo, ToBomb);  // untouched
    EXPECT_FALSE(f.piece(1, 0)->reserved);

    // Once a series has taken the pieces, they start no second group.
    EXPECT_EQ(b->canBeBroken({0, 2}, &group), 3);
    CandyList again;
    // The R at (0, 0) still has its flag; it is the reserved mark from the flood above that turns
    // it away.
    EXPECT_EQ(b->canBeBroken({0, 0}, &again), 0);
    EXPECT_TRUE(again.pieces.empty());
    // Outside the board.
    EXPECT_EQ(b->canBeBroken({5, 5}, &again), 0);
}

TEST(MatchGroupTest, PruningKeepsTheFirstMemberAndFlaggedOnes) {
    BoardFixture f("R R R\nG R B\n");
    Board* b = f.board;
    b->clearMatchFlags();
    b->composeMatchingKernel();
    CandyList group;
    group.add(f.piece(1, 1));  // no flag, but first: kept
    group.add(f.piece(0, 0));
    group.add(f.piece(1, 0));  // no flag: dropped
    group.add(f.piece(0, 2));
    // The third of four members goes, so (0, 2) moves up from index 3 to 2 and the order of the
    // others is kept.
    b->removeUnnessaryItems(&group);
    ASSERT_EQ(group.pieces.count(), 3);
    EXPECT_EQ(group.pieces[0], f.piece(1, 1));
    EXPECT_EQ(group.pieces[1], f.piece(0, 0));
    EXPECT_EQ(group.pieces[2], f.piece(0, 2));
}

TEST(MatchScanTest, ScanStartsFromClearedMarks) {
    BoardFixture f("R R R\nG B Y\n");
    Board* b = f.board;
    f.piece(1, 0)->reserved = true;  // left over from an earlier scan
    // A stale bomb flag on the G at (1, 1) could start a group of its own. The scan has to wipe
    // flags and marks before it looks, so the count stays 1.
    b->isBomb[gridIndex(1, 1)] = true;
    EXPECT_EQ(b->findMatchesOnBoard(), 1);
    EXPECT_FALSE(f.piece(1, 0)->reserved);
    EXPECT_FALSE(b->isBomb[gridIndex(1, 1)]);
    // A second scan of the same board finds the same group again.
    b->clearPendingLists();
    // The first scan reserved its three R. Finding them again shows that those marks do not last
    // into the next scan.
    EXPECT_EQ(b->findMatchesOnBoard(), 1);
    b->clearPendingLists();
}

}  // namespace
