/*
 * Plays bombs with a move counter on small text boards, once until they run out and once matched
 * in time. The parameterised test makes one harmless match, steps frame by frame until the board's
 * phase is over, and then goes on stepping until the result turns to Lost, which separates the end
 * of play from the end of the animation. The other test matches the bomb itself and expects a win
 * through its goal.
 */
#include "game/pieces/TimebombCandySprite.h"

#include "engine/base/RefPtr.h"
#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr int kFramesPerSecond = 60;
// Two pulses of 0.5 s, then the blast's second before the level ends.
constexpr float kLosingSeconds = 2 * 0.5f + 1.0f;

// The bombs are given as row and column in the board text, counted from 0 with the h2 line as row
// 0; they must name cells that hold a bomb, because the test casts without checking.
struct RunOutCase {
    const char* name;
    const char* board;
    std::vector<IntVec2> bombs;
};

// The swap makes R R R in row 2, away from the bombs.
const RunOutCase kRunOuts[] = {
    {"OneMoveLeft", "h2 h2 h2 h2 h2\nBt:v1 Y G P O\nR R G R P\nY G B Y O\n", {{1, 0}}},
    {"PlacedWithNone", "h2 h2 h2 h2 h2\nBt:v0 Y G P O\nR R G R P\nY G B Y O\n", {{1, 0}}},
    {"TwoAtOnce", "h2 h2 h2 h2 h2\nBt:v1 Y G P Ot:v1\nR R G R P\nY G B Y O\n", {{1, 0}, {1, 4}}},
};

class TimeBombRunOutTest : public ::testing::TestWithParam<RunOutCase> {};

TEST_P(TimeBombRunOutTest, TheMoveThatRunsItOutLosesTheLevelOnceTheBombHasBlown) {
    const RunOutCase& c = GetParam();
    PlayFixture play(c.board);
    ASSERT_TRUE(play.ready);
    Board* board = play.board();
    std::vector<TimebombCandySprite*> bombs;
    // Looked up before the swap, so the later checks need not find the bombs on the board again.
    for (IntVec2 at : c.bombs)
        bombs.push_back(static_cast<TimebombCandySprite*>(play.piece(at.row, at.col)));
    play.swap(2, 2, Right);
    int frames = 0;
    // The cap of 3600 frames, one minute of play, turns a board that never finishes into a failed
    // assertion instead of an endless loop.
    for (; frames < 60 * kFramesPerSecond && board->phase != kPhaseOver; ++frames) play.frames(1);
    ASSERT_EQ(board->phase, kPhaseOver);
    EXPECT_EQ(board->result, PlayResult::None);
    // Holds for both starting values: 1 is counted down to 0, and 0 does not go below it.
    for (const TimebombCandySprite* bomb : bombs) EXPECT_EQ(bomb->timeLeft, 0);

    // The animation plays out before the play is lost; meanwhile no move is taken.
    float largest = 0;
    int animation = 0;
    for (; animation < 10 * kFramesPerSecond && board->result == PlayResult::None; ++animation) {
        EXPECT_FALSE(board->waitingForMove);
        play.frames(1);
        largest = std::max(largest, bombs[0]->getScale());
    }
    EXPECT_EQ(board->result, PlayResult::Lost);
    EXPECT_TRUE(play.fixture.level->ended);
    // 2.0 s at 60 frames are 120 frames; two are allowed for rounding, so at least 118 must pass
    // before the loss.
    EXPECT_GE(animation, static_cast<int>(kLosingSeconds * kFramesPerSecond) - 2);
    // The pulse has to show: at its peak the first bomb is more than a fifth larger than a resting
    // piece.
    EXPECT_GT(largest, board->pieceScale * 1.2f);
    for (const TimebombCandySprite* bomb : bombs) EXPECT_FALSE(bomb->isVisible());
}

INSTANTIATE_TEST_SUITE_P(TimeBombs, TimeBombRunOutTest, ::testing::ValuesIn(kRunOuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeBombPieceTest, ABombMatchedInTimeIsGoneAndCountsForItsGoal) {
    TextBoardOptions options;
    options.targets[0] = {TimebombRed, 1};
    PlayFixture play(
        "h2 h2 h2 h2\n"
        "P  Y  G  O\n"
        "Rt:v2 R B R\n",
        options);
    ASSERT_TRUE(play.ready);
    // Held, so that the piece can be asked where it stands after it went.
    engine::RefPtr<CandySprite> bomb(play.piece(2, 0));
    // Swaps B with the R to its right, so row 2 begins with three reds, the bomb among them. Its
    // counter of 2 leaves room for this move.
    play.swap(2, 2, Right);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(bomb->cell, nullptr);
    EXPECT_FALSE(play.fixture.level->ended);
    EXPECT_EQ(play.fixture.level->remainingTargets[0].count, 0);
    EXPECT_EQ(play.board()->result, PlayResult::Won);
    EXPECT_EQ(play.problems(), "");
}

}  // namespace
