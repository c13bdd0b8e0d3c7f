#include "game/board/Board.h"

#include "engine/base/RefPtr.h"
#include "game/app/GameState.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::Vec2;

// A board in a running scene, past its goal dialog, with a goal bar counting
// the moves.
class TouchTest : public ::testing::Test {
protected:
    void play(const std::string& text) {
        TextBoardOptions options;
        options.moveCount = 20;
        fixture_ = std::make_unique<game_test::BoardFixture>(text, options, true);
        bar_ = TargetBar::create(fixture_->level.get());
        ASSERT_TRUE(fixture_->waitForPlay());
    }
    void TearDown() override {
        GameState::_isPaused = false;
        bar_.reset();
        fixture_.reset();
    }

    Board* board() const { return fixture_->board; }
    CandySprite* piece(int r, int c) const { return fixture_->piece(r, c); }
    Vec2 at(int r, int c) const { return fixture_->touchPoint(r, c); }
    float cell() const { return board()->cellSize.width; }
    Vec2 centre(const CandySprite* p) const { return {p->cell->x, p->cell->y}; }
    std::string text() const { return fixture_->text(); }
    void frames(int n) { fixture_->harness.runFrames(n); }
    // A finger put down on a cell and moved by (dx, dy) cells.
    void drag(int r, int c, float dx, float dy) {
        fixture_->harness.touchBegan(at(r, c));
        fixture_->harness.touchMoved(at(r, c) + Vec2(dx, dy) * cell());
    }
    void lift(int r, int c) { fixture_->harness.touchEnded(at(r, c)); }
    void tap(int r, int c) { fixture_->harness.tap(at(r, c)); }
    // Pauses the frame step while the swap's actions go on, so the test sees
    // the board and the queue as the swap leaves them, before they resolve.
    void holdTurnCycle() { GameState::_isPaused = true; }
    int moves() const { return bar_->moves; }

    std::unique_ptr<game_test::BoardFixture> fixture_;
    engine::RefPtr<TargetBar> bar_;
};

TEST_F(TouchTest, DragCommitsTheSwapWhenTheAnimationLands) {
    play("R B R R\nG Y B G\nP O Y B\n");
    CandySprite* a = piece(0, 0);
    CandySprite* b = piece(0, 1);
    const Vec2 aStart = centre(a), bStart = centre(b);
    drag(0, 0, 0.6f, 0);
    holdTurnCycle();
    EXPECT_EQ(a->state, CandySprite::Swapping);
    EXPECT_EQ(b->state, CandySprite::Swapping);
    EXPECT_EQ(board()->pendingLists.count(), 1);
    EXPECT_EQ(moves(), 19);
    EXPECT_EQ(fixture_->level->movesLeft, 19);

    frames(7);  // 0.117 s: still on the way
    EXPECT_EQ(text(), "R B R R\nG Y B G\nP O Y B\n");
    EXPECT_FALSE(board()->moveMade);
    EXPECT_FALSE(board()->pendingLists[0]->isReady());

    frames(1);  // 0.133 s: landed
    EXPECT_EQ(text(), "B R R R\nG Y B G\nP O Y B\n");
    EXPECT_EQ(a->getPosition(), bStart);
    EXPECT_EQ(b->getPosition(), aStart);
    EXPECT_EQ(a->state, CandySprite::Idle);
    EXPECT_EQ(b->state, CandySprite::Idle);
    EXPECT_TRUE(board()->moveMade);
    EXPECT_TRUE(board()->ghostsDue);
    EXPECT_FALSE(board()->mechanicsDue);
    EXPECT_EQ(board()->selectedPiece, nullptr);
    EXPECT_EQ(board()->swapPartner, nullptr);
    ASSERT_EQ(board()->pendingLists.count(), 1);
    EXPECT_TRUE(board()->pendingLists[0]->isReady());
    EXPECT_TRUE(board()->pendingLists[0]->pieces.contains(a));
    lift(0, 1);
    EXPECT_EQ(moves(), 19);
}

TEST_F(TouchTest, SwapWithoutAMatchIsPlayedBackAndUsesNoMove) {
    play("R B\nG Y\n");
    CandySprite* a = piece(0, 0);
    CandySprite* b = piece(0, 1);
    const Vec2 aStart = centre(a), bStart = centre(b);
    drag(0, 0, 0.6f, 0);
    EXPECT_FALSE(board()->boardActive);
    EXPECT_EQ(a->state, CandySprite::Swapping);
    frames(7);
    EXPECT_NEAR(a->getPositionX(), bStart.x, cell() * 0.05f);  // nearly at the partner
    frames(7);                                                 // 0.233 s
    EXPECT_FALSE(board()->boardActive);
    frames(1);  // 0.25 s: back home
    EXPECT_TRUE(board()->boardActive);
    EXPECT_EQ(a->getPosition(), aStart);
    EXPECT_EQ(b->getPosition(), bStart);
    EXPECT_EQ(a->state, CandySprite::Idle);
    EXPECT_EQ(b->state, CandySprite::Idle);
    EXPECT_EQ(board()->selectedPiece, nullptr);
    EXPECT_EQ(text(), "R B\nG Y\n");
    EXPECT_TRUE(board()->pendingLists.empty());
    EXPECT_FALSE(board()->moveMade);
    EXPECT_EQ(moves(), 20);
}

TEST_F(TouchTest, SwapIntoAWallShakesThePiece) {
    play("R:w1 B\nG Y\n");
    CandySprite* a = piece(0, 0);
    const Vec2 start = a->getPosition();
    drag(0, 0, 0.6f, 0);
    EXPECT_EQ(a->state, CandySprite::Swapping);
    EXPECT_EQ(board()->selectedPiece, nullptr);
    frames(3);  // 0.05 s into the first 0.06 s step towards (3, 3)
    EXPECT_NEAR(a->getPositionX() - start.x, 2.5f, 0.01f);
    EXPECT_NEAR(a->getPositionY() - start.y, 2.5f, 0.01f);
    frames(4);  // 0.117 s: nearly back from the first step
    EXPECT_NEAR(a->getPositionX() - start.x, 0.17f, 0.01f);
    frames(7);  // 0.233 s
    EXPECT_EQ(a->state, CandySprite::Swapping);
    frames(1);  // 0.25 s: done
    EXPECT_EQ(a->state, CandySprite::Idle);
    EXPECT_NEAR(a->getPositionX(), start.x, 1e-4f);
    EXPECT_NEAR(a->getPositionY(), start.y, 1e-4f);
    EXPECT_EQ(text(), "R:w1 B\nG Y\n");
    EXPECT_EQ(moves(), 20);
    // The rest of the drag does nothing.
    fixture_->harness.touchMoved(at(0, 1) + Vec2(0, -cell()));
    frames(20);
    EXPECT_EQ(text(), "R:w1 B\nG Y\n");
}

TEST_F(TouchTest, TouchingAFixedPieceShakesItAndTakesNoTouch) {
    play("s2 B\nG:l1 Y\n");
    fixture_->harness.touchBegan(at(0, 0));
    EXPECT_EQ(piece(0, 0)->state, CandySprite::Swapping);
    fixture_->harness.touchMoved(at(0, 0) + Vec2(cell(), 0));
    frames(15);
    EXPECT_EQ(piece(0, 0)->state, CandySprite::Idle);
    EXPECT_EQ(text(), "s2 B\nG:l1 Y\n");
    lift(0, 1);
    // A locked piece is held as well.
    fixture_->harness.touchBegan(at(1, 0));
    EXPECT_EQ(piece(1, 0)->state, CandySprite::Swapping);
    EXPECT_EQ(board()->selectedPiece, nullptr);
}

TEST_F(TouchTest, ShortDragWaitsUntilItIsHalfACell) {
    play("R B R R\nG Y B G\n");
    drag(0, 0, 0.45f, 0);
    EXPECT_EQ(board()->selectedPiece, piece(0, 0));
    EXPECT_EQ(piece(0, 0)->state, CandySprite::Idle);
    fixture_->harness.touchMoved(at(0, 0) + Vec2(0.55f * cell(), 0.3f * cell()));
    EXPECT_EQ(piece(0, 0)->state, CandySprite::Swapping);
    holdTurnCycle();
    frames(8);
    EXPECT_EQ(text(), "B R R R\nG Y B G\n");
}

TEST_F(TouchTest, DiagonalDragFollowsTheLargerPart) {
    play("R B\nG Y\n");
    drag(0, 0, 0.3f, -0.5f);  // more down than right
    frames(15);
    EXPECT_EQ(text(), "R B\nG Y\n");
    EXPECT_EQ(board()->swapPartner, nullptr);
    // The refused swap went down: the partner was the piece below.
    drag(0, 0, 0.3f, -0.5f);
    EXPECT_EQ(board()->swapPartner, piece(1, 0));
}

TEST_F(TouchTest, SpecialPairIsQueuedWhenTheSwapLands) {
    play("R- B|\nG Y\n");
    CandySprite* a = piece(0, 0);
    CandySprite* b = piece(0, 1);
    drag(0, 0, 0.6f, 0);
    holdTurnCycle();
    EXPECT_TRUE(board()->pendingLists.empty());
    EXPECT_EQ(moves(), 19);
    frames(8);
    ASSERT_EQ(board()->pendingLists.count(), 1);
    const CandyList* pair = board()->pendingLists[0];
    EXPECT_TRUE(pair->isPair);
    EXPECT_EQ(pair->reason, ByMatch);
    ASSERT_EQ(pair->pieces.count(), 2);
    EXPECT_EQ(pair->pieces[0], a);
    EXPECT_EQ(pair->pieces[1], b);
    EXPECT_EQ(text(), "B| R-\nG Y\n");
    EXPECT_TRUE(board()->moveMade);
}

TEST_F(TouchTest, DoubleTapFiresALineOrBombPiece) {
    // One board each: a fired piece keeps the board busy, so a second piece
    // on the same board could not be tapped at once.
    for (const char* text : {"R* G R\nG Y G\nY R Y\n", "B- G R\nG Y G\nY R Y\n"}) {
        SCOPED_TRACE(text);
        play(text);
        CandySprite* special = piece(0, 0);
        tap(0, 0);
        EXPECT_TRUE(board()->tapArmed);
        EXPECT_EQ(board()->lastTappedCell, board()->cellAt(0, 0));
        EXPECT_FALSE(board()->moveMade);
        tap(0, 0);
        EXPECT_TRUE(board()->moveMade);
        EXPECT_TRUE(board()->ghostsDue);
        EXPECT_FALSE(board()->mechanicsDue);
        EXPECT_EQ(special->state, CandySprite::Exploding);
        EXPECT_EQ(moves(), 19);
        tap(0, 0);  // a third tap does not fire again
        EXPECT_EQ(moves(), 19);
        TearDown();
    }
}

TEST_F(TouchTest, DoubleTapOnAPlainPieceOrOnTwoPiecesDoesNothing) {
    play("R*:w8 B G\nG Y R\n");
    tap(0, 1);
    tap(0, 1);
    EXPECT_FALSE(board()->moveMade);
    tap(0, 0);
    tap(1, 0);
    tap(0, 0);
    EXPECT_FALSE(board()->moveMade);
    // A drag that reaches the swap test disarms the tap: here one into the
    // wall below the bomb (after a tap elsewhere, so its touch-down only arms).
    tap(1, 1);
    drag(0, 0, 0, -0.6f);
    EXPECT_FALSE(board()->tapArmed);
    frames(15);
    lift(1, 0);
    tap(0, 0);
    EXPECT_FALSE(board()->moveMade);
    EXPECT_EQ(moves(), 20);
}

TEST_F(TouchTest, TouchesWaitForTheBoard) {
    TextBoardOptions options;
    fixture_ = std::make_unique<game_test::BoardFixture>("R* B\nG Y\n", options, true);
    bar_ = TargetBar::create(fixture_->level.get());
    frames(1);
    ASSERT_EQ(board()->phase, kPhaseWaiting);
    ASSERT_GT(board()->busyTime, 0);
    tap(0, 0);
    tap(0, 0);
    EXPECT_FALSE(board()->tapArmed);  // busy after set-up
    ASSERT_TRUE(fixture_->waitForPlay());

    GameState::_isPaused = true;
    tap(0, 0);
    EXPECT_FALSE(board()->tapArmed);
    GameState::_isPaused = false;

    board()->phase = kPhaseBlocked;
    tap(0, 0);
    EXPECT_FALSE(board()->tapArmed);
    board()->phase = kPhaseWaiting;

    piece(1, 1)->state = CandySprite::Moving;  // not settled
    tap(0, 0);
    EXPECT_FALSE(board()->tapArmed);
    piece(1, 1)->state = CandySprite::Idle;
    tap(0, 0);
    EXPECT_TRUE(board()->tapArmed);
}

TEST_F(TouchTest, TouchOutsideTheGridDisarmsTheTap) {
    play("R* B\nG Y\n");
    tap(0, 0);
    fixture_->harness.tap(at(0, 0) + Vec2(-3 * cell(), 0));
    EXPECT_FALSE(board()->tapArmed);
    EXPECT_EQ(board()->lastTappedCell, nullptr);
}

TEST_F(TouchTest, TutorialMaskLetsOnlyThePointedCellsPlay) {
    play("R:tT B:tT Y\nG:t R:t G\nY R G\n");
    EXPECT_TRUE(board()->hasTutorial);
    ASSERT_TRUE(board()->tutorialShown);
    tap(1, 0);
    EXPECT_FALSE(board()->tapArmed);  // not a pointer cell
    // Towards a cell the hand does not point at: refused with a shake.
    drag(0, 1, 0.6f, 0);
    EXPECT_EQ(piece(0, 1)->state, CandySprite::Swapping);
    EXPECT_TRUE(board()->tutorialShown);
    frames(15);
    // Between the pointed cells: played, and the mask comes down.
    drag(0, 0, 0.6f, 0);
    EXPECT_FALSE(board()->tutorialShown);
    frames(15);
    EXPECT_EQ(piece(0, 0)->state, CandySprite::Idle);
}

TEST_F(TouchTest, MergeAnimationSlidesOntoThePartner) {
    play("R- B|\nG Y\n");
    CandySprite* a = piece(0, 0);
    CandySprite* b = piece(0, 1);
    bool done = false;
    board()->playMergeAnimation(a, b, [&done] { done = true; });
    EXPECT_EQ(a->state, CandySprite::Swapping);
    EXPECT_EQ(b->state, CandySprite::Swapping);
    frames(7);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->getPosition(), centre(b));
    board()->afterPlaySwap(a, b);
    EXPECT_EQ(a->state, CandySprite::Idle);
    EXPECT_EQ(b->state, CandySprite::Idle);
}

TEST_F(TouchTest, BoosterPhaseTakesTheTouchedCell) {
    play("R B\nG Y\n");
    board()->phase = kPhaseBooster;
    tap(1, 1);
    EXPECT_EQ(board()->boosterCell, board()->cellAt(1, 1));
    EXPECT_FALSE(board()->tapArmed);
    EXPECT_EQ(board()->phase, kPhaseBooster);  // no booster can be used yet
}

}  // namespace
