#include "game/pieces/FlyCandySprite.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/FlyTargets.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr float kFrame = engine::HeadlessHarness::kFrame;

// Up to three goals of a level, each with a count large enough to last.
TextBoardOptions goals(std::initializer_list<LevelTarget> targets) {
    TextBoardOptions options;
    int slot = 0;
    for (const LevelTarget& t : targets) options.targets[slot++] = t;
    return options;
}

class FlyPieceTest : public ::testing::Test {
protected:
    void play(const std::string& text, const TextBoardOptions& options = {}) {
        std::srand(11);
        play_ = std::make_unique<PlayFixture>(text, options);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    Cell* cell(int r, int c) const { return board()->cellAt(r, c); }
    void frames(int n) { play_->frames(n); }
    int scoreAt(int r, int c) const {
        return fly_targets::scoreCells(*board()).score[gridIndex(r, c)];
    }
    FlyCandySprite* fly(int r, int c) const { return dynamic_cast<FlyCandySprite*>(piece(r, c)); }
    std::vector<Cell*> aimedAt() const {
        std::vector<Cell*> cells;
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c)
                if (cell(r, c)->flyTarget) cells.push_back(cell(r, c));
        return cells;
    }

    std::unique_ptr<PlayFixture> play_;
};

// ---- the target choice ----

struct ScoreCase {
    const char* name;
    const char* board;
    TextBoardOptions options;
    int row, col;
    int score;
};

// The goals jelly and red: red is also the colour goal with most left.
const TextBoardOptions kJellyAndRed = goals({{Jelly1, 3}, {NormalRed, 20}});

const ScoreCase kScores[] = {
    // A piece goal that meets a layer goal: 240 + 5 (most wanted colour) + 8 + 10.
    {"RedOnJelly", "R:j1 B:j1 G\nY B P\n", kJellyAndRed, 0, 0, 263},
    // A layer goal alone: 68 for plain floor + 70 for jelly.
    {"BlueOnJelly", "R:j1 B:j1 G\nY B P\n", kJellyAndRed, 0, 1, 138},
    {"BlueElsewhere", "R:j1 B:j1 G\nY B P\n", kJellyAndRed, 1, 1, 0},
    // Red as a piece goal without a layer goal: 131 + 5.
    {"RedPlain", "R G B\nY B P\n", goals({{NormalRed, 20}}), 0, 0, 136},
    // A red line piece counts for the red goal: another piece, 161; no colour bonus.
    {"RedLineForTheRedGoal", "R- G B\nY B P\n", goals({{NormalRed, 20}}), 0, 0, 161},
    // An immobile piece that is a goal: a stone, 171.
    {"StoneGoal", "s1 G B\nY B P\n", goals({{Stone1, 5}}), 0, 0, 171},
    // Lock: 68 + 100; oil: 68 + 90 + 100.
    {"UnderALock", "R:l1 G B\nY B P\n", goals({{Lock1, 2}}), 0, 0, 168},
    {"UnderOil", "R:o1 G B\nY B P\n", goals({{Oil1, 2}}), 0, 0, 258},
    // A bear under the cell adds 5 to each layer point: 73 + 75.
    {"OverABear", "R:j1b11 G B\nY B P\n", goals({{Jelly1, 3}}), 0, 0, 148},
    // No plain floor on a belt or on cloth: jelly alone, 70.
    {"OnABelt", "R:j1k9 G B\nY B P\n", goals({{Jelly1, 3}}), 0, 0, 70},
    {"OnCloth", "R:j1f G B\nY B P\n", goals({{Jelly1, 3}}), 0, 0, 70},
    // The cloth goal wants every cell without cloth: 68.
    {"ClothGoal", "R G:f B\nY B P\n", goals({{FootCloth, 3}}), 0, 0, 68},
    {"ClothGoalOnCloth", "R G:f B\nY B P\n", goals({{FootCloth, 3}}), 0, 1, 0},
    // Neither goal: jelly 11, a time bomb 5, a cake quarter with bites 46.
    {"JellyWithoutGoal", "R:j1 G B\nY B P\n", {}, 0, 0, 11},
    {"TimeBombWithoutGoal", "Rt:v9 G B\nY B P\n", {}, 0, 0, 5},
    {"CakeWithoutGoal", "=145 G B\nY B P\n", {}, 0, 0, 46},
    // The cake goal takes its quarters: an immobile cake piece with bites, 181.
    {"CakeGoal", "=145 G B\nY B P\n", goals({{TargetCake, 1}}), 0, 0, 181},
    // A fly keeps the bare 0 of a candidate.
    {"AFly", "Rf:j1 G B\nY B P\n", goals({{Jelly1, 3}}), 0, 0, 0},
};

class FlyScoreTest : public FlyPieceTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(FlyScoreTest, ScoresTheCellAsTheTableSays) {
    const ScoreCase& c = GetParam();
    play(c.board, c.options);
    EXPECT_EQ(scoreAt(c.row, c.col), c.score);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlyScoreTest, ::testing::ValuesIn(kScores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyPieceTest, TheRedPieceOnJellyIsChosen) {
    play("R:j1 B:j1 G\nY B P\n", kJellyAndRed);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(piece(0, 0)->findMaximumDifficultyCandy(), piece(0, 0));
}

TEST_F(FlyPieceTest, WhenEveryCandidateScoresNothingAnyMayBeChosenFliesToo) {
    play("Rf G B\nY B Rf\n");
    const fly_targets::Scores s = fly_targets::scoreCells(*board());
    EXPECT_EQ(s.best, 0);
    std::set<CandySprite*> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(piece(0, 0)->findMaximumDifficultyCandy());
    EXPECT_EQ(drawn.size(), 6u);  // every piece on the board, the two flies among them
    EXPECT_TRUE(drawn.count(piece(0, 0)));
    EXPECT_TRUE(drawn.count(piece(1, 2)));
}

TEST_F(FlyPieceTest, ADropItemGivesThePieceInItsWayDownABonus) {
    // The item two cells above the red piece, over a hole pieces fall through.
    play("d1 G\n#  B\nR  Y\n", goals({{Drop1, 1}}));
    EXPECT_EQ(scoreAt(0, 0), 0);  // nothing for the item itself
    EXPECT_EQ(scoreAt(2, 0), 251 + 2);
    EXPECT_EQ(piece(0, 0)->findMaximumDifficultyCandy(), piece(2, 0));
}

TEST_F(FlyPieceTest, TheGhostGivesThePieceBelowItABonus) {
    play("gh G\nR  Y\n", goals({{Ghost, 1}}));
    EXPECT_EQ(scoreAt(1, 0), 261 + 1);
}

struct BelowCase {
    const char* name;
    const char* board;
    int row, col;
    IntVec2 found;  // (−1, −1) for none
};

const BelowCase kBelow[] = {
    {"ItsOwnCell", "R G\nB Y\n", 0, 0, {0, 0}},
    {"PastADropItem", "d1 G\nB  Y\n", 0, 0, {1, 0}},
    {"PastTheGhostAndAHole", "gh G\n#  Y\nB  P\n", 0, 0, {2, 0}},
    {"ThroughAPortal", "d1:d1 G B\nh1    Y R:u1\n", 0, 0, {1, 2}},
    {"OffTheBoard", "d1 G\nd2 Y\n", 0, 0, {-1, -1}},
};

class BelowCellTest : public FlyPieceTest, public ::testing::WithParamInterface<BelowCase> {};

TEST_P(BelowCellTest, FollowsTheWayPiecesFall) {
    const BelowCase& c = GetParam();
    play(c.board);
    const Cell* found = piece(0, 1)->getBellowNormalCell(c.row, c.col);
    if (c.found.row < 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->row, c.found.row);
        EXPECT_EQ(found->col, c.found.col);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, BelowCellTest, ::testing::ValuesIn(kBelow),
                         [](const auto& info) { return std::string(info.param.name); });

// A cake quarter with no bites left can take no hit: the walk passes it, and
// it is worth nothing (−1) as a target, with a cake goal or without.
TEST_F(FlyPieceTest, ACakeQuarterWithoutBitesIsPassedOver) {
    struct Case {
        const char* board;
        TextBoardOptions options;
    };
    // No goal: 0, less 1 for the spent cake; a layer goal: −1 whatever the layers.
    for (const Case& c :
         {Case{"=145 G\nB Y\n", {}}, Case{"=145:j1 G\nB Y\n", goals({{Jelly1, 3}})}}) {
        SCOPED_TRACE(c.board);
        play(c.board, c.options);
        static_cast<CakePieceCandySprite*>(piece(0, 0))->layersLeft = 0;
        const Cell* found = piece(0, 1)->getBellowNormalCell(0, 0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->row, 1);
        EXPECT_EQ(scoreAt(0, 0), -1);
    }
}

// Two portals feeding each other: the walk stops instead of going round.
TEST_F(FlyPieceTest, AWalkRoundTwoPortalsEnds) {
    play("d1:d1u2 G\nd2:d2u1 Y\n");
    EXPECT_EQ(piece(0, 1)->getBellowNormalCell(0, 0), nullptr);
}

// ---- flights ----

TEST_F(FlyPieceTest, AFlightLandsOnTheGoalPieceAndTheBoardWaitsForIt) {
    play(
        "Rf G  B\n"
        "Y  B  G\n"
        "B  Y  R:j1\n",
        kJellyAndRed);
    FlyCandySprite* self = fly(0, 0);
    CandySprite* target = piece(2, 2);
    board()->explodeCandy(self, BySpecial, false);
    EXPECT_EQ(self->cell, nullptr);
    EXPECT_EQ(self->getParent(), nullptr);  // never collected
    EXPECT_EQ(play_->bar->score, 50);
    EXPECT_EQ(board()->phase, kPhaseBlocked);
    EXPECT_EQ(board()->fliesInFlight, 1);
    EXPECT_EQ(aimedAt(), std::vector<Cell*>{cell(2, 2)});
    // A touch while it flies is refused.
    play_->swap(1, 0, Right);
    EXPECT_EQ(play_->bar->moves, play_->fixture.level->moveCount);

    const double start = play_->fixture.harness.gameSeconds();
    ASSERT_TRUE(play_->fixture.harness.runUntil(
        [target] { return target->state == CandySprite::Exploding; }, 2));
    EXPECT_NEAR(play_->fixture.harness.gameSeconds() - start, 1.0, 2 * kFrame);
    EXPECT_EQ(cell(2, 2)->jellyLayers, 0);
    EXPECT_FALSE(cell(2, 2)->flyTarget);
    EXPECT_EQ(board()->fliesInFlight, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    EXPECT_GE(board()->busyTime, 0.2f - kFrame - 1e-4f);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(FlyPieceTest, TwoFlightsOfOneFlyNeverShareACell) {
    play(
        "Rf G:j1 B\n"
        "Y  B    G\n"
        "B  Y    R:j1\n",
        kJellyAndRed);
    FlyCandySprite* self = fly(0, 0);
    self->flyCount = 2;
    board()->explodeCandy(self, BySpecial, false);
    EXPECT_EQ(board()->fliesInFlight, 2);
    // The red piece on jelly first, then the best of the rest: green on jelly.
    EXPECT_EQ(aimedAt(), (std::vector<Cell*>{cell(0, 1), cell(2, 2)}));
    frames(61);
    EXPECT_EQ(board()->fliesInFlight, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    EXPECT_TRUE(aimedAt().empty());
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(FlyPieceTest, WithoutACandidateItScoresAndGoesAlone) {
    play("Rf X\nX X\n");
    FlyCandySprite* self = fly(0, 0);
    EXPECT_TRUE(self->explode(BySpecial, Empty));
    EXPECT_EQ(play_->bar->score, 50);
    EXPECT_EQ(board()->fliesInFlight, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    EXPECT_FALSE(self->explode(BySpecial, Empty));
}

TEST_F(FlyPieceTest, AFlightDoesNotStrikeADropItem) {
    // The drop item is the only candidate left once the fly has gone.
    play("d1\nRf\n");
    CandySprite* item = piece(0, 0);
    board()->explodeCandy(fly(1, 0), BySpecial, false);
    ASSERT_EQ(aimedAt(), std::vector<Cell*>{cell(0, 0)});
    frames(61);
    EXPECT_NE(item->state, CandySprite::Exploding);
    EXPECT_EQ(board()->fliesInFlight, 0);
}

}  // namespace
