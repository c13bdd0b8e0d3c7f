#include "game/board/Board.h"

#include "game/app/GameState.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr int kFramesPerSecond = 60;
constexpr int kConvertScore = 100;  // what any conversion into a new piece scores

struct FinaleCase {
    const char* name;
    const char* board;  // the swap at (1, 2) to the right makes R R R: 3 red, the goal
    int moveCount;
    int specials;     // set off first
    int conversions;  // then plain candies turned into line pieces
    int movesShownAtTheEnd;
};

// Stones keep the refill out, so what is on the board is all the finale finds.
const FinaleCase kFinales[] = {
    {"TwoSpecialsAndThreeMovesLeft",
     "h2 h2 h2 h2 h2\n"
     "R  R  G  R  B\n"
     "B  Y- P  O  G\n"
     "O  P  B* Y  P\n"
     "P  O  Y  G  O\n",
     4, 2, 3, 0},
    {"FiveMovesLeftAndOnlyTwoCandies",
     "h2 h2 h2 h2 h2\n"
     "R  R  G  R  Y\n"
     "h2 h2 h2 h2 h2\n",
     6, 0, 2, 3},
    {"NoPlainCandyLeftToConvert",
     "h2 h2 h2 h2\n"
     "R  R  m2 R\n"
     "h2 O- h2 h2\n",
     4, 1, 0, 2},
    {"WonOnTheLastMoveTheSpecialsStillGoOff",
     "h2 h2 h2 h2\n"
     "R  R  G  R\n"
     "Y- B  P  O\n",
     1, 1, 0, 0},
};

class BonusTimeTest : public ::testing::TestWithParam<FinaleCase> {};

TEST_P(BonusTimeTest, EachStepUsesAMoveAndAddsAGrowingBonus) {
    const FinaleCase& c = GetParam();
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 3};
    options.moveCount = c.moveCount;
    PlayFixture play(c.board, options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    Level* level = play.fixture.level.get();
    play.swap(1, 2, Right);
    for (int i = 0; i < 10 * kFramesPerSecond && !b->bonusStarted; ++i) play.frames(1);
    ASSERT_TRUE(b->bonusStarted);
    EXPECT_TRUE(GameState::_isBonusTime);
    EXPECT_EQ(level->colorMask, Level::kAllColors);

    struct Step {
        int frame, bonus;
    };
    std::vector<Step> steps;
    std::vector<int> madeLines;
    int frame = 0;
    for (; frame < 30 * kFramesPerSecond && b->result == PlayResult::None; ++frame) {
        const int moves = level->movesLeft, score = play.bar->score;
        play.frames(1);
        if (level->movesLeft == moves) continue;
        EXPECT_EQ(level->movesLeft, moves - 1) << "one step a frame";
        steps.push_back({frame + 1, play.bar->score - score});
        if (static_cast<int>(steps.size()) > c.specials) {
            // The candy drawn is a line piece now.
            int lines = 0;
            for (const CandySprite* p : b->pieceGrid)
                if (p && isLineId(p->type) && p->state == CandySprite::Merging) ++lines;
            madeLines.push_back(lines);
        }
    }
    ASSERT_EQ(b->result, PlayResult::Won);
    // The result waits until the finale's groups have gone off and the board is still.
    EXPECT_TRUE(b->pendingLists.empty());
    EXPECT_EQ(b->getWholeCandyState(), 0);
    EXPECT_EQ(b->bonusStepsLeft, 0);

    ASSERT_EQ(static_cast<int>(steps.size()), c.specials + c.conversions);
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        // From 1 s on, one every 0.1 s: specials first, conversions after.
        EXPECT_NEAR(steps[i].frame, kFramesPerSecond + 6 * i, 1) << "step " << i;
        const bool special = i < c.specials;
        const int nth = special ? i : i - c.specials;
        EXPECT_EQ(steps[i].bonus, 10 * nth + (special ? 0 : kConvertScore)) << "step " << i;
    }
    for (int lines : madeLines) EXPECT_GE(lines, 1);
    EXPECT_EQ(play.bar->moves, c.movesShownAtTheEnd);
    EXPECT_EQ(level->movesLeft, c.moveCount - 1 - c.specials - c.conversions);
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(BonusTime, BonusTimeTest, ::testing::ValuesIn(kFinales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BonusTimeEndTest, AWinOnTheLastMoveWithNothingToSetOffShowsTheResultAtOnce) {
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 3};
    options.moveCount = 1;
    PlayFixture play("h2 h2 h2 h2\nR R G R\nY B P O\n", options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    play.swap(1, 2, Right);
    int frames = 0;
    for (; frames < 600 && !b->bonusStarted; ++frames) play.frames(1);
    ASSERT_TRUE(b->bonusStarted);
    const int score = play.bar->score;
    for (frames = 0; frames < 600 && b->result == PlayResult::None; ++frames) play.frames(1);
    EXPECT_EQ(b->result, PlayResult::Won);
    EXPECT_LT(frames, 5);
    EXPECT_EQ(play.bar->score, score);
    EXPECT_EQ(play.text(), TextBoard::normalize("h2 h2 h2 h2\n. . . G\nY B P O\n"));
}

TEST(BonusTimeEndTest, TheBoardTakesNoMoveWhileTheFinaleRuns) {
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 3};
    options.moveCount = 4;
    PlayFixture play("h2 h2 h2 h2\nR R m2 R\nh2 O- h2 h2\n", options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    play.swap(1, 2, Right);
    for (int i = 0; i < 600 && !b->bonusStarted; ++i) play.frames(1);
    ASSERT_TRUE(b->bonusStarted);
    // Nothing is queued or moving in the first second, yet no move is taken
    // and the result waits for the planned step.
    for (int i = 0; i < 50; ++i) {
        play.frames(1);
        EXPECT_FALSE(b->waitingForMove);
        EXPECT_EQ(b->result, PlayResult::None);
    }
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(b->result, PlayResult::Won);
}

}  // namespace
