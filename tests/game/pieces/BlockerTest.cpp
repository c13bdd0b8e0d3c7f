// The blockers through the board's router, real swaps and the frame step:
// layers one hit at a time with their pictures and points, what overlays and
// covers keep from the piece below, chocolate spreading, and goals that name
// a number of layers.
#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/support/GameTestSupport.h"
#include "game/support/PlayTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

// A row of solid holes on top: nothing refills the board, so a move's
// effects are all there is to see.
constexpr const char* kNoRefill = "X X X X X\n";

class BlockerTest : public game_test::PlayTest {
protected:
    void swap(int r, int c, Direction dir) {
        play_->swap(r, c, dir);
        ASSERT_TRUE(play_->settle());
    }
    int count(int id) const {
        int n = 0;
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c)
                if (piece(r, c) && piece(r, c)->type == id) ++n;
        return n;
    }
};

bool gone(const CandySprite* p) {
    return p->state == CandySprite::Exploding;
}

// ---- layers, one hit at a time ----

struct LayerCase {
    const char* name;
    const char* board;     // the blocker is at (0, 0)
    bool overlay;          // the blocker is the top overlay of (0, 0), not its piece
    bool onCover;          // the blocker rides on the piece at (0, 0)
    std::vector<int> ids;  // the identifier before each hit, top layer first
};

const LayerCase kLayers[] = {
    {"Stone", "s5 G\nB Y\n", false, false, {Stone5, Stone4, Stone3, Stone2, Stone1}},
    {"HardStone", "h4 G\nB Y\n", false, false, {HardStone4, HardStone3, HardStone2, HardStone1}},
    {"MovingStone",
     "m5 G\nB Y\n",
     false,
     false,
     {MoveStone5, MoveStone4, MoveStone3, MoveStone2, MoveStone1}},
    {"StoneOil", "so G\nB Y\n", false, false, {StoneOil}},
    {"Chocolate", "c2 G\nB Y\n", false, false, {Chocolate2, Chocolate1}},
    {"Lock", "R:l2 G\nB Y\n", true, false, {Lock2, Lock1}},
    {"Oil", "R:o2 G\nB Y\n", true, false, {Oil2, Oil1}},
    {"Jelly", "R:j2 G\nB Y\n", true, false, {Jelly2, Jelly1}},
    {"MovingOil", "R:c2 G\nB Y\n", false, true, {MoveOil2, MoveOil1}},
};

class BlockerLayerTest : public BlockerTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(BlockerLayerTest, EachHitTakesOneLayerShowsTheNextAndScoresFifty) {
    const LayerCase& c = GetParam();
    play(c.board);
    Cell* home = cell(0, 0);
    // The piece an overlay or cover keeps.
    CandySprite* held = c.overlay || c.onCover ? piece(0, 0) : nullptr;
    auto blocker = [&]() -> CandySprite* {
        if (c.overlay)
            return home->overlays.empty() ? nullptr : home->overlays[home->overlays.count() - 1];
        if (c.onCover) return held->cover;
        return piece(0, 0);
    };
    CandySprite* b = blocker();
    ASSERT_NE(b, nullptr);
    for (size_t hit = 0; hit < c.ids.size(); ++hit) {
        SCOPED_TRACE("hit " + std::to_string(hit + 1));
        ASSERT_EQ(b->type, c.ids[hit]);
        if (b->type != Chocolate1) {  // a placed one-layer chocolate grows in (below)
            EXPECT_EQ(b->getPictureName(), candyPictureOf(b->type));
        }
        const int before = score();
        // A strike: the router hands it to the lock or oil, the cover or the
        // piece. Jelly lies under its piece and is struck through the cell.
        if (home->jellyLayers > 0) {
            EXPECT_TRUE(home->onCandyExplosion(BySpecial));
        } else {
            board()->explodeCandy(c.overlay || c.onCover ? held : b, BySpecial, false);
        }
        play_->frames(1);
        EXPECT_EQ(score() - before, 50);
        const bool last = hit + 1 == c.ids.size();
        EXPECT_EQ(gone(b), last);
        if (!last) {
            EXPECT_EQ(blocker(), b);
        }
    }
    // The last layer took the blocker with it; what it kept stays where it was.
    if (c.overlay) {
        EXPECT_TRUE(home->overlays.empty());
        EXPECT_EQ(home->lockLayers + home->oilLayers + home->jellyLayers, 0);
    }
    if (held) {
        EXPECT_EQ(piece(0, 0), held);
        EXPECT_EQ(held->state, CandySprite::Idle);
        EXPECT_EQ(held->coverCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BlockerLayerTest, ::testing::ValuesIn(kLayers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockerTest, ChocolatePicturesStillAfterALayerAndGrowingWhenNew) {
    play("c2 c1\nB Y\n");
    CandySprite* two = piece(0, 0);
    CandySprite* one = piece(0, 1);
    // A new one-layer chocolate shows nothing itself: its growth layout does.
    EXPECT_EQ(one->getPictureName(), szCandySpriteNames[Empty]);
    EXPECT_EQ(one->getChildrenCount(), 1u);
    EXPECT_EQ(two->getPictureName(), candyPictureOf(Chocolate2));
    board()->explodeCandy(two, BySpecial, false);
    EXPECT_EQ(two->type, Chocolate1);
    EXPECT_EQ(two->getPictureName(), candyPictureOf(Chocolate1));  // still, no growth
    EXPECT_EQ(two->getChildrenCount(), 0u);
    EXPECT_TRUE(board()->chocolateHit);
}

TEST_F(BlockerTest, HardStonesAboveTheirLastLayerIgnoreNeighbours) {
    play("h2 G\nB Y\n");
    CandySprite* stone = piece(0, 0);
    cell(0, 0)->onNeighborCandyExplosion(NormalGreen);
    EXPECT_EQ(stone->type, HardStone2);
    board()->explodeCandy(stone, BySpecial, false);  // a line through it
    EXPECT_EQ(stone->type, HardStone1);
    cell(0, 0)->onNeighborCandyExplosion(NormalGreen);  // now the next match breaks it
    EXPECT_TRUE(gone(stone));
}

// ---- through real swaps ----

TEST_F(BlockerTest, AMatchBesideAStoneTakesOneLayer) {
    play(std::string(kNoRefill) +
         "Y G  s2 P B\n"
         "R R  Y  R B\n"
         "G Y  B  G P\n");
    CandySprite* stone = piece(1, 2);
    swap(2, 2, Right);
    EXPECT_EQ(stone->type, Stone1);
    EXPECT_EQ(stone->getPictureName(), candyPictureOf(Stone1));
    EXPECT_EQ(score(), 3 * 50 + 30 + 50);
}

TEST_F(BlockerTest, ALockedPieceInAMatchStaysAndItsLockLosesALayer) {
    play(std::string(kNoRefill) +
         "R R:l2 Y R G\n"
         "G B    P G B\n");
    CandySprite* locked = piece(1, 1);
    swap(1, 2, Right);
    EXPECT_EQ(piece(1, 1), locked);
    EXPECT_EQ(cell(1, 1)->lockLayers, 1);
    ASSERT_EQ(cell(1, 1)->overlays.count(), 1);
    EXPECT_EQ(cell(1, 1)->overlays[0]->getPictureName(), candyPictureOf(Lock1));
    EXPECT_EQ(score(), 2 * 50 + 50 + 30);  // two pieces, a lock layer, the list
}

TEST_F(BlockerTest, ANeighbouringMatchLeavesALockAndEatsOil) {
    play(std::string(kNoRefill) +
         "Y:l1 P G:o1 O B\n"
         "R    R Y    R G\n"
         "G    B P    G B\n");
    CandySprite* lockedY = piece(1, 0);
    swap(2, 2, Right);
    EXPECT_EQ(cell(1, 0)->lockLayers, 1);
    EXPECT_EQ(piece(1, 0), lockedY);
    EXPECT_EQ(cell(1, 2)->oilLayers, 0);
    EXPECT_TRUE(cell(1, 2)->overlays.empty());
}

TEST_F(BlockerTest, ACoverOverAPieceInAMatchTakesTheHit) {
    play(std::string(kNoRefill) +
         "R R:c1 Y R G\n"
         "G B    P G B\n");
    CandySprite* covered = piece(1, 1);
    CandySprite* cover = covered->cover;
    swap(1, 2, Right);
    EXPECT_EQ(piece(1, 1), covered);
    EXPECT_EQ(covered->coverCount, 0);
    EXPECT_TRUE(gone(cover));
}

TEST_F(BlockerTest, ChocolateSpreadsAfterAMoveThatMissedItAndNotAfterOneThatHitIt) {
    struct Case {
        const char* name;
        const char* board;
        int chocolate, oneLayer;  // chocolate pieces after the move, of them one-layer
        int goalLeft;
    };
    const Case cases[] = {
        // The run is far from the chocolate: it grows into a plain piece beside it.
        {"Missed",
         "Y  G R R B\n"
         "c1 B Y G R\n"
         "G  Y B P O\n",
         2, 2, 4},
        // The run is beside a two-layer chocolate: it loses a layer and nothing grows.
        {"Hit",
         "Y G R  R B\n"
         "P B c2 G R\n"
         "G Y B  P O\n",
         1, 1, 3},
        // Lock and oil keep chocolate in and out.
        {"Held",
         "Y    G    R R B\n"
         "c1:l1 B:o1 Y G R\n"
         "G:o1 Y    B P O\n",
         1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBoardOptions options;
        options.targets[0] = {Chocolate1, 3};
        play(std::string(kNoRefill) + c.board, options);
        swap(1, 4, Down);  // R R R in the top playable row
        EXPECT_EQ(count(Chocolate1) + count(Chocolate2), c.chocolate);
        EXPECT_EQ(count(Chocolate1), c.oneLayer);
        EXPECT_EQ(goalLeft(), c.goalLeft);
        EXPECT_FALSE(board()->chocolateHit);  // cleared by the post-move step
        play_.reset();
    }
}

// ---- goals ----

TEST_F(BlockerTest, GoalsNamingLayersCountBlockersBuiltWithThem) {
    struct Case {
        const char* board;
        int goal;
        int hits;  // strikes on (0, 0)
        int left;  // the goal's count after them
    };
    const Case cases[] = {
        {"c2 G\nB Y\n", Chocolate2, 2, 0},
        {"R:j2 G\nB Y\n", Jelly2, 2, 0},
        {"R:l2 G\nB Y\n", Lock2, 2, 0},
        {"R:o2 G\nB Y\n", Oil2, 2, 0},
        {"R:c2 G\nB Y\n", MoveOil2, 2, 0},
        // The last layer still counts for a goal of one layer.
        {"R:l2 G\nB Y\n", Lock1, 2, 0},
        {"c2 G\nB Y\n", Chocolate1, 2, 0},
        // A blocker built with one layer is not one of two.
        {"R:l1 G\nB Y\n", Lock2, 1, 1},
        {"c1 G\nB Y\n", Chocolate2, 1, 1},
        // Stones count for any goal of their kind.
        {"s3 G\nB Y\n", Stone5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " goal " + std::to_string(c.goal));
        TextBoardOptions options;
        options.targets[0] = {c.goal, 1};
        options.targets[1] = game_test::kOpenGoal;
        play(c.board, options);
        CandySprite* first = piece(0, 0);
        for (int i = 0; i < c.hits; ++i) {
            // The jelly lies under a piece that dies with each hit: strike the cell.
            if (cell(0, 0)->jellyLayers > 0)
                cell(0, 0)->onCandyExplosion(BySpecial);
            else
                board()->explodeCandy(first, BySpecial, false);
        }
        EXPECT_EQ(goalLeft(), c.left);
        play_.reset();
    }
}

TEST_F(BlockerTest, ASpreadRaisesOnlyTheGoalTheNewChocolateCanCountFor) {
    TextBoardOptions options;
    options.targets[0] = {Chocolate2, 2};
    options.targets[1] = {Chocolate1, 3};
    play(std::string(kNoRefill) +
             "Y  G R R B\n"
             "c2 B Y G R\n"
             "G  Y B P O\n",
         options);
    swap(1, 4, Down);
    EXPECT_EQ(count(Chocolate1), 1);  // the new one
    EXPECT_EQ(goalLeft(0), 2);
    EXPECT_EQ(goalLeft(1), 4);
    EXPECT_EQ(play_->bar->targetCounts[0], 2);
    EXPECT_EQ(play_->bar->targetCounts[1], 4);
}

}  // namespace
