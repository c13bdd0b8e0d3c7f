/*
 * Checks how pieces fall, from drawn boards down to single frames. Drawn boards are settled and
 * compared with a drawing of the result. Plans are read without playing any frames: the target
 * cell names its piece in candyBeforeMove, and the piece carries its way in movePath. Paths are
 * then tested on their own, and the last tests play real frames for waits, redirected falls,
 * landings and leaving pieces. Steps are stored last-travelled first, so expected lists read
 * backwards from the target cell.
 */
#include "game/board/Board.h"

#include "engine/sprites/ClippingNode.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "game/board/BoardInvariants.h"
#include "game/board/CandyPath.h"
#include "game/board/CandySource.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using game_test::BoardFixture;
using game_test::PlayFixture;

// Kind and count share one int, in the encoding the path itself stores, so expected lists compare
// directly with the steps.
constexpr int step(int kind, int count) {
    return CandyPath::encode(kind, count);
}

// A null piece or one without a path gives an empty list, so a missing plan shows up as a failed
// comparison and not as a crash.
std::vector<int> stepsOf(const CandySprite* piece) {
    std::vector<int> out;
    if (piece && piece->movePath)
        for (int s : piece->movePath->steps) out.push_back(s);
    return out;
}

// ---- falls on closed boards: a lid of hard stones keeps the spawners out,
// so the pieces that move are the ones the board shows ----

struct FallCase {
    const char* name;
    const char* board;
    const char* settled;
};

// In StraightDown, column 0 has two empty cells, so R and B drop two rows; column 1 has one, so G
// and Y drop one and P stays. Where a column is blocked, the empty cell below takes a piece from
// its upper right: in the wall case Y leaves (2, 1) for (3, 0), and G falls into the place Y left.
const FallCase kFallCases[] = {
    {"StraightDown",
     "h2 h2\n"
     "R  G\n"
     "B  Y\n"
     ".  .\n"
     ".  P\n",
     "h2 h2\n"
     ".  .\n"
     ".  G\n"
     "R  Y\n"
     "B  P\n"},
    {"AcrossAHoleTheyFallThrough",
     "h2\n"
     "R\n"
     "#\n"
     ".\n",
     "h2\n"
     ".\n"
     "#\n"
     "R\n"},
    {"StoppedByASolidHoleThenFilledFromTheSide",
     "h2 h2\n"
     "R  G\n"
     "X  B\n"
     ".  Y\n",
     "h2 h2\n"
     "R  .\n"
     "X  G\n"
     "B  Y\n"},
    {"StoppedByAWallThenFilledFromTheOpenCorner",
     "h2   h2\n"
     "R    G\n"
     "B:w8 Y\n"
     ".    P\n",
     "h2   h2\n"
     "R    .\n"
     "B:w8 G\n"
     "Y    P\n"},
    {"BesideALockedCell",
     "h2   h2\n"
     "R    G\n"
     "B:l1 Y\n"
     ".    P\n",
     "h2   h2\n"
     "R    .\n"
     "B:l1 G\n"
     "Y    P\n"},
    {"ThroughAPortal",
     "h2   h2\n"
     "R:d1 G\n"
     "X    Y\n"
     ".:u1 P\n",
     "h2   h2\n"
     ".:d1 G\n"
     "X    Y\n"
     "R:u1 P\n"},
    {"UnderOilNothingFalls",
     "h2   h2\n"
     "R:o1 G\n"
     ".    Y\n"
     ".    P\n",
     // The empty corner below the oil pulls G in diagonally and down.
     "h2   h2\n"
     "R:o1 .\n"
     ".    Y\n"
     "G    P\n"},
};

class FallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallTest, SettlesAsDrawn) {
    const FallCase& c = GetParam();
    PlayFixture play(c.board);
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize(c.settled));
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Gravity, FallTest, ::testing::ValuesIn(kFallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the plan: paths and targets, read before anything moves ----

TEST(DropPlanTest, ThreeEmptyCellsUnderFourPiecesGiveOneStepOfThreeEach) {
    BoardFixture f("h2\nR\nG\nB\nY\n.\n.\n.\n");
    CandySprite* before[4] = {f.piece(1, 0), f.piece(2, 0), f.piece(3, 0), f.piece(4, 0)};
    f.board->planDrop();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.board->cellAt(i + 4, 0)->candyBeforeMove, before[i]);
        EXPECT_EQ(stepsOf(before[i]), std::vector<int>{step(CandyPath::kFall, 3)});
        // Three cells in one step take 0.13 * sqrt(3), about 0.225 s. Three separate steps of one
        // cell would take 0.39 s, so merging decides how fast the fall is.
        EXPECT_NEAR(before[i]->movePath->duration(), 0.13f * std::sqrt(3.f), 1e-6f);
    }
    EXPECT_EQ(g_boardMap[gridIndex(1, 0)], kMapEmpty);
    EXPECT_EQ(g_boardMap[gridIndex(7, 0)], kMapPiece);
    EXPECT_EQ(g_boardMap[gridIndex(0, 0)], kMapBlocked);
}

TEST(DropPlanTest, SpawnedPiecesWaitTheirPlaceInTheReserve) {
    BoardFixture f(".\n.\n.\nR\n", [] {
        TextBoardOptions o;
        o.colorMask = 1 | 2 | 4;
        return o;
    }());
    f.board->planDrop();
    const CandySource* source = f.board->cellAt(0, 0)->source;
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->reserve.count(), 3);
    const CandySprite* first = f.board->cellAt(2, 0)->candyBeforeMove;
    const CandySprite* second = f.board->cellAt(1, 0)->candyBeforeMove;
    const CandySprite* third = f.board->cellAt(0, 0)->candyBeforeMove;
    // The reserve is in order of leaving: the piece that leaves first goes to the deepest empty
    // cell, or it would block those behind it.
    EXPECT_EQ(first, source->reserve[0]);
    EXPECT_EQ(second, source->reserve[1]);
    EXPECT_EQ(third, source->reserve[2]);
    // Stored last-travelled first: the wait comes first on the way.
    EXPECT_EQ(stepsOf(first),
              (std::vector<int>{step(CandyPath::kFall, 3), step(CandyPath::kWait, 0)}));
    // Place n in the reserve waits n units and falls 3 - n cells; here n is 1. The first piece
    // keeps its wait of 0 as a step of its own.
    EXPECT_EQ(stepsOf(second),
              (std::vector<int>{step(CandyPath::kFall, 2), step(CandyPath::kWait, 1)}));
    EXPECT_EQ(stepsOf(third),
              (std::vector<int>{step(CandyPath::kFall, 1), step(CandyPath::kWait, 2)}));
    for (const CandySprite* p : {first, second, third}) {
        EXPECT_TRUE(p->sourceReserved);
        EXPECT_TRUE(isPlainId(p->type));
        EXPECT_EQ(p->getPosition(), source->spawnPosition);
    }
}

TEST(DropPlanTest, PathsThroughHolesPortalsAndCorners) {
    struct Case {
        const char* board;
        int fromRow, fromCol, toRow, toCol;
        std::vector<int> steps;
    };
    // A hole does not end a fall: from row 1 over two holes to row 4 is one step of 3. In a portal
    // step the second number is the grid index of the exit, not a distance.
    const Case cases[] = {
        {"h2\nR\n#\n#\n.\n", 1, 0, 4, 0, {step(CandyPath::kFall, 3)}},
        // Out of the exit into (3, 0): fall, the jump to above the exit, fall.
        {"h2 h2\nR:d1 G\nX Y\n.:u1 P\n",
         1,
         0,
         3,
         0,
         {step(CandyPath::kFall, 1), step(CandyPath::kPortal, gridIndex(3, 0)),
          step(CandyPath::kFall, 1)}},
        {"h2 h2\nR G\nX B\n. Y\n", 2, 1, 3, 0, {step(CandyPath::kDownLeft, 1)}},
        {"h2 h2\nG R\nB X\nY .\n", 2, 0, 3, 1, {step(CandyPath::kDownRight, 1)}},
        // Down the column after sliding in: stored last-travelled first.
        {"h2 h2\nR G\nX B\n. Y\n. P\n",
         2,
         1,
         4,
         0,
         {step(CandyPath::kFall, 1), step(CandyPath::kDownLeft, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        BoardFixture f(c.board);
        CandySprite* mover = f.piece(c.fromRow, c.fromCol);
        f.board->planDrop();
        EXPECT_EQ(f.board->cellAt(c.toRow, c.toCol)->candyBeforeMove, mover);
        EXPECT_EQ(stepsOf(mover), c.steps);
    }
}

TEST(DropPlanTest, ARefillThatNeverEndsIsGivenUpAndThePiecesStay) {
    // The exit at the top is fed from an entrance at the bottom of the same
    // column, and a spawner feeds the column beside it: the plan would turn
    // the first column for ever.
    BoardFixture f(". h2\n. .:u1\nY G\nB R:d1\n");
    // Taken before the call, to prove that giving up restores the drawing and leaves no path on a
    // piece of the endless column.
    const std::string before = f.text();
    CandySprite* yellow = f.piece(2, 0);
    engine::LogCapture log;
    EXPECT_FALSE(f.board->dropCandies());
    EXPECT_EQ(log.count("still refills"), 1u);
    EXPECT_EQ(f.text(), before);
    EXPECT_EQ(yellow->movePath, nullptr);
    for (const CandySource* source : f.board->sources) EXPECT_TRUE(source->reserve.empty());
    EXPECT_EQ(f.board->candyLayer->getChildrenCount(), 5u);  // the spawned pieces went
    f.board->dropCandies();
    EXPECT_EQ(log.count("still refills"), 1u);  // said once
    // The checker sees what the given-up refill left: the empty cells the
    // spawner feeds, the portal's exit too (diagonally from the spawner's cell).
    const std::vector<std::string> problems = BoardInvariants::check(*f.board);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "cell (0, 0) is fed by a spawner but empty");
    EXPECT_EQ(problems[1], "cell (1, 0) is fed by a spawner but empty");
    EXPECT_EQ(problems[2], "cell (1, 1) is fed by a spawner but empty");
}

TEST(DropPlanTest, AnExitWhosePartnerIsAnExitTooFindsNothing) {
    // Both portal cells carry u1, so neither leads to an entrance. R is held by its wall and the
    // stone closes the top, so nothing can reach (1, 0) or (3, 0), and the plan has to end with
    // both empty.
    BoardFixture f("h2\n.:u1\nR:w8\n.:u1\n");
    f.board->planDrop();
    EXPECT_EQ(f.board->cellAt(3, 0)->candyBeforeMove, nullptr);
    EXPECT_EQ(f.board->cellAt(1, 0)->candyBeforeMove, nullptr);
}

TEST(CandyPathTest, StepsOfOneKindMergeAlsoAtTheSeamOfTwoPaths) {
    CandyPath a;
    a.addStep(CandyPath::kFall, 1);
    a.addStep(CandyPath::kFall, 2);
    a.addStep(CandyPath::kDownLeft, 1);
    EXPECT_EQ(a.steps.count(), 2);
    CandyPath b;
    b.addStep(CandyPath::kDownLeft, 2);
    b.addStep(CandyPath::kWait, 1);
    a.addPath(b);
    ASSERT_EQ(a.steps.count(), 3);
    // The last step of a and the first of b have the same kind, so 1 + 2 become one slide of 3.
    // Left apart they would last longer, as a slide's time grows with the root of its count.
    EXPECT_EQ(a.steps[1], step(CandyPath::kDownLeft, 3));
    CandyPath copy;
    copy.addStep(CandyPath::kRise, 4);
    a.copyTo(copy);
    EXPECT_EQ(copy.steps.count(), 3);
    EXPECT_EQ(copy.steps[0], step(CandyPath::kFall, 3));
    // Taking a branch back restores the merged step too.
    const CandyPath::Mark m = copy.mark();
    // This merges into the wait of 1 and makes it 6. Cutting the list back to its old length would
    // therefore not be enough: rewind has to put the count back as well.
    copy.addStep(CandyPath::kWait, 5);
    copy.addStep(CandyPath::kFall, 1);
    copy.rewind(m);
    EXPECT_EQ(copy.steps.count(), 3);
    EXPECT_EQ(copy.steps[2], step(CandyPath::kWait, 1));
}

// Each step, played alone, ends where and when its kind says.
TEST(CandyPathTest, ActionsMoveByTheStepAndLastTheirTime) {
    struct Case {
        int kind, count;
        float cellsX, cellsY;  // displacement in cells
        float seconds;
        float progressAtHalfTime;  // of the way, at half the time
    };
    const float r3 = std::sqrt(3.f), r2 = std::sqrt(2.f);
    // Moving steps last their unit time times the root of the count, waits the unit times the
    // count: two waits take 0.26 s, a fall of two 0.184 s. Falls and rises speed up, so half the
    // time covers a quarter of the way; slides run evenly.
    const Case cases[] = {
        {CandyPath::kFall, 3, 0, -3, 0.13f * r3, 0.25f},
        {CandyPath::kRise, 2, 0, 2, 0.13f * r2, 0.25f},
        {CandyPath::kDownLeft, 2, -2, -2, 0.169f * r2, 0.5f},
        {CandyPath::kDownRight, 1, 1, -1, 0.169f, 0.5f},
        {CandyPath::kWait, 2, 0, 0, 0.26f, 0},
    };
    BoardFixture f("R G\nB Y\n", {}, true);
    const float w = f.board->cellSize.width, h = f.board->cellSize.height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CandySprite* p = f.piece(1, 1);
        const engine::Vec2 start = p->getPosition();
        CandyPath path;
        path.addStep(c.kind, c.count);
        EXPECT_NEAR(path.duration(), c.seconds, 1e-5f);
        std::vector<engine::FiniteTimeAction*> actions;
        path.makeAction(actions, f.board, Empty);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_NEAR(actions[0]->getDuration(), c.seconds, 1e-5f);
        p->runAction(actions[0]);
        // Half the time, in whole frames of 1/120 s.
        const int half = static_cast<int>(std::lround(c.seconds * 60));
        f.harness.runFrames(half, 1.f / 120);
        const engine::Vec2 mid = p->getPosition() - start;
        const engine::Vec2 whole{c.cellsX * w, c.cellsY * h};
        // Rounding to whole frames moves the sample off the middle, so the true t is used. For the
        // fall of 3, 0.2252 * 60 gives 13.51, rounded to 14 frames, and t is 14 / 120 / 0.2252 =
        // 0.518.
        const float t = half / 120.f / c.seconds;
        // The table value selects the curve: 0.25 means t * t, 0 standing still, anything else an
        // even pace. These values are exact in binary, so == holds.
        const float expected =
            c.progressAtHalfTime == 0.25f ? t * t : (c.progressAtHalfTime == 0 ? 0 : t);
        EXPECT_NEAR(mid.x, whole.x * expected, 0.02f * w);
        EXPECT_NEAR(mid.y, whole.y * expected, 0.02f * h);
        f.harness.runFrames(60);
        EXPECT_NEAR((p->getPosition() - start).x, whole.x, 1e-3f);
        EXPECT_NEAR((p->getPosition() - start).y, whole.y, 1e-3f);
        // The next case measures from wherever the piece stands, so it goes back first.
        p->setPosition(start);
    }
}

TEST(CandyPathTest, APortalStepPlacesThePieceAboveTheExit) {
    BoardFixture f("R G\nB Y\nO P\n", {}, true);
    CandyPath path;
    path.addStep(CandyPath::kPortal, gridIndex(2, 1));
    std::vector<engine::FiniteTimeAction*> actions;
    path.makeAction(actions, f.board, Empty);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->getDuration(), 0);
    CandySprite* p = f.piece(0, 0);
    p->runAction(actions[0]);
    f.harness.runFrames(1);
    // The exit is (2, 1), but the piece is put one row above it, so that a following fall of 1
    // brings it out into the exit cell.
    EXPECT_EQ(p->getPosition(), f.board->cellCenter(1, 1));
}

// ---- moving on the real frame step ----

TEST(RefillTest, TwoSpawnedPiecesEnterOneAfterTheOther) {
    TextBoardOptions options;
    options.colorMask = 1 | 2;
    PlayFixture play("R\nB\nR\nB\n", options);
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    // Clear the top two cells; the next frame plans the refill.
    CandySprite* top[2] = {play.piece(0, 0), play.piece(1, 0)};
    for (CandySprite* p : top) board->explodeCandy(p, BySpecial, false);
    const CandySource* source = board->cellAt(0, 0)->source;
    play.frames(1);
    ASSERT_EQ(source->reserve.count(), 2);
    CandySprite* first = source->reserve[0];
    CandySprite* second = source->reserve[1];
    EXPECT_EQ(board->pieceAt(1, 0), first);
    EXPECT_EQ(board->pieceAt(0, 0), second);
    const engine::Vec2 spawn = source->spawnPosition;
    play.frames(1);
    EXPECT_LT(first->getPositionY(), spawn.y);
    play.frames(6);  // 0.117 s
    // Seven frames, 7 / 60 s, are less than the wait of 0.13 s; nine frames are more. The waiting
    // piece already counts as Moving, which keeps it out of matches.
    EXPECT_EQ(second->getPosition(), spawn);
    EXPECT_EQ(second->state, CandySprite::Moving);
    play.frames(2);  // 0.15 s: past the 0.13 s wait
    EXPECT_LT(second->getPositionY(), spawn.y);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.problems(), "");
}

TEST(RefillTest, AMovingPieceSentFurtherGoesOnWithoutStopping) {
    PlayFixture play("h2\nR\n.\n.\nG\nY\n");
    Board* board = play.board();
    // R is drawn in row 1 but looked up in row 3: the grid holds the cell a piece is falling to,
    // not its place on screen.
    CandySprite* red = board->pieceAt(3, 0);
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(red->state, CandySprite::Moving);  // the refill at the start of play
    play.frames(3);
    // Removing G while R is still falling opens row 4, so the next frame has to extend a path that
    // is being played.
    board->explodeCandy(board->pieceAt(4, 0), BySpecial, false);
    play.frames(1);
    EXPECT_EQ(board->pieceAt(4, 0), red);
    // It stays on the move until it is at its new cell.
    ASSERT_TRUE(
        play.fixture.harness.runUntil([red] { return red->state != CandySprite::Moving; }, 2));
    // The wait above ends the first time R leaves Moving. Had it stopped in row 3 on the way, it
    // would be one cell off here.
    EXPECT_NEAR(red->getPositionY(), board->cellCenter(4, 0).y, 1e-3f);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize("h2\n.\n.\n.\nR\nY\n"));
}

TEST(RefillTest, LandingBouncesAndEndsOnThePieceScale) {
    PlayFixture play("h2\nR\n.\nY\n");
    Board* board = play.board();
    CandySprite* red = board->pieceAt(2, 0);
    ASSERT_NE(red, nullptr);
    play.fixture.harness.runUntil([red] { return red->state == CandySprite::Idle; }, 2);
    const engine::Vec2 landed = red->getPosition();
    EXPECT_NEAR(landed.y, board->cellCenter(2, 0).y, 1e-3f);
    // Idle is set on landing, before the bounce has played out, so an Idle piece can still have
    // actions running.
    EXPECT_GT(red->getNumberOfRunningActions(), 0u);
    play.frames(9);  // 0.15 s: squashed and 7 units down
    EXPECT_NEAR(red->getPositionY(), landed.y - 7, 0.3f);
    // The frame step's scale reset leaves a bouncing piece alone.
    EXPECT_NEAR(red->getScaleX(), 1.2f * board->pieceScale, 0.02f);
    EXPECT_NEAR(red->getScaleY(), 0.84f * board->pieceScale, 0.02f);
    // Together with the 9 frames before, this makes 36, or 0.6 s. The bounce has to end on
    // pieceScale itself, or the next landing would start from a wrong size.
    play.frames(27);  // all four steps, 0.6 s
    EXPECT_NEAR(red->getPositionY(), landed.y, 1e-3f);
    EXPECT_FLOAT_EQ(red->getScaleX(), board->pieceScale);
    EXPECT_FLOAT_EQ(red->getScaleY(), board->pieceScale);
    EXPECT_EQ(red->getNumberOfRunningActions(), 0u);
}

TEST(RefillTest, ADropItemOnAnExitLeavesTheBoardWithoutABounce) {
    TextBoardOptions options;
    options.targets[0] = {Drop1, 1};
    PlayFixture play("h2\nd1\n.:x\n", options);
    Board* board = play.board();
    CandySprite* drop = board->pieceAt(2, 0);
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(isDropId(drop->type));
    // The pointer is kept because the grid no longer leads to the piece once it has left: its cell
    // link is cleared and it lives on in the fly layer.
    play.fixture.harness.runUntil([drop] { return !drop->moving; }, 2);
    EXPECT_EQ(board->pieceAt(2, 0), nullptr);
    EXPECT_EQ(drop->cell, nullptr);
    EXPECT_EQ(play.fixture.level->remainingTargets[0].count, 0);
    EXPECT_EQ(drop->getParent(), board->flyLayer);  // on its way to the goal
    EXPECT_FLOAT_EQ(drop->getScaleX(), 0.4f);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(board->result, PlayResult::Won);
}

}  // namespace
