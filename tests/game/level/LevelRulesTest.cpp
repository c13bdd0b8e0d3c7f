/*
 * Checks the rules a Level applies during play: which colour or piece a spawner gives, how the
 * list of drop items shrinks, and when a level is won or over. Levels are built straight from
 * board text, without a catalogue. Random results are tested by seeding std::rand and drawing many
 * times, so the assertions are about sets, bounds and rough shares, not exact sequences. The
 * helpers in Math are covered first, as the random choices of the other tests build on the same
 * generator.
 */
#include "game/level/Level.h"

#include "engine/base/Log.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

// The colorMask argument overwrites the one in options, so a mask set in options has no effect
// here.
std::unique_ptr<Level> plainLevel(int colorMask = 63, TextBoardOptions options = {}) {
    options.colorMask = colorMask;
    return TextBoard::buildLevel("R Y B\nG P O\n", options);
}

// ---- Math ----

TEST(MathTest, RandomRanges) {
    // The upper bound is exclusive. An empty or reversed range gives the lower bound, as (9, 2)
    // gives 9, and a limit of zero or less gives 0.
    EXPECT_EQ(Math::random(5, 5), 5);
    EXPECT_EQ(Math::random(9, 2), 9);
    EXPECT_EQ(Math::random(0), 0);
    EXPECT_EQ(Math::random(-4), 0);
    std::srand(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = Math::random(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        seen.insert(n);
        const int m = Math::random(-3, 4);
        ASSERT_GE(m, -3);
        ASSERT_LT(m, 4);
        // A span wider than an int still lands inside it.
        const int wide = Math::random(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    // Each of the values 0 to 5 must turn up in the 2000 draws, not merely stay in range.
    EXPECT_EQ(seen.size(), 6u);
}

// Seeding twice with the same value replays the same draws. This pins that each call takes exactly
// one number from rand and is true for an even one; a second draw inside would shift the sequence.
TEST(MathTest, RandomBoolFollowsTheParityOfRand) {
    std::srand(11);
    std::vector<int> draws;
    for (int i = 0; i < 50; ++i) draws.push_back(std::rand());
    std::srand(11);
    for (int draw : draws) EXPECT_EQ(Math::random(), draw % 2 == 0);
}

// The y axis points up and the angle is in degrees. Left comes out as -90, not 270, so callers
// must expect negative angles.
TEST(MathTest, RotationIsClockwiseFromUp) {
    EXPECT_FLOAT_EQ(Math::getRotation({0, 0}, {0, 5}), 0);
    EXPECT_FLOAT_EQ(Math::getRotation({0, 0}, {5, 0}), 90);
    EXPECT_FLOAT_EQ(Math::getRotation({0, 0}, {0, -5}), 180);
    EXPECT_FLOAT_EQ(Math::getRotation({0, 0}, {-5, 0}), -90);
    EXPECT_FLOAT_EQ(Math::getRotation({1, 1}, {2, 2}), 45);
}

// ---- colours ----

TEST(LevelColorTest, OnlyColoursOfTheMask) {
    // Bit n - 1 of the mask allows colour n: 5 is binary 101, which allows colours 1 and 3.
    auto level = plainLevel(5);
    std::srand(1);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(level->generateNewColor());
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

// The third argument decides when it carries a colour; the excluded colours and the random draw
// then play no part.
TEST(LevelColorTest, AnIdentifierWithAColourKeepsIt) {
    auto level = plainLevel(63);
    EXPECT_EQ(level->generateNewColor(2, 2, HLineGreen), 4);
    EXPECT_EQ(level->generateNewColor(0, 0, BombPurple), 5);
}

TEST(LevelColorTest, AvoidsBothExcludedColours) {
    // Mask 7 allows colours 1 to 3, so excluding 1 and 3 leaves 2 as the sole answer.
    auto level = plainLevel(7);
    std::srand(5);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(level->generateNewColor(1, 3, Empty), 2);
    std::set<int> seen;
    // An excluded colour of 0 rules nothing out, which leaves 1 and 3 beside the excluded 2.
    for (int i = 0; i < 300; ++i) seen.insert(level->generateNewColor(0, 2, Empty));
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
    // A colour digit 0 (identifier 20) excludes as 0 does.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(level->generateNewColor(3, 2, static_cast<CandyAndTargetID>(20)), 1);
}

struct ImpossibleColor {
    const char* name;
    int mask;
    int a, b;
    std::set<int> allowed;  // what the answer may be
};

class ImpossibleColorTest : public ::testing::TestWithParam<ImpossibleColor> {};

// When the mask and the exclusions leave no colour, the call must still return a usable one and
// log it, instead of drawing forever.
TEST_P(ImpossibleColorTest, EndsWithAnAllowedColourAndOneLine) {
    const ImpossibleColor& c = GetParam();
    auto level = plainLevel(c.mask);
    std::srand(2);
    for (int i = 0; i < 20; ++i) {
        // A new capture in each round makes the count of one line hold per call.
        engine::LogCapture log;
        const int color = level->generateNewColor(c.a, c.b, Empty);
        EXPECT_TRUE(c.allowed.count(color)) << color;
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("Level 1"), 1u);
    }
}

// Bits above the sixth name no colour, so 64 | 128 acts like an empty mask and falls back to 1. If
// exclusions are what empties the choice, the answer is still a colour of the mask: 1 or 2 for
// mask 3.
INSTANTIATE_TEST_SUITE_P(Masks, ImpossibleColorTest,
                         ::testing::Values(ImpossibleColor{"NoColour", 0, 0, 0, {1}},
                                           ImpossibleColor{"OnlyBitsAboveSix", 64 | 128, 0, 0, {1}},
                                           ImpossibleColor{"OneColourExcluded", 1, 1, 0, {1}},
                                           ImpossibleColor{
                                               "TwoColoursBothExcluded", 3, 1, 2, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelColorTest, NoColourMaskAnswersColourOneAtOnce) {
    auto level = plainLevel(0);
    engine::LogCapture log;
    EXPECT_EQ(level->generateNewColor(), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// ---- pieces from spawners ----

TEST(LevelPieceTest, DropItemsComeNowAndThenUntilAllCame) {
    TextBoardOptions options;
    // Two items to bring in means two entries in the drop list.
    options.targets[0] = {Drop1, 2};
    auto level = plainLevel(63, options);
    ASSERT_EQ(level->dropsLeft, 2);
    std::srand(7);
    int draws = 0, drops = 0;
    // The cap on draws ends the loop if items stop coming; the count of drops below then fails.
    while (level->dropsLeft > 0 && draws < 10000) {
        const CandyAndTargetID id = level->generateNewCandy(false, 0, 0);
        ++draws;
        if (id == Drop1)
            ++drops;
        else
            ASSERT_TRUE(id >= 1 && id <= 6) << id;
    }
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(level->dropIds.count(), 0);
    // With the list empty, no further item may appear however long the spawners run.
    for (int i = 0; i < 2000; ++i) ASSERT_NE(level->generateNewCandy(false, 0, 0), Drop1);
}

TEST(LevelPieceTest, NoSecondDropItemWhileOneIsOnTheBoard) {
    TextBoardOptions options;
    options.targets[0] = {Drop2, 3};
    game_test::BoardFixture fixture("R d2 B\nG P O\n", options);
    Level* level = fixture.level.get();
    // The goal asks for 3 and the board already holds one, so 3 - 1 = 2 are left.
    EXPECT_EQ(level->dropsLeft, 2);  // the one placed by the level counts as brought in
    std::srand(9);
    for (int i = 0; i < 3000; ++i) ASSERT_NE(level->generateNewCandy(false, 0, 0), Drop2);
    EXPECT_EQ(level->dropsLeft, 2);
}

TEST(LevelPieceTest, MovingStonesOnlyOnceNoDropsAreLeft) {
    TextBoardOptions options;
    options.candySource = 113;
    auto level = plainLevel(63, options);
    std::srand(4);
    int stones = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) stones += level->generateNewCandy(false, 0, 0) == 113;
    // The share of moving stones must lie between one in 14 and one in 7: more than 1428 and fewer
    // than 2857 of 20000 draws.
    EXPECT_GT(stones, draws / 14);
    EXPECT_LT(stones, draws / 7);

    options.targets[0] = {Drop1, 1};
    auto withDrops = plainLevel(63, options);
    int early = 0;
    while (withDrops->dropsLeft > 0) early += withDrops->generateNewCandy(false, 0, 0) == 113;
    // No stone may come while a drop item is still owed, even though the source is set.
    EXPECT_EQ(early, 0);

    // Any other source identifier is never given.
    options.targets[0] = {};
    options.candySource = 91;
    auto stoneSource = plainLevel(63, options);
    for (int i = 0; i < 2000; ++i) ASSERT_LE(stoneSource->generateNewCandy(false, 0, 0), 6);
}

TEST(LevelPieceTest, DecDroppedRemovesTheFirstMatchingEntry) {
    TextBoardOptions options;
    options.targets[0] = {Drop1, 2};
    options.targets[1] = {Drop2, 1};
    auto level = plainLevel(63, options);
    // The list starts as Drop1, Drop1, Drop2. Removing Drop2 takes out the matching entry, not
    // simply the first one.
    level->decDropped(Drop2);
    EXPECT_EQ(level->dropsLeft, 2);
    ASSERT_EQ(level->dropIds.count(), 2);
    EXPECT_EQ(level->dropIds[0], Drop1);
    EXPECT_EQ(level->dropIds[1], Drop1);
    level->decDropped(Drop2);  // not in the list: only the count drops
    EXPECT_EQ(level->dropsLeft, 1);
    EXPECT_EQ(level->dropIds.count(), 2);
}

// ---- goal and end tests ----

TEST(LevelGoalTest, SuccessOnceEveryGoalIsDone) {
    TextBoardOptions options;
    options.targets[0] = {1, 4};
    options.targets[1] = {129, 2};
    auto level = plainLevel(63, options);
    EXPECT_FALSE(level->isSuccess());
    level->remainingTargets[0].count = 0;
    EXPECT_FALSE(level->isSuccess());
    // A goal overshot to below zero counts as done, just like one at exactly zero.
    level->remainingTargets[1].count = -1;
    EXPECT_TRUE(level->isSuccess());
    // Reset brings the original counts back, so the level is unfinished again.
    level->reset();
    EXPECT_FALSE(level->isSuccess());
    level->setAllTargetDone();
    EXPECT_TRUE(level->isSuccess());
    EXPECT_EQ(level->remainingTargets[1].count, 0);
}

TEST(LevelGoalTest, EndedWhenNoMovesAreShownOrByAnEvent) {
    TextBoardOptions options;
    options.moveCount = 2;
    auto level = plainLevel(63, options);
    EXPECT_FALSE(level->isEnded());
    level->movesLeft = 0;
    EXPECT_TRUE(level->isEnded());
    // Moves are restored first, so that the ended flag alone is what ends the level here.
    level->movesLeft = 2;
    level->ended = true;
    EXPECT_TRUE(level->isEnded());
    level->ended = false;

    // With a goal bar, its shown moves decide.
    engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
    // The bar starts from the level's 2 moves. The first notification leaves 1 and play goes on;
    // the second leaves 0 and ends the level.
    EXPECT_EQ(bar->moves, 2);
    bar->notifyMovesStateChanged();
    EXPECT_FALSE(level->isEnded());
    bar->notifyMovesStateChanged();
    EXPECT_TRUE(level->isEnded());
    bar->notifyMovesStateChanged();
    EXPECT_EQ(bar->moves, 0);
    // A third move takes the level's own counter to 2 - 3 = -1, while the shown number stops at 0.
    EXPECT_EQ(level->movesLeft, -1);
}

}  // namespace
