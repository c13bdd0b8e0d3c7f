#include "game/pieces/HVCandySprite.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

// A line piece on a board in play, set off through the router or by the
// player, read back as text before the refill.
class LinePieceTest : public ::testing::Test {
protected:
    void play(const std::string& text) {
        play_ = std::make_unique<PlayFixture>(text);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    std::string text() const { return play_->text(); }
    int score() const { return play_->bar->score; }
    void tap(int r, int c) { play_->fixture.harness.tap(play_->fixture.touchPoint(r, c)); }

    std::unique_ptr<PlayFixture> play_;
};

struct SweepCase {
    const char* name;
    const char* board;
    int row, col;  // the line piece
    const char* after;
    int score;
};

// Holes are skipped; an empty cell's jelly goes (the stones above keep the
// cell empty), an empty cell's oil stays; a lock takes the hit for
// its piece; a stone in the line gives way. Each hit scores 50, the last layer
// of jelly and a lock layer too, as any piece does for now.
const SweepCase kSweeps[] = {
    {"Horizontal",
     "Y   G    s5 s5   s5\n"
     "G   R-   #  .:j1 B:l1\n"
     "P   Y    G  B    P\n",
     1, 1,
     "Y G s5 s5 s5\n"
     ". . #  .  B\n"
     "P Y G B P\n",
     100 + 3 * 50},
    {"Vertical",
     "Y G  B\n"
     "P Y| G\n"
     "G #  B\n"
     "B s1 P\n"
     "Y .:o1 G\n",
     1, 1,
     "Y . B\n"
     "P . G\n"
     "G # B\n"
     "B . P\n"
     "Y .:o1 G\n",
     100 + 50 + 50},
};

class LineSweepTest : public LinePieceTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(LineSweepTest, ClearsItsLineAndSkipsHoles) {
    const SweepCase& c = GetParam();
    play(c.board);
    CandySprite* line = piece(c.row, c.col);
    ASSERT_TRUE(dynamic_cast<HVCandySprite*>(line));
    board()->explodeCandy(line, BySpecial, false);
    EXPECT_EQ(text(), TextBoard::normalize(c.after));
    EXPECT_EQ(line->cell, nullptr);
    EXPECT_EQ(line->state, CandySprite::Exploding);
    EXPECT_EQ(score(), c.score);
    EXPECT_GE(board()->busyTime, 0.2f - 1e-6f);
    EXPECT_FALSE(line->explode(BySpecial, Empty));  // a second hit is refused
    EXPECT_EQ(score(), c.score);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineSweepTest, ::testing::ValuesIn(kSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinePieceTest, ALinePieceStruckByALinePieceClearsItsOwnLine) {
    play(
        "Y  G B  P\n"
        "R- P Y  B|\n"
        "P  Y G  R\n"
        "G  B P  Y\n");
    CandySprite* vertical = piece(1, 3);
    board()->explodeCandy(piece(1, 0), BySpecial, false);
    EXPECT_EQ(vertical->cell, nullptr);
    EXPECT_EQ(text(), TextBoard::normalize("Y G B .\n"
                                           ". . . .\n"
                                           "P Y G .\n"
                                           "G B P .\n"));
    // Two sweeps; the horizontal hit two plain pieces and the vertical three.
    EXPECT_EQ(score(), 2 * 100 + 5 * 50);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(LinePieceTest, ADoubleTapFiresTheLinePiece) {
    play(
        "Y G  B P\n"
        "G Y| G Y\n"
        "B P  Y B\n");
    CandySprite* line = piece(1, 1);
    tap(1, 1);
    tap(1, 1);
    EXPECT_EQ(line->cell, nullptr);
    EXPECT_EQ(text(), TextBoard::normalize("Y . B P\n"
                                           "G . G Y\n"
                                           "B . Y B\n"));
    EXPECT_EQ(play_->bar->moves, play_->fixture.level->moveCount - 1);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

}  // namespace
