#include "game/board/Board.h"

#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/FlyCandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/support/GameTestSupport.h"
#include "game/support/PlayTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

// A board in play with a goal bar; groups are queued by hand and resolved by
// the next frame step. The boards hold no ready match, so the board's own
// scan queues nothing besides them.
class ExplosionTest : public game_test::PlayTest {
protected:
    // Queues the pieces at the given cells as one list.
    CandyList* queue(std::initializer_list<IntVec2> at, ConvertTo kind = NoConversion,
                     bool pair = false) {
        auto* list = new CandyList();
        for (IntVec2 p : at) list->add(piece(p.row, p.col));
        list->convertTo = kind;
        list->isPair = pair;
        board()->pendingLists.add(list);
        return list;
    }
    bool gone(const CandySprite* p) const { return !p->cell && p->state == CandySprite::Exploding; }
};

TEST_F(ExplosionTest, RunOfThreeScoresHitsItsJellyAndItsNeighbours) {
    play(
        "Y    B Y  P\n"
        "R:j1 G R  B\n"
        "G:o2 Y s1 P\n");
    CandySprite* run[] = {piece(1, 0), piece(1, 1), piece(1, 2)};
    CandySprite* stone = piece(2, 2);
    queue({{1, 0}, {1, 1}, {1, 2}});
    frames(1);
    EXPECT_TRUE(board()->pendingLists.empty());
    for (CandySprite* p : run) {
        EXPECT_TRUE(gone(p));
        EXPECT_EQ(p->getParent(), nullptr);  // no goal takes it: off the scene
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(board()->pieceAt(1, c), nullptr);
    EXPECT_EQ(cell(1, 0)->initialId, 0);
    EXPECT_EQ(cell(1, 0)->jellyLayers, 0);
    EXPECT_TRUE(cell(1, 0)->overlays.empty());
    EXPECT_EQ(cell(2, 0)->oilLayers, 1);  // eaten once by the match above it
    EXPECT_TRUE(gone(stone));             // a stone gives way to the match beside it
    // Three members and their list, the stone, the last jelly layer, and the
    // oil's first layer: 50 a layer, the last one included.
    EXPECT_EQ(score(), 3 * 50 + 30 + 50 + 50 + 50);
    EXPECT_EQ(board()->turnScore, score());
    EXPECT_EQ(board()->lastGroupSize, 3);
    EXPECT_GE(board()->busyTime, 0.1f - 1e-6f);
}

// Jelly under a plain piece by the reason of the hit.
TEST_F(ExplosionTest, JellyGivesWayToMatchesAndStrikesButNotToNeighbourHits) {
    struct Case {
        ExplosionReason reason;
        int jellyLeft;
    };
    for (const Case& c :
         {Case{ByMatch, 0}, Case{BySpecial, 0}, Case{ByRainbow, 0}, Case{ByNeighbor, 1}}) {
        SCOPED_TRACE(c.reason);
        play("R:j1 G\nB Y\n");
        CandySprite* red = piece(0, 0);
        board()->explodeCandy(red, c.reason, false);
        EXPECT_EQ(cell(0, 0)->jellyLayers, c.jellyLeft);
        EXPECT_TRUE(gone(red));
        play_.reset();
    }
}

TEST_F(ExplosionTest, TwoLayerJellyLosesOneLayerPerMatch) {
    play("R:j2 G\nB Y\n");
    board()->explodeCandy(piece(0, 0), ByMatch, false);
    EXPECT_EQ(cell(0, 0)->jellyLayers, 1);
    ASSERT_EQ(cell(0, 0)->overlays.count(), 1);  // the overlay stays, with one layer
    CandySprite* jelly = cell(0, 0)->overlays[0];
    EXPECT_EQ(jelly->type, Jelly1);
    EXPECT_EQ(jelly->state, CandySprite::Idle);
    EXPECT_TRUE(cell(0, 0)->onCandyExplosion(ByMatch));
    EXPECT_EQ(cell(0, 0)->jellyLayers, 0);
    EXPECT_TRUE(cell(0, 0)->overlays.empty());
    EXPECT_EQ(jelly->state, CandySprite::Exploding);
}

TEST_F(ExplosionTest, AnOverlayStackThatDisagreesWithTheCountsTakesNoHit) {
    play("R G\nB Y\n");
    cell(0, 0)->jellyLayers = 2;  // counts without an overlay
    EXPECT_FALSE(cell(0, 0)->onCandyExplosion(ByMatch));
    EXPECT_EQ(cell(0, 0)->jellyLayers, 2);
}

TEST_F(ExplosionTest, GroupOfFourMergesIntoALinePieceAtItsFirstPiece) {
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 10};
    play("R R Y R R\nG B R P Y\n", options);
    CandySprite* first = piece(0, 0);
    CandySprite* others[] = {piece(0, 1), piece(0, 3), piece(0, 4)};
    queue({{0, 0}, {0, 1}, {0, 3}, {0, 4}}, ToHorizontalLine);
    frames(1);
    CandySprite* line = piece(0, 0);
    ASSERT_NE(line, first);
    EXPECT_EQ(line->type, HLineRed);
    EXPECT_EQ(line->state, CandySprite::Merging);
    EXPECT_EQ(line->cell, cell(0, 0));
    EXPECT_FLOAT_EQ(line->getScaleX(), board()->pieceScale * 1.4f);
    EXPECT_FLOAT_EQ(line->getRotation(), 30);
    EXPECT_EQ(first->getParent(), nullptr);  // replaced quietly
    EXPECT_EQ(first->cell, nullptr);
    for (CandySprite* p : others) EXPECT_EQ(p->state, CandySprite::Merging);
    EXPECT_EQ(score(), 100 + 40);
    EXPECT_GE(board()->busyTime, 0.23f - 1e-6f);
    EXPECT_EQ(goalLeft(), 10);  // nothing counted yet

    frames(12);  // 0.2 s: the slides end, the new piece has grown
    EXPECT_EQ(line->state, CandySprite::Idle);
    EXPECT_FLOAT_EQ(line->getScaleX(), board()->pieceScale);
    EXPECT_FLOAT_EQ(line->getRotation(), 0);
    for (CandySprite* p : others) {
        EXPECT_EQ(p->cell, nullptr);
        EXPECT_EQ(p->getParent(), board()->flyLayer);  // credited to the red goal
    }
    EXPECT_EQ(goalLeft(), 7);
    EXPECT_EQ(score(), 140);  // sliding members score nothing themselves
    ASSERT_TRUE(play_->settle());
    frames(30);  // the flights have landed
    EXPECT_EQ(play_->bar->targetCounts[0], 7);
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(ExplosionTest, ALockedFirstPieceIsNotTheMergePointAndKeepsItsPlace) {
    std::srand(7);
    play("R:l1 R Y R R\nG B R P Y\n");
    CandySprite* locked = piece(0, 0);
    queue({{0, 0}, {0, 1}, {0, 3}, {0, 4}}, ToHorizontalLine);
    frames(1);
    EXPECT_EQ(piece(0, 0), locked);
    EXPECT_EQ(cell(0, 0)->lockLayers, 0);
    EXPECT_FALSE(locked->reserved);
    EXPECT_EQ(locked->state, CandySprite::Idle);
    int lines = 0;
    for (int c : {1, 3, 4})
        if (piece(0, c) && piece(0, c)->type == HLineRed) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(score(), 100 + 40 + 50);  // the lock layer scores as any piece, for now
}

TEST_F(ExplosionTest, ALinePieceInAMergingGroupGoesOffWhereItStands) {
    // A vertical one: its column holds no member, so its sweep spares the group.
    play("R R Y R| R\nG B R P Y\n");
    CandySprite* member = piece(0, 3);
    CandySprite* below = piece(1, 3);
    queue({{0, 0}, {0, 1}, {0, 3}, {0, 4}}, ToHorizontalLine);
    frames(1);
    EXPECT_EQ(piece(0, 0)->type, HLineRed);
    EXPECT_TRUE(gone(member));
    EXPECT_EQ(member->getPosition(), board()->cellCenter(0, 3));  // it did not slide
    EXPECT_TRUE(gone(below));
    EXPECT_EQ(score(), 100 + 100 + 50 + 40);  // the merge, the sweep, the piece it hit
}

TEST_F(ExplosionTest, NoMergeWithoutAFreePlainMemberAndCoversTakeTheHits) {
    play("R:c1 R:c1 Y R:c1\nG B R P\n");
    const IntVec2 at[] = {{0, 0}, {0, 1}, {0, 3}};
    CandySprite* reds[3];
    CandySprite* covers[3];
    for (int i = 0; i < 3; ++i) {
        reds[i] = piece(at[i].row, at[i].col);
        covers[i] = reds[i]->cover;
    }
    queue({at[0], at[1], at[2]}, ToBomb);
    frames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(piece(at[i].row, at[i].col), reds[i]);  // no bomb, and the pieces stay
        EXPECT_EQ(reds[i]->coverCount, 0);
        EXPECT_EQ(reds[i]->state, CandySprite::Idle);
        EXPECT_FALSE(reds[i]->reserved);
        EXPECT_EQ(covers[i]->state, CandySprite::Exploding);
    }
    EXPECT_EQ(score(), 3 * 50 + 30);
}

TEST_F(ExplosionTest, ACoveredPieceHitByAStrikeLosesItsCoverAndStays) {
    play("R:c2 G\nB Y\n");
    CandySprite* red = piece(0, 0);
    CandySprite* cover = red->cover;
    board()->explodeCandy(red, BySpecial, false);
    EXPECT_EQ(red->coverCount, 1);
    EXPECT_EQ(cover->type, MoveOil1);
    EXPECT_EQ(piece(0, 0), red);
    EXPECT_EQ(red->state, CandySprite::Idle);
    board()->explodeCandy(red, BySpecial, false);
    EXPECT_EQ(red->coverCount, 0);
    EXPECT_EQ(red->cover, nullptr);
    EXPECT_EQ(cover->state, CandySprite::Exploding);
    EXPECT_EQ(red->state, CandySprite::Idle);  // free to be matched again
}

TEST_F(ExplosionTest, PairsGoToTheirCombinationOrNowhere) {
    struct Case {
        const char* board;
        bool pair;
        int score;
        bool firstGone, secondGone;
    };
    const Case cases[] = {
        // Not a pair: a plain group of two.
        {"R R\nG B\n", false, 2 * 50 + 20, true, true},
        // A line and a plain piece swapped as a pair: no combination.
        {"R- G\nB Y\n", true, 0, false, false},
        // Two fly pieces: the first sends two flights; both leave the board.
        {"Rf Gf\nB Y\n", true, 2 * 50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        play(c.board);
        CandySprite* a = piece(0, 0);
        CandySprite* b = piece(0, 1);
        queue({{0, 0}, {0, 1}}, NoConversion, c.pair);
        frames(1);
        EXPECT_TRUE(board()->pendingLists.empty());
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(gone(a), c.firstGone);
        EXPECT_EQ(gone(b), c.secondGone);
        if (auto* fly = dynamic_cast<FlyCandySprite*>(a)) {
            EXPECT_EQ(fly->flyCount, 2);
        }
        play_.reset();
    }
}

TEST_F(ExplosionTest, ACellBesideTwoMembersTakesOneNeighbourHitUntilTheNextDrop) {
    play(
        "h2 h2   h2 h2\n"
        "R  Y:o2 B  P\n"
        "G  B    R  G\n"
        "B  G    Y  P\n");
    // An L: (1, 1) is next to (1, 0) and (2, 1).
    queue({{1, 0}, {2, 0}, {2, 1}, {2, 2}});
    frames(1);
    EXPECT_EQ(cell(1, 1)->oilLayers, 1);
    EXPECT_TRUE(piece(1, 1)->getPropagating());
    ASSERT_TRUE(play_->settle());
    EXPECT_FALSE(piece(1, 1)->getPropagating());  // cleared after the drop
    cell(1, 1)->onNeighborCandyExplosion(NormalRed);
    EXPECT_EQ(cell(1, 1)->oilLayers, 0);
}

TEST_F(ExplosionTest, ADelayedListWaitsItsTimeAndForItsPiecesToStop) {
    play("h2 h2 h2\nR G R\nG R G\nB Y B\n");
    queue({{1, 0}, {1, 1}, {1, 2}});
    CandyList* later = queue({{2, 0}, {2, 1}, {2, 2}});
    later->delay = 0.3f;
    CandySprite* green = piece(2, 0);
    frames(1);
    EXPECT_EQ(board()->pendingLists.count(), 1);
    EXPECT_EQ(score(), 180);
    frames(16);  // 0.283 s
    EXPECT_EQ(board()->pendingLists.count(), 1);
    green->state = CandySprite::Moving;
    frames(2);  // 0.317 s: time is up, but a member is moving
    EXPECT_EQ(board()->pendingLists.count(), 1);
    green->state = CandySprite::Idle;
    frames(1);
    EXPECT_TRUE(board()->pendingLists.empty());
    EXPECT_EQ(score(), 360);
    EXPECT_EQ(board()->lastGroupSize, 3);
}

TEST_F(ExplosionTest, CollectedPiecesCountAtOnceForTheLevelAndOnArrivalForTheBar) {
    TextBoardOptions options;
    options.targets[0] = {NormalBlue, 5};
    options.targets[1] = {NormalRed, 2};
    play("R R Y R\nB Y B G\n", options);
    queue({{0, 0}, {0, 1}, {0, 3}});
    frames(1);
    EXPECT_EQ(goalLeft(0), 5);
    EXPECT_EQ(goalLeft(1), -1);  // three in flight for a goal of two
    EXPECT_EQ(play_->bar->targetCounts[1], 2);
    // The last piece to take off; the death effects play on the same layer.
    const CandySprite* flying = nullptr;
    for (engine::Node* node : board()->flyLayer->getChildren())
        if (auto* piece = dynamic_cast<CandySprite*>(node)) flying = piece;
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->goalSlot, 1);
    frames(30);  // 0.5 s: landed
    EXPECT_EQ(play_->bar->targetCounts[1], 0);
    EXPECT_EQ(flying->getParent(), nullptr);
}

TEST_F(ExplosionTest, AConvertActionShowsTheNewPieceAfterItsDelay) {
    play("R G\nB Y\n");
    CandySprite* old = piece(0, 0);
    CandySprite* fresh = SpawnManager::getInstance()->spawnCandySprite(HLineRed, board());
    board()->adoptPiece(fresh);
    fresh->setPosition(old->getPosition());
    fresh->setScale(board()->pieceScale);
    board()->addChildCandy(fresh);
    // As its callers do: the new piece takes the old one's place in the grid.
    fresh->cell = cell(0, 0);
    cell(0, 0)->candy = fresh;
    board()->pieceGrid[gridIndex(0, 0)] = fresh;
    old->cell = nullptr;
    board()->showConvertAction(old, fresh, 0.1f, 0.2f);
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->state, CandySprite::Merging);
    frames(6);  // 0.1 s
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_TRUE(fresh->isVisible());
    frames(6);  // half the growth
    EXPECT_NEAR(fresh->getScaleX(), board()->pieceScale * 1.1f, 1e-4f);
    frames(6);
    EXPECT_FLOAT_EQ(fresh->getScaleX(), board()->pieceScale);
    EXPECT_EQ(fresh->state, CandySprite::Idle);
}

TEST_F(ExplosionTest, HitsOnNothingChangeNothing) {
    play("R G\nB Y\n");
    EXPECT_FALSE(board()->explodeCandyByFunction(nullptr, ByMatch, NoConversion, {0, 0}, 0, false));
    CandySprite* red = piece(0, 0);
    EXPECT_TRUE(board()->explodeCandyByFunction(red, BySpecial, NoConversion, {0, 0}, 0, false));
    EXPECT_EQ(score(), 50);
    EXPECT_FALSE(red->explode(BySpecial, Empty));  // already exploding
    board()->explodeCandy(red, BySpecial, false);  // no cell any more
    EXPECT_EQ(score(), 50);
    // An empty list scores nothing.
    queue({});
    board()->pendingLists[0]->pieces.add(nullptr);
    frames(1);
    EXPECT_TRUE(board()->pendingLists.empty());
    EXPECT_EQ(score(), 50);
}

TEST_F(ExplosionTest, QueriesWalkTheGridRowByRow) {
    play("R G R\nB R Y\n");
    List<CandySprite*> out;
    out.add(nullptr);  // entries already there stay
    EXPECT_EQ(board()->getAliveCandies(NormalRed, out), 3);
    ASSERT_EQ(out.count(), 4);
    EXPECT_EQ(out[1], piece(0, 0));
    EXPECT_EQ(out[2], piece(0, 2));
    EXPECT_EQ(out[3], piece(1, 1));
    piece(0, 2)->leaving = true;
    List<CandySprite*> left;
    EXPECT_EQ(board()->getAliveCandies([](int id) { return id == NormalRed; }, left), 2);
    List<CandySprite*> all;
    EXPECT_EQ(board()->getAliveCandies2([](CandySprite* p) { return p->leaving; }, all), 1);
}

}  // namespace
