#include "game/pieces/LineStrikes.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

enum class Strike { Row, Column, Cross, Bomb };

struct StrikeCase {
    const char* name;
    Strike strike;
    const char* after;  // the struck piece sits at (2, 2) of kBoard
};

const char* const kBoard =
    "Y G B P Y\n"
    "G P Y B G\n"
    "B Y R G P\n"
    "P B G Y B\n"
    "G Y P B Y\n";

// Every strike hits the aimed piece too; none scores for itself, so the
// score is 50 per piece struck.
const StrikeCase kStrikes[] = {
    {"Row", Strike::Row,
     "Y G B P Y\n"
     "G P Y B G\n"
     ". . . . .\n"
     "P B G Y B\n"
     "G Y P B Y\n"},
    {"Column", Strike::Column,
     "Y G . P Y\n"
     "G P . B G\n"
     "B Y . G P\n"
     "P B . Y B\n"
     "G Y . B Y\n"},
    {"Cross", Strike::Cross,
     "Y G . P Y\n"
     "G P . B G\n"
     ". . . . .\n"
     "P B . Y B\n"
     "G Y . B Y\n"},
    {"Bomb", Strike::Bomb,
     "Y G . P Y\n"
     "G . . . G\n"
     ". . . . .\n"
     "P . . . B\n"
     "G Y . B Y\n"},
};

class LineStrikesTest : public ::testing::TestWithParam<StrikeCase> {};

int cleared(const std::string& text) {
    int n = 0;
    for (char ch : text) n += ch == '.';
    return n;
}

TEST_P(LineStrikesTest, StrikesTheAimedPieceAndItsLinesOrDiamond) {
    const StrikeCase& c = GetParam();
    PlayFixture play(kBoard);
    ASSERT_TRUE(play.ready);
    CandySprite* target = play.piece(2, 2);
    switch (c.strike) {
        case Strike::Row:
            target->explodeByHorizontal();
            break;
        case Strike::Column:
            target->explodeByVertical();
            break;
        case Strike::Cross:
            target->explodeByBoosterHV();
            break;
        case Strike::Bomb:
            target->explodeByBoosterBomb();
            break;
    }
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
    EXPECT_EQ(target->cell, nullptr);
    EXPECT_EQ(play.bar->score, 50 * cleared(c.after));
    // A plain piece makes no ripple: what is left stands idle.
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col)
            if (CandySprite* p = play.piece(r, col)) {
                EXPECT_EQ(p->state, CandySprite::Idle);
            }
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Strikes, LineStrikesTest, ::testing::ValuesIn(kStrikes),
                         [](const auto& info) { return std::string(info.param.name); });

// A line piece's ripple shakes the idle pieces up to three steps away and
// lets them go idle again.
TEST(LineRippleTest, ALineSweepShakesItsNeighboursForAMoment) {
    PlayFixture play(
        "Y G B P Y\n"
        "G P Y B G\n"
        "B Y R- G P\n"
        "P B G Y B\n"
        "G Y P B Y\n");
    ASSERT_TRUE(play.ready);
    CandySprite* near = play.piece(1, 2);  // one step
    CandySprite* edge = play.piece(0, 1);  // three steps
    CandySprite* far = play.piece(4, 0);   // four steps
    play.board()->explodeCandy(play.piece(2, 2), BySpecial, false);
    EXPECT_EQ(near->state, CandySprite::Shaking);
    EXPECT_EQ(edge->state, CandySprite::Shaking);
    EXPECT_EQ(far->state, CandySprite::Idle);
    const engine::Vec2 home = near->getPosition();
    play.frames(6);  // pushed away from the line piece, upwards
    EXPECT_GT(near->getPosition().y, home.y);
    // 0.42 s for one step: back on its spot and idle, before the drop moves it.
    play.frames(20);
    EXPECT_EQ(near->state, CandySprite::Idle);
    EXPECT_EQ(near->getPosition(), home);
    play.frames(10);  // 0.48 s for three steps
    EXPECT_EQ(edge->state, CandySprite::Idle);
}

// Where a sweep sees foot cloth; the rule that lays it reads these numbers.
struct ClothCase {
    const char* name;
    const char* board;
    int row, col;  // the striking piece
    bool horizontal;
    bool found;
    int nearLow, nearHigh;
};

const ClothCase kCloths[] = {
    {"NoneInTheRow", "R G:f B Y\nG B Y R\n", 1, 1, true, false, 10, 10},
    {"TwoToTheRight", "R G B:f Y:f\nG B Y R\n", 0, 1, true, true, 10, 1},
    {"OnBothSides", "R:f G B Y:f\nG B Y R\n", 0, 1, true, true, 1, 2},
    {"OnItsOwnCell", "R G:f B Y\nG B Y R\n", 0, 1, true, true, 0, 0},
    {"AboveInTheColumn", "R:f G\nG B\nB Y:f\n", 2, 0, false, true, 2, 10},
    {"HoleIsNotCloth", "R #:f B Y\nG B Y R\n", 0, 3, true, false, 10, 10},
};

class ClothScanTest : public ::testing::TestWithParam<ClothCase> {};

TEST_P(ClothScanTest, FindsTheNearestClothOnEachSide) {
    const ClothCase& c = GetParam();
    game_test::BoardFixture fixture(c.board);
    const line_strikes::ClothScan scan =
        line_strikes::scanLine(*fixture.board, c.row, c.col, c.horizontal);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.nearLow, c.nearLow);
    EXPECT_EQ(scan.nearHigh, c.nearHigh);
}

INSTANTIATE_TEST_SUITE_P(Cloth, ClothScanTest, ::testing::ValuesIn(kCloths),
                         [](const auto& info) { return std::string(info.param.name); });

// The blast's scan looks two steps round, on the fixed grid, centre included.
TEST(DiamondClothScanTest, SeesClothTwoStepsAwayButNotThree) {
    game_test::BoardFixture near("R G B Y\nG B Y R\nB Y:f R G\n");
    EXPECT_FALSE(line_strikes::scanDiamond(*near.board, 0, 0));  // (2, 1) is three steps
    EXPECT_TRUE(line_strikes::scanDiamond(*near.board, 1, 0));
    game_test::BoardFixture far("R G B Y:f\nG B Y R\nB Y R G\n");
    EXPECT_FALSE(line_strikes::scanDiamond(*far.board, 2, 0));
    EXPECT_TRUE(line_strikes::scanDiamond(*far.board, 1, 2));
}

}  // namespace
