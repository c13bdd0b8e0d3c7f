/*
 * Plays small text boards through the board's frame step and checks what is left once they come to
 * rest. A swap queues a list of pieces, the list resolves and scores, the columns refill, and
 * pieces that fall into a new run start the round again; settle() runs frames until that ends.
 * Some tests set a phase, a piece's state or a counter by hand to hold one step still or to set it
 * off. Others follow the level to its warning, its win or its loss, where the GameState flags also
 * change. Many boards have a top row of h2, which stays in place and lets no new pieces in, so
 * their outcome is exact.
 */
#include "game/board/Board.h"

#include "engine/sprites/ClippingNode.h"
#include "game/app/GameState.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

TextBoardOptions withGoal(int id, int count, int moves = 20) {
    TextBoardOptions o;
    // Fills the first target slot only; the other slots keep their defaults.
    o.targets[0] = {id, count};
    o.moveCount = moves;
    return o;
}

int movingPieces(const Board& board) {
    int n = 0;
    // Empty cells are null in the grid, and pieces the grid does not hold are not counted.
    for (const CandySprite* p : board.pieceGrid)
        if (p && p->state == CandySprite::Moving) ++n;
    return n;
}

TEST(TurnCycleTest, ARunOfThreeExplodesAndTheColumnsRefill) {
    PlayFixture play("B Y G P\nR R G R\nY G B Y\n");
    ASSERT_TRUE(play.ready);
    CandySprite* moved = play.piece(1, 3);
    play.swap(1, 2, Right);  // G and R trade places: R R R in row 1
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    EXPECT_EQ(moved->cell, nullptr);  // it went with its row
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NE(board->pieceAt(r, c), nullptr) << r << "," << c;
    // The pieces above fell one row.
    EXPECT_EQ(TextBoard::pieceToken(board->pieceAt(1, 0)->type), "B");
    EXPECT_EQ(TextBoard::pieceToken(board->pieceAt(1, 1)->type), "Y");
    // Three pieces at 50 plus 30 for the run make 180. This board has no h2 row, so new pieces
    // come in and may match as well; hence at least.
    EXPECT_GE(play.bar->score, 180);
    EXPECT_EQ(play.bar->moves, 19);
    // The landing swap set moveMade, and the turn has used it up by the time the board rests.
    EXPECT_FALSE(board->moveMade);
    EXPECT_TRUE(board->mechanicsDue);
    EXPECT_EQ(board->phase, kPhaseWaiting);
    EXPECT_EQ(play.problems(), "");
}

TEST(TurnCycleTest, ARunOfFourMakesALinePieceWhereTheMovedPieceLanded) {
    PlayFixture play(
        "h2 h2 h2 h2\n"
        "R  R  B  R\n"
        "G  Y  R  P\n"
        "B  G  Y  B\n");
    ASSERT_TRUE(play.ready);
    // The R in row 2 trades places with the B above it, which makes row 1 R R R R.
    play.swap(2, 2, Up);
    ASSERT_TRUE(play.settle());
    // Four across make the piece that clears a column.
    EXPECT_EQ(play.text(), TextBoard::normalize("h2 h2 h2 h2\n"
                                                ".  .  R| .\n"
                                                "G  Y  B  P\n"
                                                "B  G  Y  B\n"));
    // Exact, since the gaps in row 1 stay empty and no new piece can add to the score.
    EXPECT_EQ(play.bar->score, 100 + 40);
    EXPECT_EQ(play.problems(), "");
}

TEST(TurnCycleTest, PiecesThatFallIntoARunMakeACascade) {
    PlayFixture play(
        "h2 h2 h2\n"
        "G  Y  B\n"
        "G  B  Y\n"
        "R  G  R\n"
        "G  R  Y\n");
    ASSERT_TRUE(play.ready);
    play.swap(3, 1, Down);  // R R R in row 3; then G G G falls together in column 0
    ASSERT_TRUE(play.settle());
    // Both runs score 3 · 50 + 30 = 180, so 360 in all: the second run of a cascade earns no
    // extra.
    EXPECT_EQ(play.bar->score, 2 * (3 * 50 + 30));
    EXPECT_EQ(play.board()->lastGroupSize, 3);
    EXPECT_EQ(play.problems(), "");
}

// Frame by frame through a move with a cascade: a frame that resolves a list
// starts no refill, and a refill starts at least 0.1 s after the last list.
TEST(TurnCycleTest, RefillsWaitForTheLastResolvedList) {
    PlayFixture play("B Y G P\nR R G R\nY G B Y\nG B Y G\n");
    ASSERT_TRUE(play.ready);
    Board* board = play.board();
    play.swap(1, 2, Right);
    // Starting below zero lets a refill before the first resolved list pass the 0.1 s check.
    double lastResolved = -1;
    int refills = 0, resolved = 0;
    // The first pass skips the waitingForMove test, so a value left from before the swap cannot
    // end the loop at once. 600 frames, 10 s, bound a board that never rests.
    for (int frame = 0; frame < 600 && (frame == 0 || !board->waitingForMove); ++frame) {
        const int scoreBefore = play.bar->score;
        const int movingBefore = movingPieces(*board);
        play.frames(1);
        const double now = play.fixture.harness.gameSeconds();
        // The two events are read from outside: a changed score means a list resolved, and a rise
        // in the number of moving pieces means a refill began. Pieces that land only lower that
        // number.
        const bool resolvedNow = play.bar->score != scoreBefore;
        const bool refillNow = movingPieces(*board) > movingBefore;
        EXPECT_FALSE(resolvedNow && refillNow) << "frame " << frame;
        if (refillNow) {
            ++refills;
            EXPECT_GE(now - lastResolved, 0.1 - 1e-4) << "frame " << frame;
        }
        if (resolvedNow) {
            ++resolved;
            lastResolved = now;
        }
    }
    // Shows that the loop ended at rest and not at its frame limit; the two counts below show that
    // the checks inside it ran at all.
    EXPECT_TRUE(board->waitingForMove);
    EXPECT_GE(resolved, 1);
    EXPECT_GE(refills, 1);
}

TEST(TurnCycleTest, SwappingMergingOrShakingPiecesHoldTheRefillAndTheIdleTime) {
    for (int state : {CandySprite::Swapping, CandySprite::Merging, CandySprite::Shaking}) {
        SCOPED_TRACE(state);
        PlayFixture play("h2 h2\nR G\nB Y\nG B\n");
        ASSERT_TRUE(play.ready);
        ASSERT_TRUE(play.settle());
        Board* board = play.board();
        board->explodeCandy(play.piece(3, 0), BySpecial, false);
        // This piece is in the other column, away from the gap, so the hold must cover the whole
        // board and not just one column.
        play.piece(3, 1)->state = state;
        const float idle = board->idleTime;
        play.frames(10);
        EXPECT_EQ(movingPieces(*board), 0);
        EXPECT_EQ(board->pieceAt(3, 0), nullptr);
        EXPECT_EQ(board->idleTime, idle);
        play.piece(3, 1)->state = CandySprite::Idle;
        // One frame is enough: the refill was due all along and only the state held it back.
        play.frames(1);
        EXPECT_GT(movingPieces(*board), 0);
    }
}

TEST(TurnCycleTest, AnExplodingPieceHoldsTheSettledTestButNotTheRefill) {
    PlayFixture play("h2 h2\nR G\nB Y\nG B\n");
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    // Exploding a piece directly, without a queued list, brings no 0.1 s wait, so the refill is
    // due on the very next frame.
    board->explodeCandy(play.piece(3, 0), BySpecial, false);
    CandySprite* blue = play.piece(3, 1);
    blue->state = CandySprite::Exploding;
    play.frames(1);
    EXPECT_GT(movingPieces(*board), 0);  // the refill ran
    // A second is ample for the column to land, so what still keeps the board unsettled is the
    // state set by hand.
    play.frames(60);
    EXPECT_FALSE(board->isSettled());
    EXPECT_FALSE(board->waitingForMove);
    blue->state = CandySprite::Idle;
    EXPECT_TRUE(play.settle());
}

TEST(TurnCycleTest, BlockedAndMechanicsPhasesHoldTheirSteps) {
    PlayFixture play("h2 h2\nR G\nB Y\nG B\n");
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    // Phase 6: nothing falls.
    board->phase = kPhaseBlocked;
    board->explodeCandy(play.piece(3, 0), BySpecial, false);
    play.frames(10);
    EXPECT_EQ(movingPieces(*board), 0);
    // Phase 14: only the timers and the queue's delays count down.
    board->phase = kPhaseMechanics;
    auto* list = new CandyList();
    list->add(play.piece(1, 1));
    list->delay = 0.5f;
    board->pendingLists.add(list);
    board->busyTime = 0.5f;
    // Six frames are 0.1 s, which takes both times from 0.5 to 0.4. The gap at row 3, column 0 is
    // still open, so a refill would show up as moving pieces.
    play.frames(6);
    EXPECT_EQ(board->pendingLists.count(), 1);
    EXPECT_NEAR(list->delay, 0.4f, 1e-4f);
    EXPECT_NEAR(board->busyTime, 0.4f, 1e-4f);
    EXPECT_EQ(movingPieces(*board), 0);
    board->phase = kPhaseWaiting;
    // Back in the waiting phase, the held list and the open gap are both worked off.
    EXPECT_TRUE(play.settle());
    EXPECT_EQ(play.problems(), "");
}

TEST(TurnCycleTest, TheFiveMovesWarningComesOnceOnASettledBoard) {
    {
        PlayFixture play("R G R\nB Y B\n", withGoal(TargetBear, 1, 5));
        ASSERT_TRUE(play.settle());
        EXPECT_TRUE(play.board()->lowMovesWarned);
    }
    {
        PlayFixture play("B Y G P\nR R G R\nY G B Y\n", withGoal(TargetBear, 1, 6));
        ASSERT_TRUE(play.settle());
        EXPECT_FALSE(play.board()->lowMovesWarned);
        // The bear goal stays open through this swap, so the level is still running when the sixth
        // move is spent and five are left.
        play.swap(1, 2, Right);
        ASSERT_TRUE(play.settle());
        EXPECT_EQ(play.bar->moves, 5);
        EXPECT_TRUE(play.board()->lowMovesWarned);
    }
    {
        // The move that leaves five wins the level: no warning.
        PlayFixture play("B Y G P\nR R G R\nY G B Y\n", withGoal(NormalRed, 3, 6));
        // R R R completes the goal of three reds with five moves left, the very number that would
        // otherwise bring the warning.
        play.swap(1, 2, Right);
        ASSERT_TRUE(play.settle());
        EXPECT_EQ(play.bar->moves, 0);  // the finale spent the five left
        EXPECT_EQ(play.board()->result, PlayResult::Won);
        EXPECT_FALSE(play.board()->lowMovesWarned);
    }
}

TEST(TurnCycleTest, PraiseRestartsTheTurnScoreOnceARefillEnds) {
    PlayFixture play("R G R\nB Y B\n");
    ASSERT_TRUE(play.settle());
    // The limit is strict: 2001 is cleared within a frame, while 2000 stays.
    play.board()->turnScore = 2001;
    play.frames(1);
    EXPECT_EQ(play.board()->turnScore, 0);
    play.board()->turnScore = 2000;
    play.frames(1);
    EXPECT_EQ(play.board()->turnScore, 2000);
}

struct EndCase {
    const char* name;
    int goalId, goalCount, moves;
    PlayResult result;
    bool bonus;
};

// The swap explodes R R R and nothing else. That meets a goal of 3 reds even on the last move, so
// a win comes before running out of moves. It adds no yellow, so the goal of 9 is lost.
const EndCase kEndCases[] = {
    {"LastMoveCompletesTheGoal", NormalRed, 3, 1, PlayResult::Won, true},
    {"OutOfMoves", NormalYellow, 9, 1, PlayResult::Lost, false},
    {"WonWithMovesLeft", NormalRed, 3, 20, PlayResult::Won, true},
};

class EndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndTest, TheEndingPlaysOutAndTakesTheResultOnce) {
    const EndCase& c = GetParam();
    PlayFixture play("h2 h2 h2 h2\nB Y G P\nR R G R\nY G B Y\n",
                     withGoal(c.goalId, c.goalCount, c.moves));
    ASSERT_TRUE(play.ready);
    play.swap(2, 2, Right);
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    EXPECT_EQ(board->result, c.result);
    EXPECT_EQ(board->phase, kPhaseOver);
    EXPECT_TRUE(GameState::_isEnded);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_EQ(board->bonusStarted, c.bonus);
    // GameState's flags are static and shared by all boards, so a lost case that runs after a won
    // one needs this flag cleared in between.
    EXPECT_EQ(GameState::_isBonusTime, c.bonus);
    if (c.bonus) {
        // Winning widens the level's colours to the full set for the bonus.
        EXPECT_EQ(play.fixture.level->colorMask, Level::kAllColors);
    }
    EXPECT_TRUE(board->pendingLists.empty());
    EXPECT_EQ(board->getWholeCandyState(), 0);
    // Paused: the frame step stops and touches are refused.
    const int score = play.bar->score;
    play.swap(3, 0, Right);
    play.frames(30);
    EXPECT_EQ(play.bar->score, score);
    EXPECT_EQ(board->selectedPiece, nullptr);
}

INSTANTIATE_TEST_SUITE_P(TurnCycle, EndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TurnCycleTest, ABombThatHasBlastedOnceIsQueuedAloneAfterTheDrop) {
    PlayFixture play("R* G R\nB Y B\n");
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    auto* bomb = static_cast<BombCandySprite*>(play.piece(0, 0));
    EXPECT_FALSE(board->onAfterDrop());  // nothing to do
    bomb->blastsLeft = 1;
    // True means that a bomb was queued on its own. No frame runs before the checks, so the list
    // is seen as it was queued.
    EXPECT_TRUE(board->onAfterDrop());
    ASSERT_EQ(board->pendingLists.count(), 1);
    const CandyList* again = board->pendingLists[0];
    EXPECT_EQ(again->pieces.count(), 1);
    EXPECT_EQ(again->pieces[0], bomb);
    EXPECT_EQ(again->reason, ByMatch);
    EXPECT_FALSE(again->isPair);
    EXPECT_EQ(again->convertTo, NoConversion);
    EXPECT_EQ(again->delay, 0);
    board->clearPendingLists();
}

TEST(TurnCycleTest, ScanGroupsAloneGiveFalseAndTakeTheBombIn) {
    PlayFixture play("h2 h2 h2\nR* G R\nG R Y\n");
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    auto* bomb = static_cast<BombCandySprite*>(play.piece(1, 0));
    bomb->blastsLeft = 1;
    // Put the run together by hand: R* R R in row 1.
    board->swapCandiesInternal(play.piece(1, 1), play.piece(2, 1));
    // False does not mean an empty queue: the run found by the scan is there. The bomb is part of
    // it and must not get a second list of its own.
    EXPECT_FALSE(board->onAfterDrop());
    ASSERT_EQ(board->pendingLists.count(), 1);
    EXPECT_EQ(board->pendingLists[0]->pieces.count(), 3);
    EXPECT_TRUE(board->pendingLists[0]->pieces.contains(bomb));
    board->clearPendingLists();
}

TEST(TurnCycleTest, OfTwoPiecesOnOneSpotTheOneTheGridDoesNotHoldGoes) {
    for (bool strayFirst : {false, true}) {
        SCOPED_TRACE(strayFirst);
        PlayFixture play("R G R\nB Y B\n");
        ASSERT_TRUE(play.settle());
        Board* board = play.board();
        CandySprite* held = play.piece(1, 1);
        CandySprite* stray = SpawnManager::getInstance()->spawnCandySprite(NormalPurple, board, 0);
        board->adoptPiece(stray);
        // One unit off in both directions still counts as the same spot.
        stray->setPosition(held->getPosition() + engine::Vec2(1, 1));
        board->addChildCandy(stray);
        // Both child orders are tried, because the choice must rest on which piece the grid holds
        // and not on which was added last.
        if (strayFirst) {
            // The grid's piece after the stray in child order.
            held->retain();
            // The retain before and the release after keep the piece alive while it has no parent.
            held->removeFromParent(false);
            board->addChildCandy(held);
            held->release();
        }
        play.frames(1);
        EXPECT_EQ(stray->getParent(), nullptr);
        EXPECT_EQ(held->getParent(), static_cast<engine::Node*>(board->candyLayer));
        EXPECT_EQ(play.piece(1, 1), held);
        EXPECT_EQ(play.problems(), "");
    }
}

TEST(TurnCycleTest, TimeBombsCountDownOncePerMoveAndEndThePlayWhenTheyRunOut) {
    PlayFixture play("h2 h2 h2 h2 h2\nBt:v2 Y G P O\nR R G R P\nY G B Y O\n");
    ASSERT_TRUE(play.ready);
    // Fetched before the swap, because the bomb falls to row 2 when the run below it explodes.
    auto* bomb = static_cast<TimebombCandySprite*>(play.piece(1, 0));
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(bomb->timeLeft, 2);  // no move yet
    play.swap(2, 2, Right);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(bomb->timeLeft, 1);
    EXPECT_EQ(play.board()->result, PlayResult::None);
    // A turn without a move does not count.
    play.board()->explodeCandy(play.piece(3, 4), BySpecial, false);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(bomb->timeLeft, 1);
    // The next move runs it out: the level is lost.
    play.board()->moveMade = true;
    // The board is already at rest, so a frame is run first to let the step take up the flag
    // before settle() looks.
    play.frames(1);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(bomb->timeLeft, 0);
    EXPECT_TRUE(play.fixture.level->ended);
    // Just one swap was made, so the loss comes from the bomb and not from a lack of moves.
    EXPECT_EQ(play.board()->result, PlayResult::Lost);
}

}  // namespace
