// The collectibles through real swaps and the frame step: bears found when
// their last jelly goes, cakes eaten to their end, a magic pot's flies, drop
// items at their exits, foot cloth spread by a strike, and the goal counts
// (the level's at once, the bar's when the item lands).
#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

TextBoardOptions goal(int id, int count) {
    TextBoardOptions options;
    options.targets[0] = {id, count};
    return options;
}

// The goal, and one no board here can reach, so meeting the first does not end
// the level and the board keeps playing.
TextBoardOptions goalAndMore(int id, int count) {
    TextBoardOptions options = goal(id, count);
    options.targets[1] = game_test::kOpenGoal;
    return options;
}

class CollectibleTest : public ::testing::Test {
protected:
    void play(const std::string& text, const TextBoardOptions& options) {
        play_ = std::make_unique<PlayFixture>(text, options);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    Cell* cell(int r, int c) const { return board()->cellAt(r, c); }
    int levelLeft() const { return play_->fixture.level->remainingTargets[0].count; }
    int shownLeft() const { return play_->bar->targetCounts[0]; }
    // A swap, then frames until its groups are resolved and the board is still.
    void swapAndRun(int r, int c, Direction dir, int frames) {
        play_->swap(r, c, dir);
        play_->frames(frames);
    }
    // Frames one at a time until `done`; false if it is not so within `frames`.
    template <typename Done>
    bool runUntil(Done done, int frames) {
        for (int f = 0; f < frames; ++f) {
            if (done()) return true;
            play_->frames(1);
        }
        return done();
    }

    std::unique_ptr<PlayFixture> play_;
};

// ---- bears ----

// A bear of size 1 across (4,0)-(4,1): two layers of jelly on its left cell,
// one on its right. The first move clears one layer on the left (column 0),
// the second clears the rest (row 4). No refill from above.
constexpr const char* kBearBoard =
    "X X X X\n"
    "P G Y B\n"
    "B Y G O\n"
    "G O B Y\n"
    "R:b11j2 P:j1 Y G\n"
    "R B P O\n"
    "G R O B\n";

TEST_F(CollectibleTest, ABearIsFoundOnlyWhenItsLastJellyGoesAndCountsOnLanding) {
    play(kBearBoard, goal(TargetBear, 1));
    ASSERT_EQ(board()->bears.count(), 1);

    swapAndRun(6, 0, Right, 90);
    EXPECT_EQ(cell(4, 0)->jellyLayers, 1);
    EXPECT_EQ(board()->bears.count(), 1) << "a jelly layer is left on the bear";
    EXPECT_EQ(cell(4, 0)->bearOrientation, 1);
    EXPECT_EQ(levelLeft(), 1);

    play_->swap(4, 2, Down);
    // Frame by frame until the bear is found: the level counts it at once,
    // the bar only when the bear has reached its slot.
    bool found = false;
    for (int f = 0; f < 120 && !found; ++f) {
        play_->frames(1);
        found = board()->bears.empty();
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(cell(4, 0)->jellyLayers + cell(4, 1)->jellyLayers, 0);
    EXPECT_EQ(cell(4, 0)->bearOrientation, 0);
    EXPECT_EQ(levelLeft(), 0);
    EXPECT_EQ(shownLeft(), 1) << "the bar counts the bear when it lands";
    play_->frames(90);
    EXPECT_EQ(shownLeft(), 0);
}

TEST_F(CollectibleTest, ALockOnACoveredCellKeepsTheBearHidden) {
    // As above, with a lock on the bear's right cell that the second match
    // only opens: the bear stays hidden under the open cell's jelly.
    std::string text = kBearBoard;
    text.replace(text.find("P:j1"), 4, "P:j1l1");
    play(text, goal(TargetBear, 1));
    swapAndRun(6, 0, Right, 90);
    swapAndRun(4, 2, Down, 120);
    EXPECT_EQ(cell(4, 1)->lockLayers, 0);
    EXPECT_EQ(board()->bears.count(), 1);
    EXPECT_EQ(levelLeft(), 1);
}

// ---- drop items ----

struct DropCase {
    const char* name;
    const char* board;
    int row, col;
    Direction dir;
    int left;  // the goal's count once the board is settled
};

const DropCase kDrops[] = {
    // Column 0 below the item is cleared: it falls onto the exit and leaves.
    {"ReachesTheExit",
     "X X X X\n"
     "d1 G B Y\n"
     "R Y G B\n"
     "R B Y G\n"
     "G:x R B Y\n",
     4, 0, Right, 0},
    // A hole that stops falls stands between the item and its exit.
    {"BlockedByAHole",
     "X X X X\n"
     "d1 G B Y\n"
     "X Y G B\n"
     "R B Y G\n"
     "G:x R R B\n",
     3, 0, Down, 1},
};

class DropTest : public CollectibleTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, ADropItemLeavesOnlyAtItsExit) {
    const DropCase& c = GetParam();
    play(c.board, goal(Drop1, 1));
    play_->swap(c.row, c.col, c.dir);
    ASSERT_TRUE(play_->settle());
    play_->frames(90);
    EXPECT_EQ(levelLeft(), c.left);
    EXPECT_EQ(shownLeft(), c.left);
    EXPECT_EQ(board()->bExistDropItem(), c.left > 0);
    EXPECT_EQ(play_->problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Collectibles, DropTest, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- foot cloth ----

TEST_F(CollectibleTest, ALineStrikeSpreadsClothButNotOntoABelt) {
    // The line piece stands on cloth; the match it joins spreads cloth over
    // its group and along its strike, except on the belt cell (2,3).
    play("X X X X X\n"
         "G B R P Y\n"
         "R-:f R B Y:k1 G\n"
         "Y P G R P\n",
         goal(FootCloth, 10));
    swapAndRun(1, 2, Down, 120);
    EXPECT_TRUE(cell(2, 1)->hasFootCloth);
    EXPECT_TRUE(cell(2, 2)->hasFootCloth);
    EXPECT_TRUE(cell(2, 4)->hasFootCloth);
    EXPECT_FALSE(cell(2, 3)->hasFootCloth) << "no cloth on a belt";
    int laid = 0;
    for (int r = 0; r < board()->rows; ++r)
        for (int c = 0; c < board()->cols; ++c) laid += cell(r, c)->hasFootCloth;
    // Cloth counts at once, on the level and on the bar: one for each new cell.
    EXPECT_EQ(levelLeft(), 10 - (laid - 1));
    EXPECT_EQ(shownLeft(), 10 - (laid - 1));
}

// ---- cakes and magic pots, eaten by matches beside them ----

// Column 0 (and column 3 alike) stands alone between solid holes: the swap of
// rows 4 and 5 matches rows 5-7, the fall brings G G Y G to rows 4-7, and the
// swap of rows 6 and 7 then matches rows 4-6. Both matches run beside rows 5
// and 6, where the cake's quarters (or the pot) stand. No refill from above.
constexpr const char* kCakeBoard =
    "X X    X    X\n"
    "G X    X    G\n"
    "G X    X    G\n"
    "Y X    X    Y\n"
    "R X    X    R\n"
    "G =145 =151 G\n"
    "R =142 =148 R\n"
    "R X    X    R\n";

TEST_F(CollectibleTest, MatchesBesideACakeEatItAndTheFinishedCakeStrikesTheBoard) {
    play(kCakeBoard, goalAndMore(TargetCake, 1));
    ASSERT_EQ(board()->cakes.count(), 1);
    auto* tl = static_cast<CakePieceCandySprite*>(piece(5, 1));
    auto* tr = static_cast<CakePieceCandySprite*>(piece(5, 2));
    auto* bl = static_cast<CakePieceCandySprite*>(piece(6, 1));
    auto* br = static_cast<CakePieceCandySprite*>(piece(6, 2));
    struct Move {
        int col;
        int row;
        int left, right;  // bites left on each quarter of the left and right column
    };
    // Each match takes one bite of the two quarters beside it.
    const Move moves[] = {{0, 4, 1, 2}, {0, 6, 0, 2}, {3, 4, 0, 1}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "swap (" << m.row << ", " << m.col << ")");
        play_->swap(m.row, m.col, Down);
        ASSERT_TRUE(play_->settle());
        EXPECT_EQ(tl->layersLeft, m.left);
        EXPECT_EQ(bl->layersLeft, m.left);
        EXPECT_EQ(tr->layersLeft, m.right);
        EXPECT_EQ(br->layersLeft, m.right);
        EXPECT_EQ(board()->cakes.count(), 1) << "a quarter has a bite left";
        EXPECT_EQ(levelLeft(), 1);
    }

    // The last bites finish the cake: the level counts it at once, the bar
    // when its icon lands, and every other piece is struck 2.5 s later.
    play_->swap(6, 3, Down);
    ASSERT_TRUE(runUntil([&] { return board()->cakes.empty(); }, 240));
    EXPECT_EQ(tr->layersLeft + br->layersLeft, 0);
    EXPECT_EQ(levelLeft(), 0);
    EXPECT_EQ(shownLeft(), 1) << "the cake's icon is still on its way";
    CandySprite* struck[] = {piece(7, 0), piece(7, 3)};  // the two Y left
    ASSERT_NE(struck[0], nullptr);
    ASSERT_NE(struck[1], nullptr);
    play_->frames(144);  // 2.4 s
    EXPECT_EQ(shownLeft(), 0);
    EXPECT_EQ(piece(7, 0), struck[0]) << "struck only 2.5 s after";
    EXPECT_EQ(piece(7, 3), struck[1]);
    EXPECT_EQ(piece(5, 1), tl);
    ASSERT_TRUE(play_->settle());
    for (int r = 0; r < board()->rows; ++r)
        for (int c = 0; c < board()->cols; ++c)
            EXPECT_EQ(piece(r, c), nullptr) << "(" << r << ", " << c << ") after the strike";
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(CollectibleTest, MatchesBesideAMagicPotLetOutOneFlyEachAndItGoesWithItsLast) {
    // The cake board's left column, with a pot of two flies beside row 5.
    play("X X\n"
         "G X\n"
         "G X\n"
         "Y X\n"
         "R X\n"
         "G mp:v2\n"
         "R X\n"
         "R X\n",
         goalAndMore(MagicPotFly, 2));
    auto* pot = static_cast<MagicPotCandySprite*>(piece(5, 1));
    ASSERT_EQ(pot->fliesLeft, 2);
    const int rows[] = {4, 6};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(testing::Message() << "match " << k + 1);
        const int fliesLeft = 1 - k;
        play_->swap(rows[k], 0, Down);
        // The level counts the fly as it leaves the pot, the bar when it lands.
        ASSERT_TRUE(runUntil([&] { return levelLeft() == fliesLeft; }, 120));
        EXPECT_EQ(shownLeft(), fliesLeft + 1);
        if (fliesLeft > 0) {
            EXPECT_EQ(pot->fliesLeft, fliesLeft);
            EXPECT_EQ(piece(5, 1), pot);
        } else {
            EXPECT_EQ(piece(5, 1), nullptr) << "the pot goes with its last fly";
        }
        ASSERT_TRUE(play_->settle());
        play_->frames(90);
        EXPECT_EQ(levelLeft(), fliesLeft) << "one fly a match";
        EXPECT_EQ(shownLeft(), fliesLeft);
    }
    EXPECT_EQ(play_->problems(), "");
}

// ---- cakes and magic pots hit directly: bites, flies and their scores ----

TEST_F(CollectibleTest, ACakeIsEatenPieceByPieceAndFinishedWhole) {
    play("=145 =151 G B\n"
         "=142 =148 Y R\n"
         "R Y B G\n"
         "G B Y R\n",
         goal(TargetCake, 1));
    ASSERT_EQ(board()->cakes.count(), 1);
    CandySprite* quarters[] = {piece(0, 0), piece(0, 1), piece(1, 0), piece(1, 1)};
    const int before = play_->bar->score;
    // Five hits on the first quarter take its two bites and no more.
    for (int k = 0; k < 5; ++k) board()->explodeCandy(quarters[0], BySpecial, false);
    EXPECT_EQ(play_->bar->score - before, 100);
    EXPECT_EQ(static_cast<CakePieceCandySprite*>(quarters[0])->layersLeft, 0);
    play_->frames(10);
    EXPECT_EQ(board()->cakes.count(), 1) << "three quarters are still whole";
    for (int q = 1; q < 4; ++q)
        for (int k = 0; k < 2; ++k) board()->explodeCandy(quarters[q], BySpecial, false);
    EXPECT_EQ(play_->bar->score - before, 400);
    play_->frames(2);
    EXPECT_EQ(board()->cakes.count(), 0);
    EXPECT_EQ(levelLeft(), 0);
    EXPECT_EQ(shownLeft(), 1) << "the cake's icon is still on its way";
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(shownLeft(), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(!piece(r, c) || piece(r, c)->pieceClass() != PieceClass::CakePiece);
}

TEST_F(CollectibleTest, AMagicPotReleasesOneFlyPerHitAndGoesWithItsLast) {
    play("mp:v2 G B\n"
         "Y R Y\n"
         "R B G\n",
         goal(MagicPotFly, 5));
    auto* pot = static_cast<MagicPotCandySprite*>(piece(0, 0));
    ASSERT_EQ(pot->fliesLeft, 2);
    const int before = play_->bar->score;
    board()->explodeCandy(pot, BySpecial, false);
    EXPECT_EQ(pot->fliesLeft, 1);
    EXPECT_EQ(piece(0, 0), pot);
    EXPECT_EQ(levelLeft(), 4);
    EXPECT_EQ(shownLeft(), 5);
    board()->explodeCandy(pot, BySpecial, false);
    EXPECT_EQ(play_->bar->score - before, 100);
    EXPECT_NE(piece(0, 0), pot) << "the pot goes with its last fly";
    EXPECT_EQ(levelLeft(), 3);
    play_->frames(120);
    EXPECT_EQ(shownLeft(), 3);
}

}  // namespace
