/*
 * Checks what the board answers to a proposed swap and what the question leaves behind.
 * canSwapCandies returns -1 for a refused swap, 0 for one that would do nothing, 1 for one that
 * queues groups, and 2 or more for a pair of special pieces. Its fourth argument says whether the
 * result is kept: a kept test fills pendingLists, an unkept one has to leave the board as it found
 * it. Neither moves a piece in the grid, so the tests compare the board's text before and after.
 * Groups that were queued are cleared before a test ends, and the exchange itself is checked
 * separately through swapCandiesInternal.
 */
#include "game/board/Board.h"

#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/FiveCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using game_test::BoardFixture;
using game_test::groupText;

// Gives the sweep below a readable direction for its failure message; NoDirection falls to the
// default.
const char* dirName(Direction dir) {
    switch (dir) {
        case Up:
            return "up";
        case Left:
            return "left";
        case Down:
            return "down";
        case Right:
            return "right";
        default:
            return "none";
    }
}

// ---- refusals ----

struct RefusalCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* board;
    IntVec2 pos;
    Direction dir;
    // Copied to the board's tutorialShown before the swap is asked; cases that leave it out run
    // with no tutorial up.
    bool tutorialUp = false;
};

// Empty, but needed: TEST_P and INSTANTIATE_TEST_SUITE_P find each other through this class, and
// it fixes the parameter type that GetParam returns.
class SwapRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Asks with the result to be kept, the stricter way: even then a refusal must queue nothing, leave
// the board's text alone and not hand out a partner, which stays null.
TEST_P(SwapRefusalTest, IsRefused) {
    const RefusalCase& c = GetParam();
    BoardFixture f(c.board);
    f.board->tutorialShown = c.tutorialUp;
    const std::string before = f.text();
    CandySprite* partner = nullptr;
    EXPECT_EQ(f.board->canSwapCandies(c.pos, c.dir, &partner, true, true), -1);
    EXPECT_EQ(partner, nullptr);
    EXPECT_TRUE(f.board->pendingLists.empty());
    EXPECT_EQ(f.text(), before);
}

// Cases differ in which side causes the refusal. OutsideTheBoard starts at row 2 of a two-row
// board, and its neighbour upwards, row 1, is valid, so the start position itself must be checked.
// A wall counts from either cell: w1 on the left cell and w4 on the right one block the same edge,
// and w2 on the lower cell blocks a move down into it.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SwapRefusalTest,
    ::testing::Values(RefusalCase{"HoleHere", "# R\nG B\n", {0, 0}, Right},
                      RefusalCase{"OutsideTheBoard", "R B\nG Y\n", {2, 0}, Up},
                      RefusalCase{"LockHere", "R:l1 B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"OilHere", "R:o1 B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NoPieceHere", ". B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"PieceHereDoesNotMove", "s1 B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"PieceHereCovered", "R:c1 B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourOutsideRight", "R B\nG Y\n", {0, 1}, Right},
                      RefusalCase{"NeighbourOutsideUp", "R B\nG Y\n", {0, 0}, Up},
                      RefusalCase{"NoDirection", "R B\nG Y\n", {0, 0}, NoDirection},
                      RefusalCase{"WallOnThisSide", "R:w1 B\nG Y\n", {0, 0}, Right},
                      RefusalCase{"WallOfTheNeighbour", "R B:w4\nG Y\n", {0, 0}, Right},
                      RefusalCase{"WallBelow", "R B\nG:w2 Y\n", {0, 0}, Down},
                      RefusalCase{"NeighbourHole", "R #\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourLocked", "R B:l2\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourOiled", "R B:o2\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourEmpty", "R .\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourDoesNotMove", "R h2\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourIsAScoop", "R Bs\nG Y\n", {0, 0}, Right},
                      RefusalCase{"NeighbourCovered", "R B:c2\nG Y\n", {0, 0}, Right},
                      RefusalCase{
                          "TutorialNeighbourNotPointedAt", "R:T B\nG Y\n", {0, 0}, Right, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of TutorialNeighbourNotPointedAt: here the T mark is on the neighbour, so the
// answer is 0 and not -1. It also shows that the partner is handed out for a swap that was allowed
// but matches nothing.
TEST(SwapTest, TutorialPointerNeighbourMayBeSwappedInto) {
    BoardFixture f("R B:T\nG Y\n");
    f.board->tutorialShown = true;
    CandySprite* partner = nullptr;
    EXPECT_EQ(f.board->canSwapCandies({0, 0}, Right, &partner, true, true), 0);
    EXPECT_EQ(partner, f.piece(0, 1));
}

// ---- special pairs ----

struct PairCase {
    const char* a;
    const char* b;
    // The expected answer: 2 to 17 name a special pair, 1 is a swap that queues groups without
    // being a pair, 0 does nothing.
    int code;
};

class SwapPairTest : public ::testing::TestWithParam<PairCase> {};

// Puts the two tokens side by side above a plain row and moves the left one right, so a is the
// moved piece and b its partner. The plain row, G Y, keeps the codes free of accidental matches.
TEST_P(SwapPairTest, NamesThePair) {
    const PairCase& c = GetParam();
    BoardFixture f(std::string(c.a) + " " + c.b + "\nG Y\n");
    const std::string before = f.text();
    CandySprite* partner = nullptr;
    EXPECT_EQ(f.board->canSwapCandies({0, 0}, Right, &partner, true, true), c.code);
    EXPECT_EQ(partner, f.piece(0, 1));
    // A pair is queued by the swap's call-back, not by the test.
    if (c.code != 1) {
        EXPECT_TRUE(f.board->pendingLists.empty());
    }
    f.board->clearPendingLists();
    EXPECT_EQ(f.text(), before);
    // specialPairCode sees only the two types, so it knows nothing of ordinary results: Re with B*
    // answers 1 as a swap but 0 here, while R- with B| gives 2 both ways.
    EXPECT_EQ(Board::specialPairCode(f.piece(0, 0)->type, f.piece(0, 1)->type),
              c.code >= 2 ? c.code : 0);
}

// The order of the pieces matters: a line moved onto a rainbow is 4, a rainbow moved onto a line
// is 8. Both orders therefore need their own case.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SwapPairTest,
    ::testing::Values(PairCase{"R-", "B|", 2}, PairCase{"R|", "B*", 3}, PairCase{"R-", "@", 4},
                      PairCase{"G*", "P-", 5}, PairCase{"G*", "O*", 6}, PairCase{"Y*", "@", 7},
                      PairCase{"@", "Y|", 8}, PairCase{"@", "B*", 9}, PairCase{"@", "@", 10},
                      PairCase{"Rf", "Bf", 11}, PairCase{"@", "Of", 12}, PairCase{"R|", "Gf", 13},
                      PairCase{"P*", "Yf", 14}, PairCase{"Rf", "P-", 15}, PairCase{"Of", "B*", 16},
                      PairCase{"Gf", "@", 17},
                      // Not pairs: a fly with a plain piece does nothing by moving.
                      PairCase{"Rf", "B", 0}, PairCase{"B", "Rf", 0}, PairCase{"Re", "B*", 1},
                      PairCase{"R+", "B-", 1}, PairCase{"Rt", "Gf", 0}),
    [](const auto& info) {
        // The index keeps the names unique, since code 0 occurs three times and code 1 twice.
        return "code" + std::to_string(info.param.code) + "_" + std::to_string(info.index);
    });

// ---- results of a committed test ----

struct SwapCase {
    const char* name;
    const char* board;
    IntVec2 pos;
    Direction dir;
    int result;
    const char* groups;  // group of each piece, in the board before the swap
    // The expected convertTo of each pending list, in queue order; its size is also the number of
    // lists expected, so pairs must have the same length.
    std::vector<ConvertTo> kinds;
    std::vector<bool> pairs;  // isPair of each group
};

class SwapResultTest : public ::testing::TestWithParam<SwapCase> {};

// Runs a kept test and reads the queue it leaves. Because the pieces have not moved yet, a group
// is drawn where its pieces stand before the swap, which can look broken: R B R R gives 0 . 0 0,
// though the pieces will lie together as B R R R.
TEST_P(SwapResultTest, QueuesTheGroups) {
    const SwapCase& c = GetParam();
    BoardFixture f(c.board);
    const std::string before = f.text();
    CandySprite* partner = nullptr;
    EXPECT_EQ(f.board->canSwapCandies(c.pos, c.dir, &partner, true, true), c.result);
    // The grid is as it was: the animation's call-back performs the swap.
    EXPECT_EQ(f.text(), before);
    EXPECT_EQ(groupText(*f.board), TextBoard::normalize(c.groups));
    // Stops the test on a wrong count, because the loop below indexes pendingLists up to the
    // expected size.
    ASSERT_EQ(f.board->pendingLists.count(), static_cast<int>(c.kinds.size()));
    for (size_t g = 0; g < c.kinds.size(); ++g) {
        EXPECT_EQ(f.board->pendingLists[g]->convertTo, c.kinds[g]) << g;
        EXPECT_EQ(f.board->pendingLists[g]->isPair, c.pairs[g]) << g;
    }
    f.board->clearPendingLists();
}

// In LShapeByTheMoveMakesABomb the R at row 0, column 1 lands on row 1: it then joins columns 2
// and 3 of that row and rows 2 and 3 of its column, five pieces in all, hence ToBomb. In
// DropItemLeavesThroughTheExit the G moved left completes a column of three, and d1 reaching the
// exit cell adds a second group. Without that match, as in DropItemStaysWithoutAMatch, reaching
// the exit is not enough and the answer is 0.
INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapResultTest,
    ::testing::Values(
        SwapCase{"NothingHappens", "R B\nG Y\n", {0, 0}, Right, 0, ". .\n. .\n", {}, {}},
        SwapCase{"MatchWhereTheMovedPieceLands",
                 "R B R R\nG Y B G\n",
                 {0, 0},
                 Right,
                 1,
                 "0 . 0 0\n. . . .\n",
                 {NoConversion},
                 {true}},
        SwapCase{"MatchesOnBothSides",
                 "R G R R\nG B G G\nG Y B Y\n",
                 {0, 0},
                 Right,
                 1,
                 "1 0 1 1\n0 . . .\n0 . . .\n",
                 {NoConversion, NoConversion},
                 {true, true}},
        SwapCase{"LineMovedOntoAPlainPieceFires",
                 "R- G\nB Y\n",
                 {0, 0},
                 Right,
                 1,
                 "0 .\n. .\n",
                 {NoConversion},
                 {true}},
        SwapCase{"PlainMovedOntoALineFiresTheLine",
                 "G R|\nB Y\n",
                 {0, 0},
                 Right,
                 1,
                 ". 0\n. .\n",
                 {NoConversion},
                 {true}},
        SwapCase{
            "BombMovedDown", "R* G\nB Y\n", {0, 0}, Down, 1, "0 .\n. .\n", {NoConversion}, {true}},
        SwapCase{"PlainMovedOntoARainbow",
                 "G @\nB Y\n",
                 {0, 0},
                 Right,
                 1,
                 ". 0\n. .\n",
                 {NoConversion},
                 {true}},
        SwapCase{"RainbowMovedOntoAPlainPiece",
                 "@ G\nB Y\n",
                 {0, 0},
                 Right,
                 1,
                 "0 .\n. .\n",
                 {NoConversion},
                 {false}},
        SwapCase{
            "RainbowNeedsAPlainPartner", "@ Ge\nB Y\n", {0, 0}, Right, 0, ". .\n. .\n", {}, {}},
        SwapCase{"FiveInARowByMovingOntoItsEndMakesALine",
                 "R R R R G\nB Y B Y R\n",
                 {1, 4},
                 Up,
                 1,
                 "0 0 0 0 .\n. . . . 0\n",
                 {ToVerticalLine},
                 {true}},
        SwapCase{"LShapeByTheMoveMakesABomb",
                 "Y R B G\nB G R R\nG R B Y\nY R G B\n",
                 {0, 1},
                 Down,
                 1,
                 ". 0 . .\n. . 0 0\n. 0 . .\n. 0 . .\n",
                 {ToBomb},
                 {true}},
        SwapCase{"DropItemLeavesThroughTheExit",
                 "d1 G:x\nG B\nG Y\n",
                 {0, 0},
                 Right,
                 1,
                 "1 0\n0 .\n0 .\n",
                 {NoConversion, NoConversion},
                 {true, false}},
        SwapCase{
            "DropItemStaysWithoutAMatch", "d1 G:x\nB Y\n", {0, 0}, Right, 0, ". .\n. .\n", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour is written into the rainbow during the kept test, whichever of the two pieces is the
// rainbow: beside P it becomes 5, beside O it becomes 6. The casts are unchecked, so the cells
// read must hold the @ piece.
TEST(SwapTest, RainbowTakesTheColourOfThePlainPiece) {
    BoardFixture fromPlain("P @\nB Y\n");
    ASSERT_EQ(fromPlain.board->canSwapCandies({0, 0}, Right, nullptr, true, false), 1);
    EXPECT_EQ(static_cast<FiveCandySprite*>(fromPlain.piece(0, 1))->chosenColor, 5);
    EXPECT_FALSE(fromPlain.board->pendingLists[0]->isPair);  // the pair flag passed was false
    fromPlain.board->clearPendingLists();

    BoardFixture fromRainbow("@ O\nB Y\n");
    ASSERT_EQ(fromRainbow.board->canSwapCandies({0, 0}, Right, nullptr, true, true), 1);
    EXPECT_EQ(static_cast<FiveCandySprite*>(fromRainbow.piece(0, 0))->chosenColor, 6);
    fromRainbow.board->clearPendingLists();

    // A test that is not kept chooses nothing.
    BoardFixture hint("P @\nB Y\n");
    // The answer is still 1, so the zero below shows that only the writing was skipped, not the
    // match.
    ASSERT_EQ(hint.board->canSwapCandies({0, 0}, Right, nullptr, false, true), 1);
    EXPECT_EQ(static_cast<FiveCandySprite*>(hint.piece(0, 1))->chosenColor, 0);
}

// Swapping the first two pieces turns R B R R into B R R R, so the test goes as far as finding a
// match before it has to put everything back.
TEST(SwapTest, TestNotKeptLeavesNothingBehind) {
    BoardFixture f("R B R R Y\nG Y B G O\nP O Y B G\n");
    Board* b = f.board;
    // Sets marks beforehand so that restoring can be told from clearing: on a board whose flags
    // were all false, a test that merely reset them would pass too. The isNormal mark sits on the
    // very cell being swapped.
    b->isBomb[gridIndex(2, 4)] = true;
    b->isNormal[gridIndex(0, 0)] = true;
    b->checkPath[gridIndex(1, 1)] = true;
    f.piece(2, 0)->reserved = true;
    const std::vector<bool> flags(std::begin(b->isBomb), std::end(b->isBomb));
    const std::vector<bool> normal(std::begin(b->isNormal), std::end(b->isNormal));
    const std::vector<bool> visited(std::begin(b->checkPath), std::end(b->checkPath));
    const std::string before = f.text();

    EXPECT_EQ(b->canSwapCandies({0, 0}, Right, nullptr, false, true), 1);
    EXPECT_TRUE(b->pendingLists.empty());
    EXPECT_EQ(f.text(), before);
    EXPECT_EQ(std::vector<bool>(std::begin(b->isBomb), std::end(b->isBomb)), flags);
    EXPECT_EQ(std::vector<bool>(std::begin(b->isNormal), std::end(b->isNormal)), normal);
    EXPECT_EQ(std::vector<bool>(std::begin(b->checkPath), std::end(b->checkPath)), visited);
    // Only the piece reserved above may still be reserved; the matched pieces must have lost any
    // mark the test gave them.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(f.piece(r, c)->reserved, r == 2 && c == 0) << r << "," << c;
}

// Over random boards with special pieces, a test that is not kept answers as
// the kept one does, and changes nothing, so the hint search can rely on it.
TEST(SwapTest, SweepWithoutCommitAgreesWithCommittedTests) {
    // Each plain colour is listed twice, so half of the 24 tokens are plain pieces and matches
    // stay likely among the special ones.
    const char* tokens[] = {"R", "Y",  "B",    "G",    "P",  "O",  "R",  "Y",
                            "B", "G",  "P",    "O",    "R-", "B|", "G*", "Pf",
                            "@", "s2", "Y:l1", "O:c1", "#",  ".",  "d1", "Re"};
    // A fixed seed makes each run use the same boards. The generator's raw output is taken modulo
    // the token count, so the sequence does not depend on a library's distribution.
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        std::string text;
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c)
                text +=
                    std::string(c ? " " : "") + tokens[random() % (sizeof tokens / sizeof *tokens)];
            text += "\n";
        }
        // Two boards from the same text: hint is never cleaned between questions, so anything an
        // unkept test left would carry over and show, while kept is cleaned before each one.
        BoardFixture hint(text);
        BoardFixture kept(text);
        const std::string before = hint.text();
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                for (Direction dir : {Up, Left, Down, Right}) {
                    const int answer =
                        hint.board->canSwapCandies({r, c}, dir, nullptr, false, true);
                    // A kept test leaves lists, reserved pieces and visited marks. All three are
                    // cleared first, or one swap's result would affect the next answer.
                    kept.board->clearPendingLists();
                    for (int i = 0; i < kGridCells; ++i)
                        if (kept.board->pieceGrid[i]) kept.board->pieceGrid[i]->reserved = false;
                    kept.board->resetCheckPath();
                    const int committed =
                        kept.board->canSwapCandies({r, c}, dir, nullptr, true, true);
                    // The text, position and direction are printed because the board is random and
                    // could not be identified from the answers alone.
                    ASSERT_EQ(answer, committed) << text << r << "," << c << " " << dirName(dir);
                    ASSERT_TRUE(hint.board->pendingLists.empty());
                }
            }
        }
        EXPECT_EQ(hint.text(), before);
        for (int i = 0; i < kGridCells; ++i)
            if (hint.board->pieceGrid[i]) {
                ASSERT_FALSE(hint.board->pieceGrid[i]->reserved);
            }
        kept.board->clearPendingLists();
    }
}

// A piece's place is recorded from both ends, in the piece's cell and in the cell's candy, and the
// board looks it up by row and column as well. All of them must change together: the cells stay
// where they are and the pieces trade places, so R over G becomes G over R in column 0.
TEST(SwapTest, SwapInternalExchangesCellsAndGrid) {
    BoardFixture f("R B\nG Y\n");
    CandySprite* a = f.piece(0, 0);
    CandySprite* b = f.piece(1, 0);
    Cell* top = a->cell;
    Cell* bottom = b->cell;
    f.board->swapCandiesInternal(a, b);
    EXPECT_EQ(a->cell, bottom);
    EXPECT_EQ(b->cell, top);
    EXPECT_EQ(top->candy, b);
    EXPECT_EQ(bottom->candy, a);
    EXPECT_EQ(f.piece(0, 0), b);
    EXPECT_EQ(f.piece(1, 0), a);
    EXPECT_EQ(f.text(), "G B\nR Y\n");
}

}  // namespace
