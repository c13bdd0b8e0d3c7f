#include "game/hud/TargetBar.h"

#include "engine/base/RefPtr.h"
#include "game/board/TextBoard.h"
#include "game/level/Level.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TargetBarTest, GoalsTakeTheirPiecesByTheAcceptanceRule) {
    struct Case {
        int goal, piece;
        bool takes;
    };
    const Case cases[] = {
        {NormalRed, NormalRed, true},
        {NormalRed, HLineRed, true},
        {HLineRed, NormalRed, true},
        {BombBlue, AddFiveBlue, true},
        {NormalRed, NormalBlue, false},
        {NormalRed, FlyRed, false},
        {TargetBear, Bear3, true},
        {MagicPotFly, MagicPot, true},
        {TargetLine, VLineOrange, true},
        {TargetBomb, BombGreen, true},
        {TargetBomb, HLineGreen, false},
        {TargetRainbow, Rainbow, true},
        {Stone2, Stone5, true},
        {HardStone1, HardStone4, true},
        {MoveStone3, MoveStone1, true},
        {Stone1, HardStone1, false},
        {TargetCake, CakeLeftTop2, false},
        {Jelly1, Jelly1, true},
        {Jelly1, Jelly2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetBar::goalAccepts(c.goal, c.piece), c.takes) << c.goal << " " << c.piece;
}

TEST(TargetBarTest, TheFirstSlotWithCountsLeftTakesThePieceAndArrivalsStopAtZero) {
    TextBoardOptions options;
    options.targets[0] = {NormalRed, 1};
    options.targets[1] = {TargetLine, 2};
    const std::unique_ptr<Level> level = TextBoard::buildLevel("R G\n", options);
    engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
    EXPECT_EQ(bar->acceptingSlot(HLineRed), 0);
    bar->notifyTargetStateChanged(0);
    EXPECT_EQ(bar->targetCounts[0], 0);
    EXPECT_EQ(bar->acceptingSlot(HLineRed), 1);  // the red goal is done
    bar->notifyTargetStateChanged(0);
    EXPECT_EQ(bar->targetCounts[0], 0);
    EXPECT_EQ(bar->acceptingSlot(NormalBlue), -1);
    // Slots sit 70 apart around the box's offset.
    EXPECT_EQ(bar->slotTarget(0), engine::Vec2(276 - 35, 759));
    EXPECT_EQ(bar->slotTarget(1), engine::Vec2(276 + 35, 759));
}

TEST(TargetBarTest, StarsComeAtTheFirstThresholdThenAt85PercentOfTheOthers) {
    TextBoardOptions options;
    options.scores[0] = 1000;
    options.scores[1] = 2000;
    options.scores[2] = 4000;
    const std::unique_ptr<Level> level = TextBoard::buildLevel("R G\n", options);
    engine::RefPtr<TargetBar> bar = TargetBar::create(level.get());
    struct Step {
        int score, stars;
    };
    for (const Step& s : {Step{999, 0}, Step{1000, 1}, Step{1699, 1}, Step{1700, 2}, Step{3399, 2},
                          Step{3400, 3}, Step{0, 3}}) {
        bar->score = s.score;
        bar->updateScore();
        EXPECT_EQ(bar->starsGained, s.stars) << s.score;
        EXPECT_EQ(level->stars, s.stars);
    }
    // One addition may pass all three marks.
    engine::RefPtr<TargetBar> fresh = TargetBar::create(level.get());
    fresh->score = 5000;
    fresh->updateScore();
    EXPECT_EQ(fresh->starsGained, 3);
}

}  // namespace
