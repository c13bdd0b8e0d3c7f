// The level map: where its levels stand, the four segments renumbered as it
// scrolls, the content that ends at the current group of 15, the mark and
// its slide after an unlock, taps on open and locked levels, the HUD's hooks,
// the daily button, the rating prompt and the navigation dialog.
#include "game/ui/LevelSelectScene.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppTestSupport.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/DailyBonusDialog.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/MapDialog.h"
#include "game/ui/MapDialogHooks.h"
#include "game/ui/MyStarsDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/SettingDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace game_test {
namespace {

// Takes the current local date, clears the time of day and lets mktime turn the result into
// seconds since the epoch, then steps back by whole days of 86400 seconds. A negative argument
// steps forward, so -1 gives the coming midnight.
long localMidnight(long daysAgo) {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    return static_cast<long>(mktime(&local)) - daysAgo * 86400;
}

// A map over a catalogue of `levels` levels with `topLevel` unlocked, the
// daily bonus already claimed today unless `dailyDue`, opened the way the
// game opens it after a play (no dialog over it).
class MapStage {
public:
    // The progress is written once the AppStage exists and before open() runs, so that the
    // start-up and the map find it in place. A last reward time of today's midnight is what makes
    // the bonus count as claimed.
    MapStage(int levels, int topLevel, bool dailyDue = false) {
        AppStageOptions options;
        options.catalogue = plainCatalogue(levels);
        stage = std::make_unique<AppStage>(options);
        GameData* data = GameData::getInstance();
        data->setTopLevel(topLevel);
        if (!dailyDue) data->setLastDailyRewardTime(localMidnight(0));
    }

    // The start-up, then the map as a play's "back to the map" opens it.
    LevelSelectScene* open(bool countHooks = true) {
        // The start-up wires the real dialogs into the hooks, so the counters have to go in after
        // it; set earlier, they would be overwritten. They must also be in place before the scene
        // is replaced, since the map calls some hooks by itself on opening.
        AppDelegate().prepare();
        if (countHooks) countTheHooks();
        engine::Director::getInstance().replaceScene(LevelSelectScene::createScene());
        // Null when the map did not appear in time, so each test checks the result before using
        // it.
        return stage->waitForMap() ? stage->map() : nullptr;
    }
    // Every hook counts its calls instead of opening what the start-up
    // wired in.
    void countTheHooks() {
        // The address of a hook serves as its key in calls, so one lambda body does for all six,
        // and count() takes the same address. The pointer is captured by value because the loop
        // variable moves on to the next hook.
        for (auto* hook :
             {&MapDialogHooks::showSettingDialog, &MapDialogHooks::showGetCoinDialog,
              &MapDialogHooks::showDailyBonusDialog, &MapDialogHooks::showRateDialog,
              &MapDialogHooks::showBoosterBagDialog, &MapDialogHooks::showMyStarsDialog}) {
            *hook = [this, hook](LevelSelectScene&) { ++calls[hook]; };
        }
        MapDialogHooks::showPopWindow = [this] { ++popWindows; };
        MapDialogHooks::exitRequest = [this] { ++exits; };
    }
    // The counting hooks hold this stage: none may outlive it.
    ~MapStage() { MapDialogHooks::resetToDefaults(); }
    // The map's index operator creates a missing entry as 0, so a hook that was never called reads
    // as 0 and needs no entry beforehand.
    int count(MapDialogHooks::Opener* hook) { return calls[hook]; }

    // Members are destroyed after the destructor's body, so the default hooks are back before the
    // app stage and the counters go away.
    std::unique_ptr<AppStage> stage;
    std::map<MapDialogHooks::Opener*, int> calls;
    int popWindows = 0;
    int exits = 0;
};

// The content offset goes negative as the map scrolls up, so its negation is the height on the
// road at the lower edge of the view. An offset of -500 gives 500, and with the view's height of
// 800 the levels between 500 and 1300 are in view.
float bottomOfView(const LevelSelectScene* map) {
    return -map->scrollView->getContentOffset().y;
}

// A label that is missing or of another type gives an empty text, so the comparison in the test
// fails with a message instead of reading through a null pointer.
std::string labelOf(const LevelButton* button) {
    auto* text = dynamic_cast<const engine::TextBMFont*>(button->label);
    return text ? text->getString() : "";
}

TEST(LevelSelectSceneTest, LevelsOfOneCycleAndTheNextStandOneCycleApart) {
    MapStage stage(200, 200);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    const int cycle = map->cycleLevelCount;
    // The levels picked below depend on a cycle of 40: they include its first and last level, so 1
    // is compared with 41 and 40 with 80. Another cycle length stops the test here.
    ASSERT_EQ(cycle, 40);
    for (int level : {1, 7, 10, 11, 39, 40}) {
        float x1 = 0, x2 = 0;
        const float y1 = map->getOffsetForLevel(level, nullptr, &x1);
        const float y2 = map->getOffsetForLevel(level + cycle, nullptr, &x2);
        EXPECT_FLOAT_EQ(y2 - y1, map->cycleHeight) << "level " << level;
        EXPECT_FLOAT_EQ(x2, x1) << "level " << level;
    }
    // The road climbs from level to level, across the seam between cycles
    // too (the last level of a cycle, then the first of the next).
    for (int level = 1; level < 120; ++level)
        EXPECT_LT(map->getOffsetForLevel(level), map->getOffsetForLevel(level + 1)) << level;
    // The step from level 40 to 41 has to go upward but stay under twice the step from 1 to 2, so
    // two cycles neither overlap nor leave a wide gap where they join.
    const float seam = map->getOffsetForLevel(cycle + 1) - map->getOffsetForLevel(cycle);
    EXPECT_GT(seam, 0);
    EXPECT_LT(seam, 2 * (map->getOffsetForLevel(2) - map->getOffsetForLevel(1)));
    EXPECT_GT(map->getOffsetForLevel(1), map->startHeight) << "above the start picture";
}

// Groups hold 15 levels, so top level 16 lies in the second one, levels 16 to 30. The content
// therefore has to end at level 30 although the catalogue goes on to 1000, with the lock sign
// between that level and the upper edge.
TEST(LevelSelectSceneTest, WithAThousandLevelsTheContentEndsAtTheGroupOfTheTopLevel) {
    MapStage stage(1000, 16);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->contentEndLevel(), 30);
    const float end = map->getOffsetForLevel(30);
    const float height = map->scrollView->getInnerContainerSize().height;
    EXPECT_NEAR(height, std::trunc(end) + LevelSelectScene::kContentAboveEnd, 1);
    ASSERT_NE(map->lockSign, nullptr);
    EXPECT_TRUE(map->lockSign->isVisible());
    EXPECT_GT(map->lockSign->getPositionY(), end);
    EXPECT_LT(map->lockSign->getPositionY(), height);
    // Scrolled as far up as it goes: level 31 is past the end of the content.
    map->scrollView->jumpToTop();
    stage.stage->seconds(0.1f);
    // The view is 800 high, so this is its upper edge at the furthest scroll, and it must still
    // lie below level 40.
    EXPECT_LT(bottomOfView(map) + 800, map->getOffsetForLevel(40));
}

TEST(LevelSelectSceneTest, ScrollingFarUpAndBackRenumbersTheSameFourSegments) {
    MapStage stage(1000, 1000);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    std::set<engine::Node*> nodes;
    // A set drops duplicates, so a size of 4 also proves that no two segments share a node. The
    // same set is built again after the whole trip: a segment thrown away and made anew would
    // change it.
    for (const auto& segment : map->segments) nodes.insert(segment->node);

    ASSERT_EQ(nodes.size(), 4u);

    // Compares the buttons with the positions the map computes for the levels, at whatever offset
    // is set at the moment. A failed ASSERT leaves only this lambda, so the walk still goes on to
    // its next stop.
    auto checkInView = [&](const char* where) {
        // Every level whose spot is in view has a button showing it.
        const float bottom = bottomOfView(map);
        int shown = 0;
        for (int level = 1; level <= 1000; ++level) {
            const float y = map->getOffsetForLevel(level);
            // Levels outside the view are passed over, since the four segments carry only part of
            // the road at a time and a far level need not have a button.
            if (y < bottom || y > bottom + 800) continue;
            LevelButton* button = map->buttonForLevel(level);
            ASSERT_NE(button, nullptr) << where << ": level " << level;
            EXPECT_TRUE(button->holder->isVisible()) << where << ": level " << level;
            EXPECT_EQ(labelOf(button), std::to_string(level)) << where;
            EXPECT_EQ(button->button->getTag(), level) << where;
            ++shown;
        }
        // The first screen is the start picture alone.
        if (bottom + 800 > map->getOffsetForLevel(1)) {
            EXPECT_GT(shown, 0) << where;
        }
        // Near the bottom there is no lower stretch of road to show, so renumbering must stop at
        // level 1 and never give a segment zero or a negative number.
        for (const auto& segment : map->segments) EXPECT_GE(segment->firstLevel, 1) << where;
    };
    // Up in steps, as a long drag would, then down again.
    const float top = map->scrollView->getInnerContainerSize().height - 800;
    // A step of 377 is shorter than the view's 800, so no stretch of road is skipped. The way down
    // uses 411 instead, which brings the segments to other offsets than the way up did.
    for (float b = 0; b <= top; b += 377) {
        map->scrollView->setContentOffset({0, -b});
        checkInView("up");
    }
    // The loop can end short of the top by part of a step, so the last position is set directly;
    // the same is done for the bottom after the way down.
    map->scrollView->setContentOffset({0, -top});
    checkInView("top");
    EXPECT_NE(map->buttonForLevel(1000), nullptr);
    for (float b = top; b >= 0; b -= 411) {
        map->scrollView->setContentOffset({0, -b});
        checkInView("down");
    }
    map->scrollView->setContentOffset({0, 0});
    checkInView("bottom");
    EXPECT_EQ(map->segments.front()->firstLevel, 1) << "level 1 stays at the bottom";
    std::set<engine::Node*> after;
    for (const auto& segment : map->segments) after.insert(segment->node);
    EXPECT_EQ(after, nodes);
    // Pulled below the start of the road, it springs back at once.
    map->scrollView->setContentOffset({0, 120});
    // No frame runs between setting the offset of 120 and reading it, so the correction to 0 has
    // to happen within the call itself.
    EXPECT_EQ(map->scrollView->getContentOffset().y, 0);
}

// Three levels with two unlocked give one button of each kind: level 1 is won with two stars,
// level 2 is open without stars, level 3 is locked, and level 4 has a button whose holder is
// hidden. The stars are stored before the map opens.
TEST(LevelSelectSceneTest, ButtonsShowHiddenLockedAndOpenLevelsWithTheirStars) {
    MapStage stage(3, 2);
    GameData::getInstance()->setLevelStar(1, 2);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    LevelButton* one = map->buttonForLevel(1);
    LevelButton* two = map->buttonForLevel(2);
    LevelButton* three = map->buttonForLevel(3);
    LevelButton* four = map->buttonForLevel(4);
    ASSERT_TRUE(one && two && three && four);
    EXPECT_TRUE(one->button->isEnabled());
    EXPECT_TRUE(one->stars[0]->isVisible());
    EXPECT_TRUE(one->stars[1]->isVisible());
    EXPECT_FALSE(one->stars[2]->isVisible());
    EXPECT_TRUE(two->button->isEnabled());
    EXPECT_FALSE(two->stars[0]->isVisible());
    EXPECT_TRUE(three->holder->isVisible());
    EXPECT_FALSE(three->button->isEnabled()) << "locked";
    EXPECT_FALSE(three->label->isVisible());
    EXPECT_FALSE(four->holder->isVisible()) << "the catalogue has no level 4";
}

TEST(LevelSelectSceneTest, ATapOnAnOpenLevelOpensItsDialogAndALockedOneDoesNothing) {
    MapStage stage(40, 5);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    // Level 6 is the first one above the top level of 5. The tap itself has to land, and the 1.5
    // seconds after it give a dialog time to appear, so finding none means that the level refused
    // the tap.
    ASSERT_TRUE(stage.stage->tapLevel(6));
    stage.stage->seconds(1.5f);
    EXPECT_EQ(stage.stage->dialog<OpenLevelDialog>(), nullptr);
    ASSERT_TRUE(stage.stage->tapLevel(4));
    OpenLevelDialog* dialog = stage.stage->waitFor<OpenLevelDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->levelNumber, 4);
    // Opening the dialog also makes the tapped level the current one in the LevelManager, which is
    // checked apart from the number the dialog holds.
    EXPECT_EQ(LevelManager::getInstance()->currentLevel->number, 4);
}

TEST(LevelSelectSceneTest, ADragScrollsTheMapAndATapAfterItStillOpensALevel) {
    MapStage stage(200, 60);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    // Starts at the low end of the road, so that there is room to scroll up for both the drag and
    // the fling.
    map->gotoLevel(1);
    const float before = bottomOfView(map);
    // The finger moves down: the map follows, showing higher levels.
    stage.stage->harness.drag({240, 600}, {240, 200}, 8);
    stage.stage->seconds(1);
    const float after = bottomOfView(map);
    // The finger travels 400, from 600 down to 200; asking for more than 300 leaves some slack
    // between the finger's way and the map's.
    EXPECT_GT(after, before + 300);
    EXPECT_EQ(stage.stage->dialog<OpenLevelDialog>(), nullptr) << "a drag is no tap";
    // A fling keeps going after the finger leaves.
    stage.stage->harness.touchBegan({240, 600});
    stage.stage->harness.touchMoved({240, 500});
    stage.stage->harness.runFrames(1);
    stage.stage->harness.touchMoved({240, 350});
    stage.stage->harness.touchEnded({240, 350});
    const float released = bottomOfView(map);
    stage.stage->seconds(1);
    EXPECT_GT(bottomOfView(map), released + 20);
    ASSERT_TRUE(stage.stage->tapLevel(20));
    OpenLevelDialog* dialog = stage.stage->waitFor<OpenLevelDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->levelNumber, 20);
}

struct MarkCase {
    const char* name;
    bool unlocked;  // the last win unlocked the top level
};

class MarkTest : public ::testing::TestWithParam<MarkCase> {};

// Goes through the start-up by hand instead of calling open(), because open() waits for the map
// and the slide could be under way by then. Only two single frames pass before the mark's starting
// place is read.
TEST_P(MarkTest, TheMarkSlidesUpOnlyAfterAnUnlock) {
    MapStage stage(40, 5);
    // The flag is static and so outlives any one map. It has to be set before the scene is
    // created, and the last check expects the map to have cleared it, so that the next map does
    // not slide again.
    LevelSelectScene::_topLevelSuccesed = GetParam().unlocked;
    AppDelegate().prepare();
    engine::Director::getInstance().replaceScene(LevelSelectScene::createScene());
    stage.stage->harness.runFrames(1);
    LevelSelectScene* map = LevelSelectScene::getInstance();
    ASSERT_NE(map, nullptr);
    float x4 = 0, x5 = 0;
    const float y4 = map->getOffsetForLevel(4, nullptr, &x4);
    const float y5 = map->getOffsetForLevel(5, nullptr, &x5);
    stage.stage->harness.runFrames(1);
    if (GetParam().unlocked) {
        EXPECT_NEAR(map->mark->getPositionY(), y4, 1) << "starts at the level just won";
        EXPECT_FALSE(map->buttonForLevel(5)->button->isEnabled()) << "opens when the mark arrives";
        // After 0.7 seconds the mark must be strictly between levels 4 and 5, at least 1 away from
        // both; a further second later it must stand on level 5, whose button is open by then.
        // After a replay only that end state is checked.
        stage.stage->seconds(0.7f);
        EXPECT_GT(map->mark->getPositionY(), y4 + 1);
        EXPECT_LT(map->mark->getPositionY(), y5 - 1);
    }
    stage.stage->seconds(1.0f);
    EXPECT_NEAR(map->mark->getPositionX(), x5, 0.5f);
    EXPECT_NEAR(map->mark->getPositionY(), y5, 0.5f);
    EXPECT_TRUE(map->buttonForLevel(5)->button->isEnabled());
    EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed);
}

INSTANTIATE_TEST_SUITE_P(LevelSelectScene, MarkTest,
                         ::testing::Values(MarkCase{"AfterAnUnlock", true},
                                           MarkCase{"AfterAReplay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The start-up wires the HUD to the real dialogs, each opened on the map.
TEST(LevelSelectSceneTest, EachHudButtonOpensItsDialogOnTheMap) {
    // Passing false keeps the hooks as the start-up wired them, so the taps open real dialogs
    // instead of raising counters.
    MapStage stage(40, 3);
    LevelSelectScene* map = stage.open(false);
    ASSERT_NE(map, nullptr);
    const struct {
        const char* what;
        engine::Button* button;
        std::function<Popup*()> open;
    } buttons[] = {
        {"settings", map->settingButton, [&] { return stage.stage->dialog<SettingDialog>(); }},
        {"coin shop", map->plusButton, [&] { return stage.stage->dialog<GetCoinDialog>(); }},
        {"daily bonus", map->dailyButton, [&] { return stage.stage->dialog<DailyBonusDialog>(); }},
        {"booster bag", map->bagButton, [&] { return stage.stage->dialog<BootserBagDlg>(); }},
        {"star overview", map->giftBoxButton, [&] { return stage.stage->dialog<MyStarsDialog>(); }},
    };
    // The dialog is looked up only after the tap, which is why the table holds functions and not
    // pointers. Each one is taken off the map before the next round, so that it cannot stand in
    // the way of the next button.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.what);
        ASSERT_NE(b.button, nullptr);
        stage.stage->tap(b.button);
        stage.stage->seconds(1);
        Popup* dialog = b.open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParent(), map);
        dialog->removeFromParent();
        stage.stage->seconds(0.1f);
    }
}

// Compares each count with its value just before the tap, so a call the map made by itself on
// opening would not be taken for one made by the button.
TEST(LevelSelectSceneTest, EachHudButtonCallsItsOneHook) {
    MapStage stage(40, 3);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    const struct {
        engine::Button* button;
        MapDialogHooks::Opener* hook;
    } buttons[] = {
        {map->settingButton, &MapDialogHooks::showSettingDialog},
        {map->plusButton, &MapDialogHooks::showGetCoinDialog},
        {map->dailyButton, &MapDialogHooks::showDailyBonusDialog},
        {map->bagButton, &MapDialogHooks::showBoosterBagDialog},
        {map->giftBoxButton, &MapDialogHooks::showMyStarsDialog},
    };
    for (const auto& b : buttons) {
        ASSERT_NE(b.button, nullptr);
        const int before = stage.count(b.hook);
        stage.stage->tap(b.button);
        EXPECT_EQ(stage.count(b.hook), before + 1);
    }
    // The Back key goes to exitRequest, which countTheHooks() replaced as well, so the request
    // only raises a counter here.
    stage.stage->key(engine::KeyCode::Back);
    EXPECT_EQ(stage.exits, 1);
}

TEST(LevelSelectSceneTest, TheDefaultHooksLogOneLineEach) {
    MapStage stage(40, 3);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    // The counters from open() are swapped for the default hooks once the map stands, and the log
    // capture starts after that. It therefore holds only what the two taps wrote: two lines saying
    // the dialog is not wired in, one of them naming the settings dialog.
    MapDialogHooks::resetToDefaults();
    engine::LogCapture log;
    stage.stage->tap(map->settingButton);
    stage.stage->tap(map->plusButton);
    EXPECT_EQ(log.count("not wired in yet"), 2u);
    EXPECT_EQ(log.count("settings dialog"), 1u);
}

struct EntryCase {
    const char* name;
    int topLevel;
    bool dailyDue;
    // The calls expected within half a second of the map's opening, without any tap.
    int rateDialogs, popWindows, dailyDialogs;
};

class EntryPromptTest : public ::testing::TestWithParam<EntryCase> {};

// Opens the map with the counting hooks and touches nothing, so each count comes from the map's
// own choice of what to show on entry.
TEST_P(EntryPromptTest, TheDailyBonusOrTheRatingPromptComesByItself) {
    const EntryCase& c = GetParam();
    MapStage stage(100, c.topLevel, c.dailyDue);
    ASSERT_NE(stage.open(), nullptr);
    stage.stage->seconds(0.5f);
    EXPECT_EQ(stage.count(&MapDialogHooks::showDailyBonusDialog), c.dailyDialogs);
    EXPECT_EQ(stage.count(&MapDialogHooks::showRateDialog), c.rateDialogs);
    EXPECT_EQ(stage.popWindows, c.popWindows);
    GameData* data = GameData::getInstance();
    // A prompt has to leave its trace in the progress: with top level 11 the stored level becomes
    // 11 and the day value reads 0. The cases without a prompt skip this check.
    if (c.rateDialogs) {
        EXPECT_EQ(data->getLastRateLevelId(), c.topLevel);
        EXPECT_EQ(data->getLastRateAbsDays(), 0);
    }
}

// The last three numbers stand for the rating, the pop window and the daily bonus. Levels 10 and
// 11 lie on either side of the rating's limit. A due bonus at level 11 holds back the rating,
// while at level 5 even a due bonus brings up nothing.
INSTANTIATE_TEST_SUITE_P(LevelSelectScene, EntryPromptTest,
                         ::testing::Values(EntryCase{"RatingFromLevelEleven", 11, false, 1, 0, 0},
                                           EntryCase{"NoRatingAtLevelTen", 10, false, 0, 1, 0},
                                           EntryCase{"NothingAtLevelFive", 5, false, 0, 0, 0},
                                           EntryCase{"TheDailyBonusComesFirst", 11, true, 0, 0, 1},
                                           EntryCase{"NoDailyBonusBelowLevelSix", 5, true, 0, 0,
                                                     0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSelectSceneTest, TheRatingPromptWaitsAWeekOrFiftyLevels) {
    MapStage stage(100, 30);
    GameData* data = GameData::getInstance();
    // Level 30 is high enough for the rating, so only this record of a prompt made just now at the
    // same level can hold it back. The pop window is then called instead, as it is at level 10.
    data->setRateAbsDays();  // just prompted
    data->setRateLevelId(30);
    data->flush();
    ASSERT_NE(stage.open(), nullptr);
    stage.stage->seconds(0.5f);
    EXPECT_EQ(stage.count(&MapDialogHooks::showRateDialog), 0);
    EXPECT_EQ(stage.popWindows, 1);
}

TEST(LevelSelectSceneTest, TheDailyButtonCountsDownToMidnightThenShowsClaim) {
    MapStage stage(40, 3);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    stage.stage->harness.runFrames(1);
    // Midnight of day -1 is the coming one, so left is the number of seconds until then. The
    // format splits it into hours, minutes and seconds: 3725 would read 01:02:05.
    const long left = localMidnight(-1) - static_cast<long>(time(nullptr));
    char want[2][64];
    for (int k = 0; k < 2; ++k)
        std::snprintf(want[k], sizeof want[k], "%02ld:%02ld:%02ld", (left - k) / 3600,
                      (left - k) / 60 % 60, (left - k) % 60);
    const std::string shown = dynamic_cast<engine::TextBMFont*>(map->dailyTimeLabel)->getString();
    EXPECT_TRUE(shown == want[0] || shown == want[1]) << shown << " for " << want[0];
    ASSERT_NE(map->dailyTimeline, nullptr);
    EXPECT_FALSE(map->dailyTimeline->isPlaying());

    // A day later the bonus is due.
    map->lastDailyRewardTime = localMidnight(1);
    stage.stage->harness.runFrames(1);
    EXPECT_EQ(dynamic_cast<engine::TextBMFont*>(map->dailyTimeLabel)->getString(), "Claim");
    EXPECT_TRUE(map->dailyTimeline->isPlaying());
    EXPECT_EQ(map->dailyTimeline->getPlayingAnimation(), "showEffect");
}

// A fifth of 103 is 20 in whole numbers, so the label shows 20 after the first step and 60 after
// the third. Five times 20 would end at 100, so the last step has to show the true total of 103.
TEST(LevelSelectSceneTest, TheCoinLabelCountsUpInFiveSteps) {
    MapStage stage(40, 3);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    auto* label = dynamic_cast<engine::TextBMFont*>(map->coinLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");
    GameData::getInstance()->setTotalGold(103);
    map->updateCoin(true);
    stage.stage->harness.runFrames(1);
    EXPECT_EQ(label->getString(), "20");
    stage.stage->seconds(0.25f);
    EXPECT_EQ(label->getString(), "60");
    stage.stage->seconds(0.3f);
    EXPECT_EQ(label->getString(), "103");
}

// Forty levels make three groups: 1 to 15, 16 to 30 and the shorter 31 to 40. Top level 16 is the
// first of the second group, so that group is open and the third is not.
TEST(LevelSelectSceneTest, TheNavigationDialogJumpsToAnOpenGroup) {
    MapStage stage(40, 16);
    GameData::getInstance()->setLevelStar(1, 3);
    GameData::getInstance()->setLevelStar(15, 2);
    GameData::getInstance()->setLevelStar(16, 1);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    stage.stage->tap(map->mapButton);
    MapDialog* nav = stage.stage->waitFor<MapDialog>();
    ASSERT_NE(nav, nullptr);
    EXPECT_FLOAT_EQ(nav->getPositionX(), 0) << "slid in from the right";
    ASSERT_EQ(nav->groupButtons.size(), 3u);
    auto starsOf = [&](int group) {
        return dynamic_cast<engine::TextBMFont*>(nav->starLabels[group])->getString();
    };
    // Three stars a level give 15 * 3 = 45 for a full group and 10 * 3 = 30 for the last one.
    // Levels 1 and 15 add up to 3 + 2 = 5 in the first group, and level 16 puts its 1 in the
    // second.
    EXPECT_EQ(starsOf(0), "5 / 45");
    EXPECT_EQ(starsOf(1), "1 / 45");
    EXPECT_EQ(starsOf(2), "0 / 30");
    EXPECT_TRUE(nav->groupButtons[1]->isEnabled());
    EXPECT_FALSE(nav->groupButtons[2]->isEnabled()) << "level 31 is not reached";

    // The map opens around its top level, which is 16 as well, so it is first sent back to level
    // 1. Finding level 16 in view at the end then shows that the group button moved the map.
    map->gotoLevel(1);
    stage.stage->tap(nav->groupButtons[1]);
    stage.stage->seconds(0.5f);
    EXPECT_EQ(stage.stage->dialog<MapDialog>(), nullptr);
    EXPECT_EQ(LevelManager::getInstance()->currentLevel->number, 16);
    const float y = map->getOffsetForLevel(16);
    EXPECT_GE(y, bottomOfView(map));
    EXPECT_LE(y, bottomOfView(map) + 800);
}

struct MissingCase {
    const char* name;
    const char* file;  // written over with text that is no layout
};

class MissingLayoutTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingLayoutTest, LogsAndTheMapStillScrollsAndOpensLevels) {
    MapStage stage(60, 30);
    const char* file = GetParam().file;
    // The file is spoiled after the stage has been made, since the stage does the writing, and
    // before open(), so that the map meets the bad text when it loads its layouts.
    stage.stage->writeAsset(file, "not a layout");
    engine::LogCapture log;
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(log.contains(file));
    // The prefix picks out the map's own messages from those of other code that may name the file
    // too. One line at most is allowed, even for the level button, whose layout serves many
    // buttons.
    EXPECT_LE(log.count("LevelSelectScene: "), 1u) << "one line of the map's own";
    ASSERT_EQ(map->segments.size(), 4u);
    map->gotoLevel(1);
    const float before = bottomOfView(map);
    stage.stage->harness.drag({240, 600}, {240, 200}, 8);
    stage.stage->seconds(1);
    // The same drag as in the scrolling test, but only 100 is asked for here: what counts is that
    // the map still moves without the layout, not how far.
    EXPECT_GT(bottomOfView(map), before + 100);
    // Level 25 lies below the top level of 30, so it is open, and it must take a tap even when the
    // level button's layout could not be read.
    ASSERT_TRUE(stage.stage->tapLevel(25));
    OpenLevelDialog* dialog = stage.stage->waitFor<OpenLevelDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->levelNumber, 25);
}

INSTANTIATE_TEST_SUITE_P(LevelSelectScene, MissingLayoutTest,
                         ::testing::Values(MissingCase{"TheMap", LevelSelectScene::kMapFile},
                                           MissingCase{"TheLevelButton", "dialog/LevelButton.csb"},
                                           MissingCase{"TheHud", LevelSelectScene::kHudFile}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_test
