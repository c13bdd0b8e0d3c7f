#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game_test::BoardFixture;
using game_test::PlayFixture;

// ---- linking the belt cells ----

struct LinkCase {
    const char* name;
    const char* board;
    // Each belt as its cells from head to tail, "r,c r,c ...".
    std::vector<std::string> belts;
};

std::string beltText(const std::vector<Cell*>& belt) {
    std::string out;
    for (const Cell* cell : belt)
        out +=
            (out.empty() ? "" : " ") + std::to_string(cell->row) + "," + std::to_string(cell->col);
    return out;
}

// Codes 1–4 turn clockwise: 1 in from below, out right; 2 left → down;
// 3 above → left; 4 right → up. 9–12 run left, up, down, right.
const LinkCase kLinks[] = {
    {"ClosedRingStartsAtItsFirstCell", "R:k1 Y:k2\nB:k4 G:k3\n", {"0,0 0,1 1,1 1,0"}},
    {"UpwardBeltIsKeptFromItsHead", "R:k10 Y\nB:k10 G\nP:k10 O\n", {"2,0 1,0 0,0"}},
    {"RowBeltRunningLeft", "R:k9 Y:k9 B:k9\n", {"0,2 0,1 0,0"}},
    {"ExitIntoAHoleEndsTheBelt", "R:k12 Y:k12 #:k12 B:k12\n", {"0,0 0,1", "0,3"}},
    {"ExitIntoACellThatDoesNotTakeItEndsTheBelt", "R:k12 Y:k12 B:k10\nG P O\n", {"0,0 0,1", "0,2"}},
    {"CodeAboveTwelveIsABeltOfOneCell", "R:k13 Y\n", {"0,0"}},
    {"TwoBeltsOnOneBoard",
     "R:k1 Y:k2 G\nB:k4 P:k3 O\nY:k12 O:k12 R:k12\n",
     {"0,0 0,1 1,1 1,0", "2,0 2,1 2,2"}},
    // Found from (0,0), which lies in its middle.
    {"AUShapedBeltFoundFromItsMiddle",
     "R:k1 Y:k2\nB:k10 G:k11\nP:k10 O:k11\n",
     {"2,0 1,0 0,0 0,1 1,1 2,1"}},
};

class ConveyorLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ConveyorLinkTest, BeltsAreFoundWholeFromHeadToTail) {
    const LinkCase& c = GetParam();
    BoardFixture f(c.board);
    std::vector<std::string> found;
    for (const std::vector<Cell*>& belt : f.board->conveyors) found.push_back(beltText(belt));
    EXPECT_EQ(found, c.belts);
}

INSTANTIATE_TEST_SUITE_P(Conveyors, ConveyorLinkTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- moving ----

// The post-move step as a move leaves it to the turn cycle.
void afterMove(PlayFixture& play) {
    Board* b = play.board();
    b->moveMade = true;
    b->ghostsDue = true;
    b->mechanicsDue = false;
}

// Runs frames until the board is carrying pieces; false if it never does.
bool untilRiding(PlayFixture& play) {
    for (int i = 0; i < 600 && play.board()->phase != kPhaseMechanics; ++i) play.frames(1);
    return play.board()->phase == kPhaseMechanics;
}

struct RideCase {
    const char* name;
    const char* before;
    const char* after;
};

// Stones around the belts keep anything from matching or falling.
const RideCase kRides[] = {
    {"RingCarriesPiecesCoverAndSpecialNotJelly",
     "R:k1 Y-:j1k2 h2\n"
     "P:c1k4 B:k3 h2\n"
     "h2 h2 h2\n",
     "P:c1k1 R:j1k2 h2\n"
     "B:k4 Y-:k3 h2\n"
     "h2 h2 h2\n"},
    {"OpenBeltBringsItsTailBackToItsHead",
     "R:k12 Y:k12 B:k12\n"
     "h2 h2 h2\n",
     "B:k12 R:k12 Y:k12\n"
     "h2 h2 h2\n"},
    {"TwoBeltsMoveInOneStep",
     "R:k1 Y:k2 h2\n"
     "B:k4 G:k3 h2\n"
     "P:k9 O:k9 Y:k9\n",
     "B:k1 R:k2 h2\n"
     "G:k4 Y:k3 h2\n"
     "O:k9 Y:k9 P:k9\n"},
    {"ALockAnywhereHoldsTheWholeBelt",
     "R:k12 Y:l1k12 B:k12\n"
     "h2 h2 h2\n",
     "R:k12 Y:l1k12 B:k12\n"
     "h2 h2 h2\n"},
    {"OilHoldsItTooButAnotherBeltMoves",
     "R:k12 Y:k12 B:o1k12\n"
     "P:k12 G:k12 O:k12\n",
     "R:k12 Y:k12 B:o1k12\n"
     "O:k12 P:k12 G:k12\n"},
    // (The stones above keep the ghost from rising afterwards.)
    {"StonesAndGhostsRideLikeCandies",
     "h2 h2 h2\n"
     "h2:k12 gh:k12 R:k12\n",
     "h2 h2 h2\n"
     "R:k12 h2:k12 gh:k12\n"},
};

class ConveyorRideTest : public ::testing::TestWithParam<RideCase> {};

TEST_P(ConveyorRideTest, EveryBeltMovesOneCellAfterAMove) {
    const RideCase& c = GetParam();
    PlayFixture play(c.before);
    ASSERT_TRUE(play.ready);
    afterMove(play);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
    EXPECT_EQ(play.problems(), "");
    // A ride is once per move: the settled board does not move again.
    play.frames(120);
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
}

INSTANTIATE_TEST_SUITE_P(Conveyors, ConveyorRideTest, ::testing::ValuesIn(kRides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConveyorTest, PiecesSlideToTheNextCellAndTheTailFadesInAtTheHead) {
    PlayFixture play("R:k12 Y:k12 B:k12\nh2 h2 h2\n");
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* red = play.piece(0, 0);
    CandySprite* blue = play.piece(0, 2);
    afterMove(play);
    ASSERT_TRUE(untilRiding(play));
    // The cells know their new pieces at once; the grid when they arrive.
    EXPECT_EQ(b->cellAt(0, 1)->candy, red);
    EXPECT_EQ(b->cellAt(0, 0)->candy, blue);
    EXPECT_EQ(red->state, CandySprite::Swapping);
    EXPECT_GE(b->busyTime, 0.2f);
    // The tail's piece is at the head already, transparent, fading in.
    EXPECT_FLOAT_EQ(blue->getPositionX(), b->cellAt(0, 0)->x);
    EXPECT_LT(blue->getOpacity(), 128);
    play.frames(3);
    const float midway = red->getPositionX();
    EXPECT_GT(midway, b->cellAt(0, 0)->x);
    EXPECT_LT(midway, b->cellAt(0, 1)->x);
    // 0.13 s a cell.
    play.frames(6);
    EXPECT_EQ(red->state, CandySprite::Idle);
    EXPECT_FLOAT_EQ(red->getPositionX(), b->cellAt(0, 1)->x);
    EXPECT_EQ(blue->getOpacity(), 255);
    EXPECT_EQ(b->pieceAt(0, 1), red);
    EXPECT_EQ(red->cell, b->cellAt(0, 1));
    EXPECT_EQ(b->phase, kPhaseWaiting);
}

TEST(ConveyorTest, AnEmptyBeltStillHoldsTheBoardAndLeavesThePhase) {
    // Solid holes above keep the belt's cells empty.
    PlayFixture play("h2 h2 h2\nX X X\n.:k12 .:k12 .:k12\n");
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    b->busyTime = 0;
    afterMove(play);
    for (int i = 0; i < 600 && b->moveMade; ++i) play.frames(1);
    EXPECT_FALSE(b->moveMade);
    EXPECT_GT(b->busyTime, 0.2f);
    EXPECT_NE(b->phase, kPhaseMechanics);
}

TEST(ConveyorTest, AGapRidesOnAndTheRefillComesThroughAPortalIntoIt) {
    // The belt's head sits under the mouth of portal 1; the gap behind the
    // tail moves onto the head, and the piece above the portal falls into it.
    PlayFixture play(
        "h2 h2 G:d1s\n"
        "X X X\n"
        "P:u1k12 O:k12 .:k12\n");
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* green = play.piece(0, 2);
    CandySprite* purple = play.piece(2, 0);
    ASSERT_EQ(play.piece(2, 2), nullptr);
    afterMove(play);
    ASSERT_TRUE(untilRiding(play));
    // The head is empty in the grid at once: its predecessor held nothing.
    EXPECT_EQ(b->pieceGrid[gridIndex(2, 0)], nullptr);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.piece(2, 1), purple);
    EXPECT_EQ(TextBoard::pieceToken(play.piece(2, 2)->type), "O");
    EXPECT_EQ(play.piece(2, 0), green);
    ASSERT_NE(play.piece(0, 2), nullptr);  // the spawner refilled the portal cell
    EXPECT_EQ(play.problems(), "");
}

TEST(ConveyorTest, ABeltOfOneCellFadesItsPieceBackInPlace) {
    PlayFixture play("R:k13 h2\nh2 h2\n");
    ASSERT_TRUE(play.ready);
    CandySprite* red = play.piece(0, 0);
    afterMove(play);
    ASSERT_TRUE(untilRiding(play));
    EXPECT_LT(red->getOpacity(), 128);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.piece(0, 0), red);
    EXPECT_EQ(red->getOpacity(), 255);
}

TEST(ConveyorTest, ARideThatLinesUpThreeIsResolvedAsACascade) {
    // After the ride the row reads G B R R R.
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 3};
    options.targets[1] = game_test::kOpenGoal;
    PlayFixture play("B:k12 R:k12 G:k12 R R\nh2 h2 h2 h2 h2\n", options);
    ASSERT_TRUE(play.ready);
    afterMove(play);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.fixture.level->remainingTargets[0].count, 0);
}

}  // namespace
