#include "game/pieces/BombCandySprite.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

// A bomb on a board in play, set off through the router or by the player.
class BombPieceTest : public ::testing::Test {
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
    // Runs frames until `done` holds; false after `frames` frames.
    template <typename Done>
    bool runUntil(Done done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) play_->frames(1);
        return done();
    }

    std::unique_ptr<PlayFixture> play_;
};

struct BlastCase {
    const char* name;
    const char* board;
    int row, col;  // the bomb
    const char* after;
    int hits;  // pieces the first blast struck, 50 points each
};

const BlastCase kBlasts[] = {
    // The twelve cells within two steps; the ring beyond stays.
    {"Centre",
     "Y G B P Y\n"
     "G P Y B G\n"
     "B Y R* G P\n"
     "P B G Y B\n"
     "G Y P B Y\n",
     2, 2,
     "Y G . P Y\n"
     "G . . . G\n"
     ". . R* . .\n"
     "P . . . B\n"
     "G Y . B Y\n",
     12},
    // At a corner only the cells inside the board; a hole is skipped.
    {"CornerAndHole",
     "R* G # P\n"
     "G  P Y B\n"
     "B  Y G P\n",
     0, 0,
     "R* . # P\n"
     ".  . Y B\n"
     ".  Y G P\n",
     4},
};

class BombBlastTest : public BombPieceTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BombBlastTest, TheFirstBlastClearsTheDiamondAndTheBombStays) {
    const BlastCase& c = GetParam();
    play(c.board);
    auto* bomb = dynamic_cast<BombCandySprite*>(piece(c.row, c.col));
    ASSERT_TRUE(bomb);
    board()->explodeCandy(bomb, BySpecial, false);
    EXPECT_EQ(text(), TextBoard::normalize(c.after));
    EXPECT_EQ(bomb->blastsLeft, 1);
    EXPECT_EQ(bomb->state, CandySprite::Exploding);
    EXPECT_EQ(score(), 150 + 50 * c.hits);
    // Between its blasts every hit is refused.
    board()->explodeCandy(bomb, BySpecial, false);
    EXPECT_EQ(score(), 150 + 50 * c.hits);
    EXPECT_EQ(piece(c.row, c.col), bomb);
}

INSTANTIATE_TEST_SUITE_P(Bombs, BombBlastTest, ::testing::ValuesIn(kBlasts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BombPieceTest, TheDropReArmsTheBombAndItBlastsAgainWhereItFell) {
    play(
        "Y G B P Y\n"
        "G P Y B G\n"
        "B Y R* G P\n"
        "P B G Y B\n"
        "G Y P B Y\n"
        "Y G B P G\n");
    auto* bomb = static_cast<BombCandySprite*>(piece(2, 2));
    board()->explodeCandy(bomb, BySpecial, false);
    // The blast emptied the two cells below it: the drop takes the bomb down
    // two rows, idle again.
    ASSERT_TRUE(runUntil([&] { return bomb->state == CandySprite::Idle; }));
    ASSERT_TRUE(runUntil([&] { return !bomb->cell || bomb->cell->row == 4; }));
    ASSERT_TRUE(runUntil([&] { return bomb->cell == nullptr; }));
    EXPECT_EQ(bomb->blastsLeft, 1);
    EXPECT_GE(score(), 2 * 150);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(BombPieceTest, ADoubleTapFiresTheBomb) {
    play(
        "Y G B P\n"
        "G R* G Y\n"
        "B P Y B\n");
    auto* bomb = static_cast<BombCandySprite*>(piece(1, 1));
    tap(1, 1);
    tap(1, 1);
    EXPECT_EQ(bomb->blastsLeft, 1);
    EXPECT_EQ(text(), TextBoard::normalize(". . . P\n"
                                           ". R* . .\n"
                                           ". . . B\n"));
    EXPECT_EQ(play_->bar->moves, play_->fixture.level->moveCount - 1);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(bomb->cell, nullptr);  // the second blast came after the drop
    EXPECT_EQ(play_->problems(), "");
}

}  // namespace
