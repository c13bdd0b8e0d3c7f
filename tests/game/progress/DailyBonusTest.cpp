// The daily bonus calendar as the clock and the last claim allow it, and a
// claim as the store keeps it over a restart.
#include "game/progress/DailyBonus.h"

#include "engine/platform/KeyValueStore.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/progress/LocalTimeZone.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/progress/StoreKeys.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using game_test::LocalTimeZone;

// Both moments are in seconds, and the last three fields are what evaluate must answer.
// secondsLeft runs to the local midnight after the last claim and is 0 once a claim is open.
struct RuleCase {
    const char* name;
    int64_t lastClaim;
    int64_t now;
    bool claimable;
    bool streakBroken;
    int64_t secondsLeft;
};

class DailyBonusRuleTest : public ::testing::TestWithParam<RuleCase> {
protected:
    // Keeps the test's zone in force while evaluate runs, so that it sees the same midnights as
    // the table.
    LocalTimeZone zone_;
};

TEST_P(DailyBonusRuleTest, TheCalendarDecides) {
    const RuleCase& c = GetParam();
    const daily_bonus::State state = daily_bonus::evaluate(c.now, c.lastClaim);
    EXPECT_EQ(state.claimable, c.claimable);
    EXPECT_EQ(state.streakBroken, c.streakBroken);
    EXPECT_EQ(state.secondsLeft, c.secondsLeft);
}

// Built after the zone is set: the moments are local ones.
std::vector<RuleCase> ruleCases() {
    // The table is built before any fixture exists, so it needs a zone of its own for the local
    // times.
    LocalTimeZone zone;
    const auto at = [](int y, int m, int d, int h = 0, int min = 0, int sec = 0) {
        return LocalTimeZone::at(y, m, d, h, min, sec);
    };
    // The claim falls on midnight itself, which makes the waits easy to check: with the clock back
    // at 22:00 on 31 May, 2 hours remain of that day and 24 of 1 June, hence 26 * 3600.
    const int64_t monday = at(2026, 6, 1, 0, 0, 0);
    // The two clock-change rows tell calendar days from 24-hour spans. On 30 March only 23 hours
    // and 30 seconds have passed since the claim, yet the next one is open; on 25 October 23:00 is
    // already 24 hours after midnight, yet an hour is still left.
    return {
        {"SameDayJustBeforeMidnight", monday, at(2026, 6, 1, 23, 59, 0), false, false, 60},
        {"NextDayJustAfterMidnight", monday, at(2026, 6, 2, 0, 1, 0), true, false, 0},
        {"NextDayAtMidnight", monday, at(2026, 6, 2), true, false, 0},
        {"LateOnTheNextDay", monday, at(2026, 6, 2, 23, 59, 59), true, false, 0},
        {"AWholeDayMissed", monday, at(2026, 6, 3, 9, 0, 0), true, true, 0},
        {"ClockMovedBackADay", monday, at(2026, 5, 31, 22, 0, 0), false, false, 26 * 3600},
        // The spring day has 23 hours: the claim still opens at midnight.
        {"AfterTheShortSpringDay", at(2026, 3, 29), at(2026, 3, 30, 0, 0, 30), true, false, 0},
        {"OnTheLongAutumnDay", at(2026, 10, 25), at(2026, 10, 25, 23, 0, 0), false, false, 3600},
        {"StoreHeldNothingUsable", 0, at(2026, 6, 1, 12), true, true, 0},
        {"StoreHeldTheFarFuture", INT_MAX, at(2026, 6, 1, 12), false, false,
         GameClock::startOfNextDay(INT_MAX) - at(2026, 6, 1, 12)},
    };
}

INSTANTIATE_TEST_SUITE_P(Days, DailyBonusRuleTest, ::testing::ValuesIn(ruleCases()),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                             return info.param.name;
                         });

class DailyClaimStoreTest : public ::testing::Test {
protected:
    // The fixed time is shared state and would otherwise reach the tests that follow.
    void TearDown() override { GameClock::useSystemClock(); }
    LocalTimeZone zone_;
    game_test::TempStore store_;
};

TEST_F(DailyClaimStoreTest, AClaimKeepsStreakDayAndRewardOverARestart) {
    // The clock is fixed before GameData is first asked for, because the last claim of a fresh
    // install is derived from the current day.
    GameClock::setFixedTime(LocalTimeZone::at(2026, 6, 2, 15));
    GameData* data = GameData::getInstance();
    // A fresh install: the day before today counts as the last claim.
    EXPECT_EQ(data->getLastDailyRewardTime(), LocalTimeZone::at(2026, 6, 1));
    // Read first, so the check holds whatever number of hammers a new player is given.
    const int hammers = data->getBoosterCount(BoosterType::Hammer);
    data->claimDailyBonus(LocalTimeZone::at(2026, 6, 1), 0);  // day 1: 50 coins
    data->claimDailyBonus(LocalTimeZone::at(2026, 6, 2), 1);  // day 2: a hammer

    // The instance is fetched again after the restart, so the checks read what the store kept.
    store_.restart();
    data = GameData::getInstance();
    EXPECT_EQ(data->sequenceDayCount, 2);
    EXPECT_EQ(data->getLastDailyRewardTime(), LocalTimeZone::at(2026, 6, 2));
    EXPECT_EQ(data->getTotalGold(), 50);
    EXPECT_EQ(data->getBoosterCount(BoosterType::Hammer), hammers + 1);
}

TEST_F(DailyClaimStoreTest, TheNinthDayPaysFiveHundredAndStartsTheCalendarAgain) {
    GameData* data = GameData::getInstance();
    // Steps the count from 0 to 8, the zero-based index of the ninth day, without paying the
    // rewards between; the total of 500 at the end relies on that.
    for (int i = 0; i < daily_bonus::kDayCount - 1; ++i) data->increaseSequenceDay();
    ASSERT_EQ(data->sequenceDayCount, 8);
    data->claimDailyBonus(LocalTimeZone::at(2026, 6, 2), data->sequenceDayCount);
    store_.restart();
    // The count wraps from 8 to 0 instead of reaching 9, and the wrapped value is the one stored.
    EXPECT_EQ(GameData::getInstance()->sequenceDayCount, 0);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 500);
}

}  // namespace
