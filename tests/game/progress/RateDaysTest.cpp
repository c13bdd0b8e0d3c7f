// The rating prompt's days since it was last shown, on a set clock.
#include "engine/platform/KeyValueStore.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/progress/StoreKeys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class RateDaysTest : public ::testing::Test {
protected:
    void TearDown() override { GameClock::useSystemClock(); }
    game_test::TempStore store_;
};

TEST_F(RateDaysTest, WholeDaysSinceThePromptOnTheGameClock) {
    constexpr int64_t kShown = 1780000000;  // a moment in 2026
    struct Case {
        const char* what;
        int64_t later;
        int days;
    };
    const Case cases[] = {
        {"the same moment", 0, 0},
        {"36 hours on", 36 * 3600, 1},
        {"two weeks on", 14 * 86400, 14},
        // The clock moved back: no prompt is due until it has caught up.
        {"a day and a half back", -36 * 3600, -1},
    };
    GameClock::setFixedTime(kShown);
    GameData::getInstance()->setRateAbsDays();
    store_.restart();
    for (const Case& c : cases) {
        GameClock::setFixedTime(kShown + c.later);
        EXPECT_EQ(GameData::getInstance()->getLastRateAbsDays(), c.days) << c.what;
    }
    EXPECT_EQ(store_.shared().getDataForKey(store_keys::kRateTime).size(), 8u);
}

}  // namespace
