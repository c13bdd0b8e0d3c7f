/*
 * Checks that the goal bar's counts, stars, moves and pictures stay in step. Most cases build a
 * level from a few numbers, put a bar on a running scene through show(), drive it with the notify
 * calls or by setting score and calling updateScore(), then read both the bar's fields and its
 * nodes. The level is shared: the bar writes stars and moves back to it, so it has to outlive the
 * bar. The later suites change the process-wide file search paths, to test a flight on a real
 * board and a bar whose assets are absent, and restore them afterwards.
 */
#include "game/hud/TargetBar.h"

#include "engine/actions/InstantActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "game/board/Board.h"
#include "game/hud/HudTestSupport.h"
#include "game/hud/TargetNode.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using game_test::BarLevel;
using game_test::barLevel;
using game_test::worldOf;

// A goal bar built from the authored layout on a running scene.
class TargetBarTest : public ::testing::Test {
protected:
    // Frames have to be in the cache before a bar is built, because the bar looks up its ring
    // picture while it is being created.
    void SetUp() override { game_test::registerHudFrames(); }

    // Assigning level_ frees the level of the previous call, so a test that calls this in a loop
    // first takes the old bar off the scene. Fields left out of `wanted` keep BarLevel's defaults:
    // 20 moves, marks at 1000, 2000 and 4000, level number 1.
    TargetBar* show(const BarLevel& wanted) {
        level_ = barLevel(wanted);
        return game_test::showBar(stage_, level_.get());
    }
    // Counts the stars actually shown, so that a test can compare them with starsGained. A null
    // entry in starDone adds nothing.
    int visibleEarnedStars(const TargetBar* bar) const {
        int n = 0;
        for (const engine::Node* star : bar->starDone) n += star && star->isVisible();
        return n;
    }

    // The level outlives the stage's scene and the bars on it.
    std::unique_ptr<Level> level_;
    // Members are destroyed in reverse order of declaration, so this has to stay below level_ for
    // the scene to go first.
    game_test::DialogStage stage_;
};

// The goal comes first and the piece second. The rows show colour goals matching across piece
// kinds (a striped red goal takes a plain red piece), line, bomb and rainbow goals matching by
// kind, stone goals matching whatever the layer, and jelly goals needing the exact identifier.
TEST(TargetBarRules, GoalsTakeTheirPiecesByTheAcceptanceRule) {
    struct Case {
        int goal, piece;
        bool takes;
    };
    const Case cases[] = {
        {NormalRed, NormalRed, true},    {NormalRed, HLineRed, true},
        {HLineRed, NormalRed, true},     {NormalRed, BombRed, true},
        {NormalRed, AddFiveRed, true},   {BombBlue, AddFiveBlue, true},
        {NormalRed, NormalBlue, false},  {NormalRed, FlyRed, false},
        {TargetBear, Bear3, true},       {MagicPotFly, MagicPot, true},
        {TargetLine, VLineOrange, true}, {TargetLine, BombOrange, false},
        {TargetBomb, BombGreen, true},   {TargetBomb, HLineGreen, false},
        {TargetRainbow, Rainbow, true},  {Stone2, Stone5, true},
        {HardStone1, HardStone4, true},  {MoveStone3, MoveStone1, true},
        {Stone1, HardStone1, false},     {TargetCake, CakeLeftTop2, false},
        {Jelly1, Jelly1, true},          {Jelly1, Jelly2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetBar::goalAccepts(c.goal, c.piece), c.takes) << c.goal << " " << c.piece;
}

// A striped red piece fits both goals here, so the lower slot index decides. Once slot 0 has
// counted down to 0 it accepts nothing more, and the same piece goes to slot 1.
TEST_F(TargetBarTest, TheEarlierSlotTakesAPieceBothAcceptAndArrivalsStopAtZero) {
    TargetBar* bar = show({{{NormalRed, 1}, {TargetLine, 2}}});
    EXPECT_EQ(bar->acceptingSlot(HLineRed), 0);
    bar->notifyTargetStateChanged(0);
    EXPECT_EQ(bar->targetCounts[0], 0);
    EXPECT_EQ(bar->acceptingSlot(HLineRed), 1);  // the red goal is done
    // The line goal is still open but does not take a plain red piece, so no slot is left for it.
    EXPECT_EQ(bar->acceptingSlot(NormalRed), -1);
    EXPECT_EQ(bar->acceptingSlot(NormalBlue), -1);
    // Another arrival for the finished slot keeps it at 0, with its tick.
    bar->notifyTargetStateChanged(0);
    EXPECT_EQ(bar->targetCounts[0], 0);
    EXPECT_TRUE(bar->targetNodes[0]->markDone->isVisible());
    EXPECT_FALSE(bar->targetNodes[0]->lblCount->isVisible());
    // Slots outside the level's goals are ignored.
    bar->notifyTargetStateChanged(2);
    // With two goals the valid slots are 0 and 1. Index 2 is just past the end and -1 is what
    // acceptingSlot returns for no match, so both must leave the counts alone.
    bar->notifyTargetIncreased(-1);
    EXPECT_EQ(bar->targetCounts[1], 2);
}

// The row of slots is centred on x = 0 with 70 between neighbours: two goals start at -70 / 2 =
// -35, three at -140 / 2 = -70.
TEST_F(TargetBarTest, GoalSlotsAreCentredOnTheirBox70Apart) {
    struct Case {
        std::vector<LevelTarget> goals;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {{{NormalRed, 5}}, {0}},
        {{{NormalRed, 5}, {Jelly1, 9}}, {-35, 35}},
        {{{NormalRed, 5}, {Jelly1, 9}, {TargetBear, 2}}, {-70, 0, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goals.size());
        BarLevel wanted;
        wanted.goals = c.goals;
        TargetBar* bar = show(wanted);
        ASSERT_NE(bar->targetNodeBox, nullptr);
        // The layout's placeholder gives the slots their scale, so it is looked up to compare with
        // below.
        const engine::Node* first = bar->targetNodeBox->getChildByName("target1");
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(bar->targetCount, static_cast<int>(c.xs.size()));
        // The three authored placeholders stay in the box but hidden, even where there are fewer
        // goals, since the slots built by the bar stand in their place.
        for (int k = 1; k <= 3; ++k)
            EXPECT_FALSE(
                bar->targetNodeBox->getChildByName("target" + std::to_string(k))->isVisible());
        for (int i = 0; i < bar->targetCount; ++i) {
            const TargetNode* node = bar->targetNodes[i];
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getParent(), bar->targetNodeBox);
            EXPECT_EQ(node->getPosition(), engine::Vec2(c.xs[i], 0));
            EXPECT_FLOAT_EQ(node->getScaleX(), first->getScaleX());
            EXPECT_EQ(node->targetId, c.goals[i].id);
            EXPECT_EQ(node->count, c.goals[i].count);
            // Collected pieces fly to where the slot is on the screen.
            EXPECT_EQ(bar->slotTarget(i), worldOf(node));
        }
        // The next round's show() frees the level this bar points to, so the bar leaves the scene
        // first.
        bar->removeFromParent();
    }
}

// With marks at 1000, 2000 and 4000 the stars come at 1000, 0.85 · 2000 = 1700 and 0.85 · 4000 =
// 3400. The steps stand one point either side of the later two, and the last one drops the score
// to 0 to show that earned stars are kept.
TEST_F(TargetBarTest, StarsComeAtTheFirstThresholdThenAt85PercentOfTheOthers) {
    TargetBar* bar = show({{{TargetBear, 1}}, 20, {1000, 2000, 4000}});
    struct Step {
        int score, stars;
    };
    for (const Step& s : {Step{999, 0}, Step{1000, 1}, Step{1699, 1}, Step{1700, 2}, Step{3399, 2},
                          Step{3400, 3}, Step{0, 3}}) {
        bar->score = s.score;
        bar->updateScore();
        EXPECT_EQ(bar->starsGained, s.stars) << s.score;
        EXPECT_EQ(level_->stars, s.stars) << s.score;
        EXPECT_EQ(visibleEarnedStars(bar), s.stars) << s.score;
        // Outside a running frame the label shows the new score straight away. Points scored
        // within a frame behave differently, as the next test shows.
        EXPECT_EQ(game_test::labelText(bar->lblScore), std::to_string(s.score));
    }
}

// Many pieces scoring in one frame: each addition awards its stars at once,
// and the label shows the frame's last score once that frame has run.
TEST_F(TargetBarTest, PointsOfOneFrameShowWhenTheFrameHasRun) {
    TargetBar* bar = show({{{TargetBear, 1}}, 20, {1000, 2000, 4000}});
    int starsAfterFirst = -1;
    std::string shownInTheFrame;
    // The points are scored from inside an action so that both additions fall within one frame.
    // The lambda refers to the test's locals, so the frame has to run before the test returns.
    bar->runAction(engine::CallFunc::create([&] {
        bar->score = 1000;
        bar->updateScore();
        starsAfterFirst = bar->starsGained;
        bar->score = 1800;
        bar->updateScore();
        shownInTheFrame = game_test::labelText(bar->lblScore);
    }));
    stage_.frames(1);
    // 1000 reaches the first mark at once. 1800 then passes 1700, the second, still in the same
    // frame.
    EXPECT_EQ(starsAfterFirst, 1);
    EXPECT_EQ(bar->starsGained, 2);
    EXPECT_NE(shownInTheFrame, "1800");  // not laid out for each addition
    EXPECT_EQ(game_test::labelText(bar->lblScore), "1800");
}

// 5000 is past 1000, 1700 and 3400 together, so a single updateScore() has to award three stars
// instead of one per call.
TEST_F(TargetBarTest, OneAdditionPastAllThreeMarksStartsThreeAnimationsInTheSameFrame) {
    TargetBar* bar = show({{{TargetBear, 1}}, 20, {1000, 2000, 4000}});
    bar->score = 5000;
    bar->updateScore();
    EXPECT_EQ(bar->starsGained, 3);
    EXPECT_EQ(level_->stars, 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(bar->starDone[s]->isVisible()) << s;
        EXPECT_EQ(bar->starDone[s]->getNumberOfRunningActions(), 1u) << s;
    }
    // 0.2 s up to full size, 0.7 s down to 0.6, 0.5 s onto the mark at 0.2.
    stage_.frames(12);
    // The stage runs 60 frames a second: 12 frames are the 0.2 s of growth, 42 the 0.7 s of
    // shrinking and 30 the 0.5 s of flight to the mark.
    EXPECT_NEAR(bar->starDone[0]->getScale(), 1.0f, 1e-4);
    stage_.frames(42);
    EXPECT_NEAR(bar->starDone[0]->getScale(), 0.6f, 1e-4);
    stage_.frames(30);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(bar->starDone[s]->getScale(), 0.2f, 1e-4);
        // Compared in world space, so the check does not depend on the two nodes having the same
        // parent.
        const engine::Vec2 star = worldOf(bar->starDone[s]), mark = worldOf(bar->starUndone[s]);
        EXPECT_NEAR(star.x, mark.x, 1e-3);
        EXPECT_NEAR(star.y, mark.y, 1e-3);
        // The burst on the mark, five times its own size, for 0.5 s.
        ASSERT_EQ(bar->starUndone[s]->getChildrenCount(), 1u);
        const engine::Node* burst = bar->starUndone[s]->getChildren().front();
        EXPECT_EQ(burst->getName(), "efx_particle_star_win");
        EXPECT_FLOAT_EQ(burst->getScale(), 5);
        const engine::Size markSize = bar->starUndone[s]->getContentSize();
        // The burst is a child of the mark, so half the mark's content size is its centre.
        EXPECT_EQ(burst->getPosition(), engine::Vec2(markSize.width / 2, markSize.height / 2));
    }
    // 30 frames make up the burst's 0.5 s, and one more leaves room for its removal. The earned
    // star itself stays.
    stage_.frames(31);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(bar->starUndone[s]->getChildrenCount(), 0u) << s;
    EXPECT_TRUE(bar->starDone[2]->isVisible());
}

// Stars are awarded as the bar is built, without any updateScore(), because a score of 0 already
// reaches a mark of 0. They are earned in order: in the last case the third mark is passed, yet
// the unreached first one keeps the count at 0.
TEST_F(TargetBarTest, ThresholdsOf0AreReachedAtOnceWithoutDividingByZero) {
    struct Case {
        int scores[3];
        int stars;
    };
    const Case cases[] = {
        {{0, 2000, 4000}, 1},
        {{0, 0, 4000}, 2},
        {{0, 0, 0}, 3},
        {{1000, 2000, 0}, 0},  // the third mark is passed, but not the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scores[2]);
        BarLevel wanted;
        wanted.goals = {{TargetBear, 1}};
        std::copy(c.scores, c.scores + 3, wanted.scores);
        TargetBar* bar = show(wanted);
        EXPECT_EQ(bar->starsGained, c.stars);
        EXPECT_EQ(level_->stars, c.stars);
        const float ring = bar->progress->getPercentage();
        EXPECT_TRUE(std::isfinite(ring));
        // Ring and marks are placed by dividing by the third threshold. When that is 0 the ring
        // stands at its end, 85, even in the case that earns no star.
        if (c.scores[2] == 0) {
            EXPECT_FLOAT_EQ(ring, 85);
            // The marks share the ring evenly, each in a place of its own.
            for (int s = 0; s < 3; ++s) {
                const engine::Vec2 at = bar->starUndone[s]->getPosition();
                EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << s;
                if (s > 0) {
                    EXPECT_NE(at, bar->starUndone[s - 1]->getPosition()) << s;
                }
            }
        }
        // Takes the bar away before its level is replaced in the next round.
        bar->removeFromParent();
    }
}

// Below the third star the ring grows evenly: 43.5 + 41.5 · score / 4000, so 1000 gives 53.875. At
// 3400, where that star is earned, it jumps from about 78.8 to 85 and stays there for higher
// scores.
TEST_F(TargetBarTest, TheRingRunsFrom43Point5To85Percent) {
    TargetBar* bar = show({{{TargetBear, 1}}, 20, {1000, 2000, 4000}});
    ASSERT_NE(bar->progress, nullptr);
    EXPECT_EQ(bar->progress->getType(), engine::ProgressType::Radial);
    EXPECT_TRUE(bar->progress->isReverseDirection());
    EXPECT_EQ(bar->progress->getMidpoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(bar->progress->getPosition(), bar->progressBar->getPosition());
    // The authored ring sprite only marks the place. It is hidden, and the progress timer is drawn
    // at the same position.
    EXPECT_FALSE(bar->progressBar->isVisible());
    struct Case {
        int score;
        float percent;
    };
    const Case cases[] = {
        {0, 43.5f}, {1000, 53.875f}, {2000, 64.25f}, {3399, 78.764625f}, {3400, 85}, {9000, 85},
    };
    for (const Case& c : cases) {
        bar->score = c.score;
        bar->updateScore();
        EXPECT_NEAR(bar->progress->getPercentage(), c.percent, 1e-4) << c.score;
    }
}

TEST_F(TargetBarTest, StarMarksSitOnAnEllipseRoundTheRingByTheirThresholds) {
    TargetBar* bar = show({{{TargetBear, 1}}, 20, {1000, 2000, 4000}});
    const engine::Vec2 centre = bar->progressBar->getPosition();
    // Angles 1000 · 3.14 / 4000 · 0.85f − 2.3027 and so on, on a circle of
    // half the ring picture.
    const engine::Vec2 offsets[3] = {
        {-3.6162f, -55.8831f}, {31.7414f, -46.1355f}, {52.2842f, 20.0589f}};
    for (int s = 0; s < 3; ++s) {
        const engine::Vec2 at = bar->starUndone[s]->getPosition() - centre;
        EXPECT_NEAR(at.x, offsets[s].x, 2e-3) << s;
        EXPECT_NEAR(at.y, offsets[s].y, 2e-3) << s;
        EXPECT_EQ(bar->starUndone[s]->getLocalZOrder(), TargetBar::kZStarMark);
        EXPECT_EQ(bar->starDone[s]->getLocalZOrder(), TargetBar::kZStarEarned);
    }
    EXPECT_EQ(bar->panel->getLocalZOrder(), TargetBar::kZPanel);
    EXPECT_EQ(bar->lblMoveCount->getLocalZOrder(), TargetBar::kZMoves);
    EXPECT_EQ(bar->lblScore->getLocalZOrder(), TargetBar::kZScore);
}

// The change comes between 99, still at 0.5, and 100, at 0.4. A fourth digit shrinks the label no
// further.
TEST_F(TargetBarTest, TheLevelNumberShrinksFromThreeDigits) {
    struct Case {
        int number;
        float scale;
    };
    for (const Case& c : {Case{1, 0.5f}, Case{99, 0.5f}, Case{100, 0.4f}, Case{1234, 0.4f}}) {
        BarLevel wanted;
        wanted.goals = {{TargetBear, 1}};
        wanted.number = c.number;
        TargetBar* bar = show(wanted);
        EXPECT_EQ(game_test::labelText(bar->lblLevel), std::to_string(c.number));
        EXPECT_FLOAT_EQ(bar->lblLevel->getScale(), c.scale) << c.number;
        bar->removeFromParent();
    }
}

// The bar and the level count separately. From 1 move, three notifications leave the bar at 0 and
// the level at -2, and the 5 added moves then give 5 and 3.
TEST_F(TargetBarTest, TheMovesShownNeverGoBelow0WhileTheLevelsCountDoes) {
    TargetBar* bar = show({{{TargetBear, 1}}, 1});
    EXPECT_EQ(game_test::labelText(bar->lblMoveCount), "1");
    for (int k = 0; k < 3; ++k) bar->notifyMovesStateChanged();
    EXPECT_EQ(bar->moves, 0);
    EXPECT_EQ(game_test::labelText(bar->lblMoveCount), "0");
    EXPECT_EQ(level_->movesLeft, -2);
    bar->addMoveCount();
    EXPECT_EQ(bar->moves, 5);
    EXPECT_EQ(game_test::labelText(bar->lblMoveCount), "5");
    EXPECT_EQ(level_->movesLeft, 3);
}

// An arrival lowers the bar's count but not the level's remaining count. That is why one increase
// afterwards makes the bar show 1 while the level stands at 2.
TEST_F(TargetBarTest, AGoalThatGrowsAgainShowsItsCountInsteadOfTheTick) {
    TargetBar* bar = show({{{Chocolate1, 1}}});
    TargetNode* slot = bar->targetNodes[0];
    EXPECT_EQ(game_test::labelText(slot->lblCount), "1");
    bar->notifyTargetStateChanged(0);
    EXPECT_TRUE(slot->markDone->isVisible());
    EXPECT_FALSE(slot->lblCount->isVisible());
    bar->notifyTargetIncreased(0);
    EXPECT_EQ(bar->targetCounts[0], 1);
    EXPECT_EQ(level_->remainingTargets[0].count, 2);
    EXPECT_TRUE(slot->lblCount->isVisible());
    EXPECT_EQ(game_test::labelText(slot->lblCount), "1");
    EXPECT_FALSE(slot->markDone->isVisible());
}

// Only plain colour goals compete, so the striped red goal with 8 left yields 0, the answer for no
// choice. The comparison uses the bar's current counts: one arrival takes yellow from 5 to 4, and
// blue with 5 wins.
TEST_F(TargetBarTest, TheColourGoalWithMostLeftIsTheFlyPiecesChoice) {
    struct Case {
        std::vector<LevelTarget> goals;
        int arrivalsAtSlot0;
        int expected;
    };
    const Case cases[] = {
        {{{NormalBlue, 5}, {NormalYellow, 5}}, 0, NormalBlue},  // a tie: the earlier slot
        {{{NormalYellow, 4}, {NormalBlue, 5}}, 0, NormalBlue},
        {{{NormalYellow, 5}, {NormalBlue, 5}}, 1, NormalBlue},  // counts as shown
        {{{NormalRed, 1}, {Jelly1, 9}}, 1, 0},                  // done goals do not count
        {{{TargetLine, 9}, {TargetBear, 3}, {HLineRed, 8}}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        BarLevel wanted;
        wanted.goals = c.goals;
        TargetBar* bar = show(wanted);
        for (int k = 0; k < c.arrivalsAtSlot0; ++k) bar->notifyTargetStateChanged(0);
        EXPECT_EQ(bar->getMaximumNormalType(), c.expected);
        bar->removeFromParent();
    }
}

// bTargetExist() and acceptingSlot() deliberately disagree on cake pieces: the first reports that
// the goal is open, the second gives no slot to fly to. A cake goal counted down to 0 no longer
// exists for either.
TEST_F(TargetBarTest, CakePiecesCountForTheCakeGoalOnlyInTheExistenceTest) {
    TargetBar* bar = show({{{TargetCake, 1}, {NormalGreen, 2}}});
    EXPECT_TRUE(bar->bTargetExist(CakeLeftTop2));
    EXPECT_TRUE(bar->bTargetExist(CakeRightTop3));
    EXPECT_FALSE(bar->bTargetExist(CakeLeftBottom1));  // 140 and 141 are not in the range
    EXPECT_EQ(bar->acceptingSlot(CakeLeftTop2), -1);
    EXPECT_TRUE(bar->bTargetExist(VLineGreen));
    EXPECT_FALSE(bar->bTargetExist(NormalRed));
    bar->notifyTargetStateChanged(0);
    EXPECT_FALSE(bar->bTargetExist(CakeLeftTop2));
}

TEST_F(TargetBarTest, TheNewestBarIsTheInstanceAndAGoneBarIsForgotten) {
    engine::RefPtr<TargetBar> first = TargetBar::create();
    EXPECT_EQ(TargetBar::getInstance(), first.get());
    engine::RefPtr<TargetBar> second = TargetBar::create();
    EXPECT_EQ(TargetBar::getInstance(), second.get());
    second.reset();
    // reset() gives up the test's own reference, and draining the pool releases the one left from
    // create().
    engine::AutoreleasePool::current().drain();
    // The first bar is still alive here, but losing the newest one does not bring it back as the
    // instance.
    EXPECT_EQ(TargetBar::_instance, nullptr);
    // Asked for with none, a blank bar stands in until a real one comes.
    TargetBar* blank = TargetBar::getInstance();
    ASSERT_NE(blank, nullptr);
    // A blank bar has no level, so queries must answer without one and added moves go to the bar's
    // own count alone.
    EXPECT_EQ(blank->level, nullptr);
    EXPECT_FALSE(blank->bTargetExist(NormalRed));
    EXPECT_EQ(blank->getMaximumNormalType(), 0);
    blank->addMoveCount();
    EXPECT_EQ(blank->moves, 5);
    EXPECT_EQ(TargetBar::getInstance(), blank);
    engine::RefPtr<TargetBar> real = TargetBar::create();
    EXPECT_EQ(TargetBar::getInstance(), real.get());
}

// Tests that change where files are looked for put it back afterwards.
class KeepsSearchPaths : public ::testing::Test {
protected:
    void SetUp() override { paths_ = engine::Files::shared().searchPaths(); }
    // The search paths belong to the whole process. Google Test runs TearDown even after a failed
    // ASSERT in the test body, so later tests find them as they were.
    void TearDown() override { engine::Files::shared().setSearchPaths(paths_); }

private:
    std::vector<std::string> paths_;
};

// A collected piece flies to its slot wherever the bar stands on the screen.
class GoalFlightTest : public KeepsSearchPaths {};

// Plays a real match with the bar moved and scaled, then compares the last position of a flying
// piece in the air with the slot it was meant for.
TEST_F(GoalFlightTest, ACollectedPieceLandsOnItsSlot) {
    // The layouts and frames have to be reachable before PlayFixture builds its bar, or there
    // would be no slot nodes to fly to.
    engine::Files::shared().addSearchPath(game_test::authoredFilesFolder());
    game_test::registerHudFrames();
    TextBoardOptions options;
    options.targets[0] = {NormalBlue, 9};
    options.targets[1] = {NormalRed, 5};
    game_test::PlayFixture play("B Y G P\nR R G R\nY G B Y\n", options);
    ASSERT_TRUE(play.ready);
    TargetBar* bar = play.bar.get();
    ASSERT_NE(bar->targetNodeBox, nullptr);
    // Lower and smaller than the design has it, as a wrapper of the game scene may put it.
    engine::Node* holder = engine::Node::create();
    holder->setPosition(0, -300);
    holder->setScale(0.8f);
    play.board()->getParent()->getParent()->addChild(holder);
    holder->addChild(bar);
    // Asked for after the bar has been moved, so the answer has to include the holder's offset and
    // scale.
    const engine::Vec2 slot = bar->slotTarget(1);
    EXPECT_EQ(slot, worldOf(bar->targetNodes[1]));

    play.swap(1, 2, Right);  // R R R in row 1
    engine::Node* sky = play.board()->flyLayer;
    // Flying pieces are children of the fly layer, so the world position is converted to that
    // layer's space. They land 30 units below the slot's anchor.
    const engine::Vec2 landing = sky->convertToNodeSpace(slot) - engine::Vec2(0, 30);
    engine::Vec2 last;
    bool flew = false;
    // Stops at the first arrival, or after 120 frames if none comes. Positions are noted before
    // each frame runs, so `last` keeps the final place in the air even though the piece is gone
    // once it has landed.
    for (int frame = 0; frame < 120 && bar->targetCounts[1] == 5; ++frame) {
        for (engine::Node* child : sky->getChildren()) {
            const auto* piece = dynamic_cast<const CandySprite*>(child);
            if (!piece || piece->goalSlot != 1) continue;
            last = piece->getPosition();
            flew = true;
        }
        play.frames(1);
    }
    ASSERT_TRUE(flew);
    // Three matched reds take the goal from 5 to 2 within a single frame, as the loop ends on the
    // first change.
    EXPECT_EQ(bar->targetCounts[1], 2) << "all three landed together";
    // The last frame in the air is 1/30 of the way short.
    EXPECT_LT(last.distance(landing), 20) << last.x << ", " << last.y;
    play.bar->removeFromParent();
}

// Without its layout or its pictures the bar still counts: one log line says
// what was wrong.
class TargetBarAssetsTest : public KeepsSearchPaths {
protected:
    void SetUp() override {
        // The base class has to save the paths before they are emptied, or TearDown would restore
        // an empty list.
        KeepsSearchPaths::SetUp();
        engine::Files::shared().setSearchPaths({});
    }

    game_test::TempAssets assets_;
};

TEST_F(TargetBarAssetsTest, AMissingOrBrokenLayoutCostsOneLineAndTheNumbersStay) {
    struct Case {
        const char* name;
        const char* layout;  // null: no file
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "'dialog/TargetBar.csb' not found"},
        {"not JSON", "{\"format\": ", "dialog/TargetBar.csb"},
        {"without its parts",
         "{\"format\": \"sweetfall-layout\", \"root\": {\"children\": [{\"name\": \"panel\"}]}}",
         "'dialog/TargetBar.csb' lacks lbl_moveCount progressBar lbl_score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A layout written in one round is still there in the next, so the case without a file has
        // to come first.
        if (c.layout) assets_.write(TargetBar::kLayoutFile, c.layout);
        const std::unique_ptr<Level> level =
            barLevel({{{NormalRed, 2}, {Jelly1, 4}}, 3, {100, 200, 400}});
        engine::LogCapture log;
        engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
        EXPECT_EQ(log.count("TargetBar.csb"), 1u) << log.lines().size();
        EXPECT_TRUE(log.contains(c.says)) << (log.lines().empty() ? "" : log.lines().front());
        // Without a usable layout there is no ring, and everything below has to work from the
        // bar's numbers alone.
        EXPECT_EQ(bar->progress, nullptr);
        bar->notifyMovesStateChanged();
        EXPECT_EQ(bar->moves, 2);
        EXPECT_EQ(level->movesLeft, 2);
        bar->score = 400;
        bar->updateScore();
        // The marks are 100, 0.85 · 200 = 170 and 0.85 · 400 = 340, so 400 earns all three stars.
        EXPECT_EQ(bar->starsGained, 3);
        EXPECT_EQ(bar->acceptingSlot(HLineRed), 0);
        bar->notifyTargetStateChanged(0);
        EXPECT_EQ(bar->targetCounts[0], 1);
        // With no slot on the screen, pieces fly to the box's usual place.
        EXPECT_EQ(bar->slotTarget(1), engine::Vec2(276 + 35, 759));
    }
}

TEST_F(TargetBarAssetsTest, AMissingRingPictureCostsOneLine) {
    engine::Files::shared().setSearchPaths({game_test::authoredFilesFolder()});
    // Every frame but the ring's.
    game_test::registerHudFrames();
    // Registering all the frames and then removing one leaves the ring's picture as the sole thing
    // missing.
    engine::SpriteFrameCache::shared().removeSpriteFrameByName(TargetBar::kRingPicture);
    const std::unique_ptr<Level> level = barLevel({{{NormalRed, 2}}});
    engine::LogCapture log;
    engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
    EXPECT_EQ(log.count(TargetBar::kRingPicture), 1u);
    ASSERT_NE(bar->progress, nullptr);
    bar->score = 1500;
    bar->updateScore();
    EXPECT_EQ(bar->starsGained, 1);
    // Still one line after the score has changed, so updating the ring does not report the picture
    // again.
    EXPECT_EQ(log.count(TargetBar::kRingPicture), 1u);
}

}  // namespace
