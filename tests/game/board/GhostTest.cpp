#include "game/board/Board.h"

#include "engine/base/RefPtr.h"
#include "game/app/GameState.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/ScoopCandySprite.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_test::PlayFixture;

constexpr int kFramesPerSecond = 60;

// What a move leaves the turn cycle to do once its falls have settled.
void afterMove(PlayFixture& play) {
    Board* b = play.board();
    b->moveMade = true;
    b->ghostsDue = true;
    b->mechanicsDue = false;
}

// ---- rising ----

struct RiseCase {
    const char* name;
    const char* before;
    const char* after;
};

// One column each, a stone on top so that no ghost is on its top row.
const RiseCase kRises[] = {
    {"TradesPlacesWithThePieceAbove", "h2\nR\ngh\n", "h2\ngh\nR\n"},
    {"AWallDoesNotStopIt", "h2\nR:w8\ngh\n", "h2\ngh:w8\nR\n"},
    {"StackedGhostsBothRise", "h2\nR\ngh\ngh\n", "h2\ngh\ngh\nR\n"},
    {"AStoneAboveHoldsIt", "h2\nh2\ngh\n", "h2\nh2\ngh\n"},
    {"AHoleAboveHoldsIt", "h2\nX\ngh\n", "h2\nX\ngh\n"},
    {"AnEmptyCellAboveHoldsIt", "h2\nX\n.\ngh\n", "h2\nX\n.\ngh\n"},
    {"ALockedPieceAboveHoldsIt", "h2\nR:l1\ngh\n", "h2\nR:l1\ngh\n"},
    {"ACoveredPieceAboveHoldsIt", "h2\nR:c1\ngh\n", "h2\nR:c1\ngh\n"},
    {"ALockedGhostStays", "h2\nR\ngh:l1\n", "h2\nR\ngh:l1\n"},
    {"AGhostUnderOneThatCannotRiseStays", "h2\ngh\ngh\n", "h2\ngh\ngh\n"},
};

class GhostRiseTest : public ::testing::TestWithParam<RiseCase> {};

TEST_P(GhostRiseTest, EachMoveEveryFreeGhostRisesOneRow) {
    const RiseCase& c = GetParam();
    PlayFixture play(c.before);
    ASSERT_TRUE(play.ready);
    afterMove(play);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
    EXPECT_FALSE(play.board()->ghostsDue);
    EXPECT_EQ(play.problems(), "");
    // Once a move: the waiting board does not rise again.
    play.frames(kFramesPerSecond);
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
}

INSTANTIATE_TEST_SUITE_P(Ghosts, GhostRiseTest, ::testing::ValuesIn(kRises),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GhostTest, TheRiseTakesAThirteenthOfASecondARow) {
    PlayFixture play("h2\nR\ngh\ngh\n");
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* red = play.piece(1, 0);
    afterMove(play);
    for (int i = 0; i < 600 && b->phase != kPhaseMechanics; ++i) play.frames(1);
    ASSERT_EQ(b->phase, kPhaseMechanics);
    // The red piece comes down two rows, in twice the time of one.
    EXPECT_EQ(red->cell, b->cellAt(3, 0));
    play.frames(9);  // 0.15 s: the ghosts are there, the red piece is not
    EXPECT_EQ(play.piece(1, 0)->state, CandySprite::Idle);
    EXPECT_EQ(red->state, CandySprite::Swapping);
    play.frames(8);
    EXPECT_EQ(red->state, CandySprite::Idle);
    EXPECT_FLOAT_EQ(red->getPositionY(), b->cellAt(3, 0)->y);
    EXPECT_EQ(b->phase, kPhaseWaiting);
}

TEST(GhostTest, AGhostRisesToTheTopAndTheNextMoveLosesTheLevel) {
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play("Y B G\nP O R\nB gh Y\n", options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* ghost = play.piece(2, 1);
    for (int move = 1; move <= 2; ++move) {
        afterMove(play);
        ASSERT_TRUE(play.settle());
        EXPECT_EQ(ghost->cell->row, 2 - move) << move;
    }
    // On the top row it has not lost yet: the check comes at the next move.
    EXPECT_EQ(b->result, PlayResult::None);
    afterMove(play);
    int frames = 0;
    for (; frames < 600 && b->phase != kPhaseOver; ++frames) play.frames(1);
    ASSERT_EQ(b->phase, kPhaseOver);
    EXPECT_EQ(ghost->cell->row, 0);  // nothing moves in a losing step
    EXPECT_FALSE(play.fixture.level->ended);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(b->result, PlayResult::Lost);
    EXPECT_TRUE(play.fixture.level->ended);
    EXPECT_FALSE(ghost->isVisible());  // it pulsed and vanished
    EXPECT_GT(play.bar->moves, 0);     // lost with moves to spare
}

// A ghost on the top row or a time bomb running out on the move that spends
// the last one: the result waits for the blast, so it comes with the level
// ended (no continue offer over a piece that blew up) and the board sound.
struct LastMoveBlastCase {
    const char* name;
    const char* board;
};
const LastMoveBlastCase kLastMoveBlasts[] = {
    {"AGhostOnTheTopRow", "gh Y G\nB h2 R\n"},
    {"ATimeBombRunningOut", "h2 h2\nRt:v1 Y\nB G\n"},
};

class LastMoveBlastTest : public ::testing::TestWithParam<LastMoveBlastCase> {};

TEST_P(LastMoveBlastTest, TheResultWaitsForTheBlastAndComesWithTheLevelEnded) {
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play(GetParam().board, options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    bool endedAtResult = false;
    std::string problemsAtResult;
    b->onResultStep = [&] {
        endedAtResult = play.fixture.level->ended;
        problemsAtResult = play.problems();
        GameState::_isPaused = true;
    };
    play.bar->moves = 0;  // the move just made was the last
    afterMove(play);
    ASSERT_TRUE(play.settle(10));
    EXPECT_EQ(b->result, PlayResult::Lost);
    EXPECT_TRUE(endedAtResult);
    EXPECT_EQ(problemsAtResult, "");
    EXPECT_EQ(b->losingBlasts, 0);
}

INSTANTIATE_TEST_SUITE_P(Blasts, LastMoveBlastTest, ::testing::ValuesIn(kLastMoveBlasts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GhostTest, TwoGhostsOnTheTopRowAreBothShownAndTheLevelIsLostOnce) {
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play("gh Y gh\nB h2 R\n", options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* left = play.piece(0, 0);
    CandySprite* right = play.piece(0, 2);
    afterMove(play);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(b->result, PlayResult::Lost);
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    // The ghosts did not trade places with anything.
    EXPECT_EQ(play.piece(1, 0)->type, NormalBlue);
}

TEST(GhostTest, NoGhostMovesInTheTurnATimeBombGoesOff) {
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play("h2 h2\nRt:v1 Y\nB gh\n", options);
    ASSERT_TRUE(play.ready);
    afterMove(play);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.board()->result, PlayResult::Lost);
    EXPECT_EQ(play.piece(2, 1)->type, Ghost);
}

TEST(GhostTest, ALineStrikePassesItByAndTheHammerTakesItForItsGoal) {
    TextBoardOptions options;
    options.targets[0] = {Ghost, 1};
    options.targets[1] = game_test::kOpenGoal;
    PlayFixture play("h2 h2 h2\nR- Y gh\n", options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    CandySprite* ghost = play.piece(1, 2);
    b->explodeCandy(play.piece(1, 0), BySpecial, false);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.piece(1, 1), nullptr);
    EXPECT_EQ(play.piece(1, 2), ghost);
    EXPECT_EQ(play.fixture.level->remainingTargets[0].count, 1);
    // The hammer's strike: the ghost alone, queued as a special hit.
    auto* hammer = new CandyList();
    hammer->add(ghost);
    hammer->reason = BySpecial;
    b->pendingLists.add(hammer);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.piece(1, 2), nullptr);
    EXPECT_EQ(play.fixture.level->remainingTargets[0].count, 0);
}

// ---- the order of the per-move steps ----

TEST(PerMoveStepsTest, TimeBombsChocolateBeltsGhostsScoopsAndDropItemsComeInTurn) {
    // A time bomb, chocolate beside one plain piece, a belt carrying a ghost
    // and a drop item, a full scoop; stones keep the rest still.
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play(
        "h2      h2      h2      h2\n"
        "Rt:v5   h2      c1      B\n"
        "Ys      G       h2      h2\n"
        "gh:k12  R:k12   Y:k12   h2\n"
        "d1:k12  B:k12x  O:k12   h2\n",
        options);
    ASSERT_TRUE(play.ready);
    Board* b = play.board();
    auto* bomb = static_cast<TimebombCandySprite*>(play.piece(1, 0));
    auto* scoop = static_cast<ScoopCandySprite*>(play.piece(2, 0));
    CandySprite* ghost = play.piece(3, 0);
    // Held: the drop item is let go of once it has left.
    engine::RefPtr<CandySprite> drop(play.piece(4, 0));
    scoop->hitCount = ScoopCandySprite::kFullCharge;
    auto chocolates = [b] {
        int n = 0;
        for (const CandySprite* p : b->pieceGrid)
            if (p && (p->type == Chocolate1 || p->type == Chocolate2)) ++n;
        return n;
    };
    const int chocolateBefore = chocolates();
    afterMove(play);
    int bombAt = -1, chocolateAt = -1, beltAt = -1, ghostAt = -1, scoopAt = -1, dropAt = -1;
    for (int f = 0; f < 10 * kFramesPerSecond && dropAt < 0; ++f) {
        play.frames(1);
        if (bombAt < 0 && bomb->timeLeft == 4) bombAt = f;
        if (chocolateAt < 0 && chocolates() > chocolateBefore) chocolateAt = f;
        if (beltAt < 0 && ghost->state == CandySprite::Swapping) beltAt = f;
        if (ghostAt < 0 && ghost->cell == b->cellAt(2, 1)) ghostAt = f;
        if (scoopAt < 0 && scoop->hitCount == 0) scoopAt = f;
        if (dropAt < 0 && !drop->cell) dropAt = f;
    }
    ASSERT_GE(bombAt, 0);
    EXPECT_EQ(chocolateAt, bombAt);
    EXPECT_EQ(beltAt, bombAt);
    EXPECT_GT(ghostAt, beltAt);  // the belt carries the ghost first; then it rises
    EXPECT_GT(scoopAt, ghostAt);
    EXPECT_GE(dropAt, scoopAt);
    EXPECT_EQ(bomb->timeLeft, 4);  // once a move
}

}  // namespace
