// The daily bonus dialog on a set clock: claims through its button on the
// days of a streak, one a day, each reward in the store after a restart.
#include "game/ui/DailyBonusDialog.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/progress/LocalTimeZone.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/BagCollectEffect.h"
#include "game/ui/BonusNode.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/MapLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using game_test::LocalTimeZone;

// What the store holds of the player's rewards.
struct Holdings {
    // The defaults matter little, since read() overwrites all three. The booster array is indexed
    // from 0 while booster types count from 1, so slot 0 holds type 1.
    int gold = 0;
    int boosters[kBoosterTypeCount] = {};
    int streak = 0;

    // Takes a snapshot through GameData::getInstance() at each call and keeps no pointer, so a
    // read made after a store restart shows what was loaded again and not what the old object
    // remembered.
    static Holdings read() {
        Holdings h;
        GameData* data = GameData::getInstance();
        h.gold = data->getTotalGold();
        // The upper bound is inclusive because types run from 1 to kBoosterTypeCount; the last one
        // lands in slot kBoosterTypeCount - 1.
        for (int t = 1; t <= kBoosterTypeCount; ++t)
            h.boosters[t - 1] = data->getBoosterCount(static_cast<BoosterType>(t));
        h.streak = data->sequenceDayCount;
        return h;
    }
};

class DailyBonusDialogTest : public ::testing::Test {
protected:
    // The clock, the map links and the scene flag are global, so they would leak into the next
    // test. The links hold lambdas that capture locals of a test body by reference, and those
    // locals are gone by now, so the links must be cleared before anything can call them.
    void TearDown() override {
        dialog_.reset();
        GameClock::useSystemClock();
        MapLinks::clear();
        GameState::_isLevelScene = true;
    }

    // Opens a new dialog at `now` and lets it drop in.
    DailyBonusDialog* open(int64_t now) {
        // A second open() replaces the first dialog. One that has already closed has no parent and
        // needs no removal.
        if (dialog_ && dialog_->getParent()) dialog_->removeFromParent();
        // The clock is fixed before the dialog is built, so its first look at the time already
        // sees `now`. The frames run below do not move this clock.
        GameClock::setFixedTime(now);
        dialog_ = DailyBonusDialog::showDailyBonusDialog(stage_.scene());
        EXPECT_NE(dialog_.get(), nullptr);
        // EXPECT_NE does not stop the function, so null is handed back and the caller's ASSERT
        // ends the test.
        if (!dialog_) return nullptr;
        stage_.seconds(1.5f);
        return dialog_.get();
    }
    // Needs an open dialog. A label of another type gives an empty string, which fails the
    // comparison without a crash.
    std::string timeText() const {
        auto* label = dynamic_cast<engine::TextBMFont*>(dialog_->timeLabel);
        return label ? label->getString() : "";
    }

    // Members are built in this order and destroyed in reverse, so the zone covers the whole life
    // of the stage, and the stage outlives the dialog reference.
    LocalTimeZone zone_;
    game_test::DialogStage stage_;
    engine::RefPtr<DailyBonusDialog> dialog_;
};

// The steps share one store and build on each other: each starts from the streak and claim time
// the one before left. Reordering or removing one changes what the later ones should expect.
TEST_F(DailyBonusDialogTest, AStreakClaimedThroughTheButtonOnceADay) {
    struct Step {
        const char* what;
        int64_t now;
        bool claimable;
        int day;     // the calendar day the claim pays (1..9); 0 when none
        int streak;  // stored afterwards
    };
    const auto at = [](int d, int h, int m = 0) { return LocalTimeZone::at(2026, 6, d, h, m); };
    // The last two steps show the gap rule: day 3 is claimed on 3 June, nothing on 4 June, so 5
    // June pays day 1 and stores a streak of 1, not 4.
    const Step steps[] = {
        {"a fresh install claims day 1 at once", at(1, 9), true, 1, 1},
        {"again on the same day: nothing", at(1, 23, 59), false, 0, 1},
        {"a minute after midnight: day 2", at(2, 0, 1), true, 2, 2},
        {"the clock moved back a day: nothing", at(1, 12), false, 0, 2},
        {"the next day: day 3", at(3, 8), true, 3, 3},
        {"a whole day missed: day 1 again", at(5, 10), true, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the dialog opens, so whatever opening, tapping and the second press change
        // shows up in the comparison at the end of the step.
        const Holdings before = Holdings::read();
        DailyBonusDialog* dialog = open(step.now);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->claimButton, nullptr);
        EXPECT_EQ(dialog->claimButton->isEnabled(), step.claimable);
        stage_.tap(dialog->claimButton);
        EXPECT_EQ(GameData::getInstance()->sequenceDayCount, step.streak) << "by the tap";
        // This calls the handler directly and so bypasses the button's disabled state: the handler
        // itself has to refuse. A second payment would show as a doubled reward or a streak one
        // too high after the restart.
        dialog->onCollectBtnClicked();  // a second press in the same frame
        stage_.frames(2);
        EXPECT_FALSE(dialog->claimButton->isEnabled()) << "claimed or not yet due";

        // A restart: a second store and progress over the same data folder.
        stage_.store.restart();
        const Holdings after = Holdings::read();
        EXPECT_EQ(after.streak, step.streak);
        // Starts as a copy of the earlier holdings and changes at most one entry, so the checks
        // below also prove that no other booster, nor the gold, was touched.
        Holdings expected = before;
        if (step.day > 0) {
            // Day n is entry n - 1. Kind 0 means gold; another kind k is booster type k, counted
            // in slot k - 1.
            const daily_bonus::Reward reward = daily_bonus::kRewards[step.day - 1];
            if (reward.kind == 0)
                expected.gold += reward.amount;
            else
                expected.boosters[reward.kind - 1] += reward.amount;
            EXPECT_TRUE(dialog->nodes[step.day - 1]->claimed);
            // The stored time is the start of the claim's day, not the moment of the tap: a claim
            // at 00:01 on 2 June stores 00:00. That is why 09:00 on one day and 00:01 on the next
            // can both pay.
            EXPECT_EQ(GameData::getInstance()->getLastDailyRewardTime(),
                      GameClock::startOfDay(step.now));
        }
        EXPECT_EQ(after.gold, expected.gold);
        for (int t = 0; t < kBoosterTypeCount; ++t)
            EXPECT_EQ(after.boosters[t], expected.boosters[t]) << "booster " << t + 1;
    }
}

TEST_F(DailyBonusDialogTest, AfterAClaimTheLabelCountsDownToMidnight) {
    DailyBonusDialog* dialog = open(LocalTimeZone::at(2026, 6, 1, 21, 30, 15));
    ASSERT_NE(dialog, nullptr);
    // While a claim is due the countdown stands at zero.
    EXPECT_EQ(timeText(), "00:00:00");
    // Taken while day 1 is the one pulsing, so day 2 is at rest and gives the reference for both
    // checks below.
    const float restScale = dialog->nodes[1]->getScaleX();
    stage_.seconds(0.4f);  // day 1 halfway through a pulse
    stage_.tap(dialog->claimButton);
    stage_.frames(1);
    // From 21:30:15 to midnight is 2 h 29 min 45 s. The frames run so far do not count, because
    // the clock is fixed.
    EXPECT_EQ(timeText(), "02:29:45");
    // Day 1 is back at rest; day 2 pulses to 1.1 of its own scale, no more.
    EXPECT_FLOAT_EQ(dialog->nodes[0]->getScaleX(), restScale);
    // Keeps the largest scale seen over 120 frames. A pulse that grew from its current scale each
    // time would climb past the limit; the tolerance allows for a peak falling between two frames.
    float largest = 0;
    for (int f = 0; f < 120; ++f, stage_.frames(1))
        largest = std::max(largest, dialog->nodes[1]->getScaleX());
    EXPECT_NEAR(largest, restScale * DailyBonusDialog::kPulseScale, 0.01f);
    // Reopened later that day: still taken, the countdown goes on.
    dialog = open(LocalTimeZone::at(2026, 6, 1, 23, 59, 50));
    EXPECT_FALSE(dialog->claimButton->isEnabled());
    EXPECT_EQ(timeText(), "00:00:10");
    EXPECT_TRUE(dialog->nodes[0]->claimed);
    EXPECT_FALSE(dialog->nodes[1]->claimed);
    // Left open over midnight, the claim opens by itself.
    GameClock::setFixedTime(LocalTimeZone::at(2026, 6, 2, 0, 0, 1));
    // The same dialog stays open, so a single frame has to be enough for it to notice the new day.
    stage_.frames(1);
    EXPECT_TRUE(dialog->claimButton->isEnabled());
}

TEST_F(DailyBonusDialogTest, TheNinthDayPaysAndTheCalendarStartsAgain) {
    GameData* data = GameData::getInstance();
    // Eight raises leave the streak one short of the full calendar.
    for (int i = 0; i < daily_bonus::kDayCount - 1; ++i) data->increaseSequenceDay();
    // The last claim has to lie on the day before the opening; an older one would start the streak
    // again at day 1.
    data->setLastDailyRewardTime(LocalTimeZone::at(2026, 6, 8));
    DailyBonusDialog* dialog = open(LocalTimeZone::at(2026, 6, 9, 18));
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(dialog->nodes[i]->claimed) << i;
    stage_.tap(dialog->claimButton);
    stage_.frames(1);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 500);
    // The ninth claim wraps the stored streak to 0, so the next day pays day 1 again: 500 + 50 =
    // 550 gold.
    EXPECT_EQ(GameData::getInstance()->sequenceDayCount, 0);
    // The whole calendar shows taken until the dialog closes.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(dialog->nodes[i]->claimed) << i;

    dialog = open(LocalTimeZone::at(2026, 6, 10, 7));
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(dialog->nodes[i]->claimed) << i;
    stage_.tap(dialog->claimButton);
    stage_.frames(1);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 550);
}

TEST_F(DailyBonusDialogTest, OnTheMapCoinsComeByItsCoinEffectAndBoostersFlyToItsBag) {
    engine::RefPtr<engine::Node> bag = engine::Node::create();
    bag->setPosition(400, 80);
    stage_.scene()->addChild(bag.get());
    int coinEffects = 0, bagAnimations = 0;
    std::vector<long> claimedDays;
    // These links stand in for the map. They capture the test's locals by reference, which
    // TearDown() relies on clearing.
    MapLinks::mapLayer = [this] { return static_cast<engine::Node*>(stage_.scene()); };
    MapLinks::onCoinCollect = [&coinEffects] { ++coinEffects; };
    MapLinks::bagTarget = [&bag] { return bag.get(); };
    MapLinks::playBagCollectAnim = [&bagAnimations] { ++bagAnimations; };
    MapLinks::onDailyBonusClaimed = [&claimedDays](long day) { claimedDays.push_back(day); };

    // Day 1, coins: the map's coin effect 0.4 s later.
    DailyBonusDialog* dialog = open(LocalTimeZone::at(2026, 6, 1, 10));
    stage_.tap(dialog->claimButton);
    // The two waits bracket the delay: nothing at 0.3 s, the effect by 0.5 s.
    stage_.seconds(0.3f);
    EXPECT_EQ(coinEffects, 0);
    stage_.seconds(0.2f);
    EXPECT_EQ(coinEffects, 1);
    EXPECT_EQ(claimedDays, std::vector<long>{static_cast<long>(LocalTimeZone::at(2026, 6, 1))});

    // Day 2, a hammer: its icon flies from the day to the bag over the dialog.
    dialog = open(LocalTimeZone::at(2026, 6, 2, 10));
    stage_.tap(dialog->claimButton);
    // The flight is a child of the dialog, so it is searched for there, straight after the tap and
    // before it can land.
    BagCollectEffect* flight = nullptr;
    for (engine::Node* child : dialog->getChildren())
        if (auto* effect = dynamic_cast<BagCollectEffect*>(child)) flight = effect;
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->getLocalZOrder(), DailyBonusDialog::kEffectZOrder);
    EXPECT_EQ(flight->iconFrameName, daily_bonus::bnSpriteNames[1]);
    EXPECT_EQ(flight->target, bag.get());
    stage_.seconds(1.5f);
    EXPECT_EQ(bagAnimations, 1);
    EXPECT_EQ(coinEffects, 1);

    // Off the map (a game scene runs) the rewards come without effects.
    GameState::_isLevelScene = false;
    dialog = open(LocalTimeZone::at(2026, 6, 3, 10));
    stage_.tap(dialog->claimButton);
    stage_.seconds(1);
    EXPECT_EQ(coinEffects, 1);
}

TEST_F(DailyBonusDialogTest, HostileStoredValuesAreReadAsDocumentedAndLeftAsTheyAre) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*damage)(engine::KeyValueStore&);
        bool claimable;
        int nextDay;              // the day that pulses
        const char* streakAfter;  // stored after opening ("-": absent)
    };
    const Case cases[] = {
        {"a streak beyond the calendar",
         [](engine::KeyValueStore& s) { s.setIntegerForKey(store_keys::kSequenceDayCount, 99); },
         true, 9, "99"},
        {"a negative streak",
         [](engine::KeyValueStore& s) { s.setIntegerForKey(store_keys::kSequenceDayCount, -4); },
         true, 1, "-4"},
        {"a claim time that is no number",
         [](engine::KeyValueStore& s) {
             s.setStringForKey(store_keys::kLastDailyRewardTime, "soon");
         },
         // Unreadable, it counts as long ago: the streak starts again.
         true, 1, "0"},
        {"a claim time in the far future",
         [](engine::KeyValueStore& s) {
             s.setIntegerForKey(store_keys::kLastDailyRewardTime, INT_MAX);
         },
         false, 1, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::KeyValueStore& store = stage_.store.shared();
        // Both keys are removed first, so each case has just its own damaged value and the other
        // key is absent.
        store.deleteValueForKey(store_keys::kSequenceDayCount);
        store.deleteValueForKey(store_keys::kLastDailyRewardTime);
        c.damage(store);
        // The damage must reach the data folder before the restart, which reads it back from
        // there.
        store.flush();
        stage_.store.restart();
        // Reads the raw text, with "-" for a missing key, so an absent streak differs from a
        // stored "0".
        const auto dumpKey = [&](const char* key) { return store.getStringForKey(key, "-"); };
        const std::string time = dumpKey(store_keys::kLastDailyRewardTime);

        DailyBonusDialog* dialog = open(LocalTimeZone::at(2026, 6, 1, 12));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->claimButton->isEnabled(), c.claimable);
        // A day at rest runs no actions. Day 1 pulses in the far-future case too, although its
        // button is shut.
        EXPECT_NE(dialog->nodes[c.nextDay - 1]->getNumberOfRunningActions(), 0u) << "pulses";
        // Opening the dialog writes nothing back clamped.
        EXPECT_EQ(dumpKey(store_keys::kSequenceDayCount), c.streakAfter);
        EXPECT_EQ(dumpKey(store_keys::kLastDailyRewardTime), time);
    }
}

}  // namespace
