#include "game/pieces/EggCandySprite.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_test::PlayFixture;

constexpr int kGreenOnly = 1 << 3;  // the hatching colour is then always green

TextBoardOptions greenHatching() {
    TextBoardOptions o;
    o.colorMask = kGreenOnly;
    o.targets[0] = game_test::kOpenGoal;
    return o;
}

struct HatchCase {
    const char* name;
    const char* board;
    const char* after;
    int score;
};

// Hard stones on top: nothing refills, so the board shows what the move left.
const HatchCase kHatches[] = {
    // An egg in a run of its colour: +50 for the hit, +100 for the new piece.
    {"OneEggInARun",
     "h2 h2 h2 h2\n"
     "P  Y  R  G\n"
     "R  Re B  Y\n",
     "h2 h2 h2 h2\n"
     ".  Y  .  G\n"
     "P  G  B  Y\n",
     50 + 50 + (50 + 100) + 30},
    // Three eggs of one colour: three new pieces, here all green, which then
    // match again in a cascade of their own.
    {"ThreeEggsTogether",
     "h2 h2 h2 h2\n"
     "P  Y  Ge G\n"
     "Ge Ge B  Y\n",
     "h2 h2 h2 h2\n"
     ".  .  .  G\n"
     "P  Y  B  Y\n",
     3 * (50 + 100) + 30 + 3 * 50 + 30},
};

class EggHatchTest : public ::testing::TestWithParam<HatchCase> {};

TEST_P(EggHatchTest, AMatchHatchesEggsIntoPiecesOfTheLevelsColours) {
    const HatchCase& c = GetParam();
    PlayFixture play(c.board, greenHatching());
    ASSERT_TRUE(play.ready);
    play.swap(1, 2, Down);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
    EXPECT_EQ(play.bar->score, c.score);
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Eggs, EggHatchTest, ::testing::ValuesIn(kHatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EggPieceTest, AStrikeHatchesAnEggButAMatchBesideItDoesNot) {
    PlayFixture play(
        "h2 h2 h2 h2\n"
        "P  Ye R  G\n"
        "R  R  B  R\n",
        greenHatching());
    ASSERT_TRUE(play.ready);
    CandySprite* egg = play.piece(1, 1);
    play.swap(2, 2, Right);  // R R R under the egg
    ASSERT_TRUE(play.settle());
    // The egg took no hit from its neighbours: it fell into the gap, still an egg.
    EXPECT_EQ(egg->type, EggYellow);
    ASSERT_NE(egg->cell, nullptr);
    EXPECT_EQ(egg->cell->row, 2);

    Board* board = play.board();
    board->explodeCandy(egg, BySpecial, false);
    ASSERT_TRUE(play.settle());
    CandySprite* hatched = play.piece(2, 1);
    ASSERT_NE(hatched, nullptr);
    EXPECT_NE(hatched, egg);
    EXPECT_EQ(hatched->type, NormalGreen);
    EXPECT_EQ(egg->getParent(), nullptr);
    EXPECT_EQ(play.problems(), "");
}

}  // namespace
