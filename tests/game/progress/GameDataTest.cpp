/*
 * Checks how saved progress is written, cached, clamped and read back. A test opens a store of its
 * own, may plant raw values in it, and only then calls data(), because the values GameData caches
 * are read when the instance is built. Changes are checked through the getters and often in the
 * store itself, and restart() drops the cached state so that the next reads show what was really
 * stored. Key names, wins and damaged values run as parameter tables; the remaining rules have
 * tests of their own.
 */
#include "game/progress/GameData.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/progress/StoreKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using game_test::TempStore;

// Fetched anew on each call because restart() destroys the instance: a pointer taken before a
// restart must not be used after it.
GameData* data() {
    return GameData::getInstance();
}

// Builds the eight-byte form that the rating time is stored in, lowest byte first: 258 becomes 2,
// 1 and six zeros. The value goes through uint64_t so that negative times, INT64_MIN included,
// shift as plain bit patterns.
std::vector<uint8_t> littleEndian(int64_t value) {
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return bytes;
}

// Zeroes the clock fields of the current local time, lets mktime turn them back into seconds, and
// takes off a fixed 86400. It works out the time expected when no daily reward time is stored, so
// it has to follow the same rule as that default.
long localMidnightYesterday() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    return static_cast<long>(mktime(&local)) - 86400;
}

TEST(GameDataTest, AFreshInstallStartsAtLevelOneWithThreeOfEveryBooster) {
    TempStore store(60);
    // Opened before the first data() call, since building GameData is what reads the store and
    // would log about damaged values.
    engine::LogCapture log;
    GameData* d = data();
    EXPECT_EQ(d->topLevel, 1);
    EXPECT_EQ(d->getTotalGold(), 0);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(d->getBoosterCount(static_cast<BoosterType>(t)), 3);
    // Unlock levels for bonus booster types 1, 2 and 3; the enum starts at 1, hence the index t -
    // 1 below.
    const int unlock[] = {11, 21, 41};
    for (int t = 1; t <= 3; ++t) {
        const auto type = static_cast<BonusBoosterType>(t);
        EXPECT_EQ(d->getBonusBoosterCount(type), 3);
        EXPECT_EQ(d->getBonusBoosterLevel(type), unlock[t - 1]);
        EXPECT_FALSE(d->isBonusBoosterSelected(type));
    }
    EXPECT_EQ(d->getLevelStar(1), 0);
    EXPECT_EQ(d->getLevelMaxScore(1), 0);
    EXPECT_EQ(d->sequenceDayCount, 0);
    EXPECT_FALSE(d->isNoAds());
    EXPECT_EQ(d->starGroupCount, 4);  // 60 levels in groups of 15
    ASSERT_EQ(d->starGroupOpened.count(), 4);
    for (bool opened : d->starGroupOpened) EXPECT_FALSE(opened);
    // With no rating time stored the answer is 7 days, not 0.
    EXPECT_EQ(d->getLastRateAbsDays(), 7);
    EXPECT_EQ(d->getLastRateLevelId(), 0);
    EXPECT_FALSE(d->isRateClickOk());
    EXPECT_EQ(d->getLastDailyRewardTime(), localMidnightYesterday());
    EXPECT_EQ(log.count("GameData"), 0u) << "a fresh store is not damaged";
    // Reading writes nothing: the store stays empty until the player does something.
    EXPECT_FALSE(store.shared().hasKey("toplevel"));
}

// Only whole groups of 15 count: 1000 / 15 is 66 with 10 left over, and those last 10 levels add
// no group.
TEST(GameDataTest, AThousandLevelCatalogueHasSixtySixStarGroups) {
    TempStore store(1000);
    EXPECT_EQ(data()->starGroupCount, 66);
    EXPECT_EQ(data()->starGroupOpened.count(), 66);
}

// Each operation writes under its exact key, letters and case included.
struct KeyCase {
    // Ends up in the test's name, so it must be unique in the table and hold only characters that
    // gtest accepts there.
    const char* name;
    // The single operation run on a fresh store; it must be one that writes the key below.
    std::function<void(GameData*)> change;
    const char* key;
};

// Carries no state of its own: the store is opened inside the test body, one for each case.
class GameDataKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Runs one change on an empty store and looks for the key directly in the store, not through a
// getter. A getter would go on agreeing with the setter if both moved to a new spelling, while
// progress saved under the old one would be lost.
TEST_P(GameDataKeyTest, WritesUnderItsStoredKey) {
    TempStore store(60);
    GetParam().change(data());
    EXPECT_TRUE(store.shared().hasKey(GetParam().key)) << GetParam().key;
    // Nothing written under a key that differs only in case.
    std::string other = GetParam().key;
    // Flips the case of the first letter only, so "toplevel" is also looked up as "Toplevel". A
    // key has to begin with a letter, or the flipped name would equal the real one and the check
    // below would fail. The casts matter because the character functions are undefined for
    // negative char values.
    other[0] = static_cast<char>(std::isupper(static_cast<unsigned char>(other[0]))
                                     ? std::tolower(static_cast<unsigned char>(other[0]))
                                     : std::toupper(static_cast<unsigned char>(other[0])));
    EXPECT_FALSE(store.shared().hasKey(other)) << other;
}

// The spellings are uneven and have to stay so: the line bonus booster is stored under a capital B
// while the bomb and colour ones start with a small b, the line booster uses "boosterHV", and both
// colour boosters end in "Rubic". Numbered keys append the level or group directly, as in "star12"
// and "LGS2".
INSTANTIATE_TEST_SUITE_P(
    Keys, GameDataKeyTest,
    ::testing::Values(
        KeyCase{"TopLevel", [](GameData* d) { d->incTopLevel(); }, "toplevel"},
        KeyCase{"Stars", [](GameData* d) { d->setLevelStar(12, 2); }, "star12"},
        KeyCase{"Score", [](GameData* d) { d->setLevelMaxScore(7, 900); }, "score7"},
        KeyCase{"Gold", [](GameData* d) { d->setTotalGold(5); }, "TotalGold"},
        KeyCase{"Hammer", [](GameData* d) { d->addBooster(BoosterType::Hammer, 1); },
                "boosterHammer"},
        KeyCase{"LineBooster", [](GameData* d) { d->addBooster(BoosterType::Line, 1); },
                "boosterHV"},
        KeyCase{"BombBooster", [](GameData* d) { d->decreaseBooster(BoosterType::Bomb); },
                "boosterBomb"},
        KeyCase{"ColorBooster", [](GameData* d) { d->decreaseBooster(BoosterType::Color); },
                "boosterRubic"},
        KeyCase{"BonusLine",
                [](GameData* d) { d->decreaseBonusBooster(BonusBoosterType::Line, 1); },
                "BonusBoosterLine"},
        KeyCase{"BonusBomb", [](GameData* d) { d->addBonusBooster(BonusBoosterType::Bomb, 1); },
                "bonusBoosterBomb"},
        KeyCase{"BonusColor", [](GameData* d) { d->addBonusBooster(BonusBoosterType::Color, 2); },
                "bonusBoosterRubic"},
        KeyCase{"NoAds", [](GameData* d) { d->setNoAds(); }, "noads"},
        KeyCase{"StarGroup", [](GameData* d) { d->setStarGroupOpenedState(2); }, "LGS2"},
        KeyCase{"Streak", [](GameData* d) { d->increaseSequenceDay(); }, "sequenceDayCount"},
        KeyCase{"DailyTime", [](GameData* d) { d->setLastDailyRewardTime(1700000000); },
                "LastDailyRewardTime"},
        KeyCase{"RateLevel", [](GameData* d) { d->setRateLevelId(30); }, "lastratelevelid"},
        KeyCase{"RateTime", [](GameData* d) { d->setRateAbsDays(); }, "time_rate"},
        KeyCase{"RateOk", [](GameData* d) { d->clickRateOk(); }, "rateok"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Makes one change of each kind, then reads everything from a rebuilt instance. The counts start
// from the default of 3, so spending one line bonus leaves 2 and adding four hammers gives 7.
// Group 2 is read as well to show that opening group 3 marks that group alone.
TEST(GameDataTest, CachedValuesSurviveARestart) {
    TempStore store(60);
    data()->decreaseBonusBooster(BonusBoosterType::Line, 1);
    data()->addBooster(BoosterType::Hammer, 4);
    data()->setNoAds();
    data()->setStarGroupOpenedState(3);
    data()->increaseSequenceDay();
    data()->onLevelPass(1, 1500, 2);
    store.restart();
    GameData* d = data();
    EXPECT_EQ(d->getBonusBoosterCount(BonusBoosterType::Line), 2);
    EXPECT_EQ(d->getBoosterCount(BoosterType::Hammer), 7);
    EXPECT_TRUE(d->isNoAds());
    EXPECT_TRUE(d->isStarGroupOpened(3));
    EXPECT_FALSE(d->isStarGroupOpened(2));
    EXPECT_EQ(d->sequenceDayCount, 1);
    EXPECT_EQ(d->topLevel, 2);
    EXPECT_EQ(d->getLevelStar(1), 2);
    EXPECT_EQ(d->getLevelMaxScore(1), 1500);
    // The selection is memory only.
    d->setBonusBoosterSelected(BonusBoosterType::Bomb, true);
    // This second restart is what clears the selection; the instance that held it is gone and no
    // stored value brings it back.
    store.restart();
    EXPECT_FALSE(data()->isBonusBoosterSelected(BonusBoosterType::Bomb));
}

// A won level, from a given top level and stored record.
struct PassCase {
    // Used as the test's name suffix, so it must be unique among the wins.
    const char* name;
    int catalogue;  // levels in the catalogue
    // Planted as the stored top level before GameData is built.
    int topLevel;
    // The record already held for the level being won, and the coins owned before the win.
    int storedStars, storedScore, storedGold;
    // The arguments handed to onLevelPass, unclamped: one case passes 7 stars.
    int level, score, stars;
    // Expected values after the win; wantGold is the whole balance, not the amount paid.
    int wantTopLevel, wantStars, wantScore, wantGold;
};

// Stateless like the key suite, because each case needs a catalogue length of its own.
class GameDataPassTest : public ::testing::TestWithParam<PassCase> {};

// Plants the earlier record, wins the level once and compares all four results. The top level and
// the stars are then read again after a restart, which proves that they reached the store and not
// just the cache.
TEST_P(GameDataPassTest, RecordsTheWin) {
    const PassCase& c = GetParam();
    TempStore store(c.catalogue);
    // Planting has to come before data(): the top level is cached when the instance is built, so a
    // later write to the store would go unnoticed.
    store.shared().setIntegerForKey("toplevel", c.topLevel);
    store.shared().setIntegerForKey("star" + std::to_string(c.level), c.storedStars);
    store.shared().setIntegerForKey("score" + std::to_string(c.level), c.storedScore);
    store.shared().setIntegerForKey("TotalGold", c.storedGold);
    GameData* d = data();
    d->onLevelPass(c.level, c.score, c.stars);
    EXPECT_EQ(d->topLevel, c.wantTopLevel);
    EXPECT_EQ(d->getLevelStar(c.level), c.wantStars);
    EXPECT_EQ(d->getLevelMaxScore(c.level), c.wantScore);
    EXPECT_EQ(d->getTotalGold(), c.wantGold);
    store.restart();
    EXPECT_EQ(data()->topLevel, c.wantTopLevel) << "onLevelPass flushed";
    EXPECT_EQ(data()->getLevelStar(c.level), c.wantStars);
}

// Winning the top level moves it on by one, as in 4 to 5, while a replay of level 5 with top level
// 9 leaves it alone. Exactly three stars pay 2 coins on each win, so 10 becomes 12, and a replay
// of a level that already has three pays again. Stars and score keep their better value
// separately. Level 1000 is the cap, so winning it leaves the top level at 1000. A result of 7
// stars is recorded as 3 but pays nothing.
INSTANTIATE_TEST_SUITE_P(
    Wins, GameDataPassTest,
    ::testing::Values(
        PassCase{"FirstWinUnlocksTheNext", 60, 1, 0, 0, 0, 1, 1200, 2, 2, 2, 1200, 0},
        PassCase{"ThreeStarsPayTwoCoins", 60, 4, 0, 0, 10, 4, 5000, 3, 5, 3, 5000, 12},
        PassCase{"ReplayUnlocksNothing", 60, 9, 1, 800, 0, 5, 900, 3, 9, 3, 900, 2},
        PassCase{"ReplayOfThreeStarsPaysAgain", 60, 9, 3, 900, 4, 5, 100, 3, 9, 3, 900, 6},
        PassCase{"WorseScoreAndStarsKeepTheRecord", 60, 9, 3, 5000, 0, 2, 100, 1, 9, 3, 5000, 0},
        PassCase{"TheLastLevelOfAFullCatalogue", 1000, 1000, 0, 0, 0, 1000, 10, 1, 1000, 1, 10, 0},
        PassCase{"MoreThanThreeStarsAreThree", 60, 3, 0, 0, 0, 3, 10, 7, 4, 3, 10, 0}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

// Reads the raw store because getLevelStar clamps as well, and would hide a 7 or a -1 that had
// been written unchanged.
TEST(GameDataTest, StarsAreClampedWhenSet) {
    TempStore store(60);
    data()->setTopLevel(10);
    data()->setLevelStar(4, 7);
    EXPECT_EQ(store.shared().getIntegerForKey("star4"), 3);
    data()->setLevelStar(4, -1);
    EXPECT_EQ(store.shared().getIntegerForKey("star4"), 0);
}

// Values a damaged or edited store may hold, and what the game makes of them.
struct HostileCase {
    // Used as the test's name suffix, so it must be unique in this table.
    const char* name;
    // Sets the upper limit for the top level; 0 loads an empty catalogue, which leaves only the
    // fixed cap of 1000.
    int catalogue;
    // Writes straight to the store, past the clamping that GameData's setters may do.
    std::function<void(engine::KeyValueStore&)> plant;
    // Returns the damaged value as the game sees it, from a getter or a cached field.
    std::function<int(GameData*)> read;
    int want;
    const char* loggedKey;  // the key the one log line names
};

// Needs no members: the store, the planted value and the log capture all live for one test body.
class GameDataHostileTest : public ::testing::TestWithParam<HostileCase> {};

// The order matters: plant, start the capture, then build GameData. Some values are clamped while
// the instance is built and others when a getter runs, and the capture has to cover both. Reading
// twice while still expecting one line shows that a damaged value does not fill the log each time
// it is asked for.
TEST_P(GameDataHostileTest, ClampsWhenReadWithOneLogLine) {
    const HostileCase& c = GetParam();
    TempStore store(c.catalogue);
    c.plant(store.shared());
    engine::LogCapture log;
    GameData* d = data();
    EXPECT_EQ(c.read(d), c.want);
    EXPECT_EQ(c.read(d), c.want) << "a second read gives the same";
    EXPECT_EQ(log.count(c.loggedKey), 1u) << "one line for the key; lines:\n"
                                          << [&] {
                                                 // Joins the captured lines for the failure message,
                                                 // so a wrong count shows what was logged instead.
                                                 std::string all;
                                                 for (const std::string& l : log.lines())
                                                     all += l + "\n";
                                                 return all;
                                             }();
}

// With 60 levels the top level may be at most 61, one past the last, so 5000 reads as 61; with an
// empty catalogue 1001 reads as 1000. Values out of range go to the nearest limit: -50 coins to 0,
// a streak of 42 to 8, and an unlock level of 1 or 99999 to 11 or 1000. Values of the wrong form
// fall back to the default instead: the text "lots" gives level 1 and a three-byte time gives 7
// days.
INSTANTIATE_TEST_SUITE_P(
    Store, GameDataHostileTest,
    ::testing::Values(
        HostileCase{"NegativeCoins", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("TotalGold", -50); },
                    [](GameData* d) { return d->getTotalGold(); }, 0, "TotalGold"},
        HostileCase{"EndlessCoins", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("TotalGold", INT_MAX); },
                    [](GameData* d) { return d->getTotalGold(); }, GameData::kMaxCount,
                    "TotalGold"},
        HostileCase{"TopLevelBeyondTheCatalogue", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("toplevel", 5000); },
                    [](GameData* d) { return d->topLevel; }, 61, "toplevel"},
        HostileCase{"TopLevelBeyondTheCap", 0,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("toplevel", 1001); },
                    [](GameData* d) { return d->topLevel; }, 1000, "toplevel"},
        HostileCase{"TopLevelZero", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("toplevel", 0); },
                    [](GameData* d) { return d->topLevel; }, 1, "toplevel"},
        HostileCase{"TopLevelNotANumber", 60,
                    [](engine::KeyValueStore& s) { s.setStringForKey("toplevel", "lots"); },
                    [](GameData* d) { return d->topLevel; }, 1, "toplevel"},
        HostileCase{"NineStars", 60,
                    [](engine::KeyValueStore& s) {
                        // Keeps level 3 below a valid top level, so the star count is the only
                        // thing wrong in this store.
                        s.setIntegerForKey("toplevel", 8);
                        s.setIntegerForKey("star3", 9);
                    },
                    [](GameData* d) { return d->getLevelStar(3); }, 3, "star3"},
        HostileCase{"NegativeScore", 60,
                    [](engine::KeyValueStore& s) {
                        // A valid top level above level 2 leaves the negative score as the only
                        // damage.
                        s.setIntegerForKey("toplevel", 5);
                        s.setIntegerForKey("score2", -10);
                    },
                    [](GameData* d) { return d->getLevelMaxScore(2); }, 0, "score2"},
        HostileCase{"NegativeBoosters", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("boosterHammer", -4); },
                    [](GameData* d) { return d->getBoosterCount(BoosterType::Hammer); }, 0,
                    "boosterHammer"},
        HostileCase{"NegativeBonusBoosters", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("bonusBoosterRubic", -1); },
                    [](GameData* d) { return d->getBonusBoosterCount(BonusBoosterType::Color); }, 0,
                    "bonusBoosterRubic"},
        HostileCase{
            "BonusBoosterOfferedEarly", 60,
            [](engine::KeyValueStore& s) { s.setIntegerForKey("BonusBoosterLineLevel", 1); },
            [](GameData* d) { return d->getBonusBoosterLevel(BonusBoosterType::Line); }, 11,
            "BonusBoosterLineLevel"},
        HostileCase{
            "BonusBoosterOfferedNever", 60,
            [](engine::KeyValueStore& s) { s.setIntegerForKey("bonusBoosterBombLevel", 99999); },
            [](GameData* d) { return d->getBonusBoosterLevel(BonusBoosterType::Bomb); }, 1000,
            "bonusBoosterBombLevel"},
        HostileCase{"StreakPastTheLastDay", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("sequenceDayCount", 42); },
                    [](GameData* d) { return d->sequenceDayCount; }, 8, "sequenceDayCount"},
        HostileCase{"RateTimeOfTheWrongSize", 60,
                    [](engine::KeyValueStore& s) {
                        // Three bytes where a stored time has eight, so it cannot be decoded as a
                        // time.
                        s.setDataForKey("time_rate", {1, 2, 3});
                    },
                    [](GameData* d) { return d->getLastRateAbsDays(); }, 7, "time_rate"},
        HostileCase{"RateLevelBeyondTheCap", 60,
                    [](engine::KeyValueStore& s) { s.setIntegerForKey("lastratelevelid", -3); },
                    [](GameData* d) { return d->getLastRateLevelId(); }, 0, "lastratelevelid"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// The limit for 30 levels is 31, so a stored 900 is used as 31. Winning level 31 moves the value
// in memory to 32, but the store keeps 900 because a smaller number is not written over a larger
// one. After the restart 900 is clamped to 31 again.
TEST(GameDataTest, AHostileTopLevelUnlocksNothingWhenTheNextWinComes) {
    TempStore store(30);
    store.shared().setIntegerForKey("toplevel", 900);
    GameData* d = data();
    ASSERT_EQ(d->topLevel, 31);
    d->onLevelPass(31, 100, 1);
    EXPECT_EQ(d->topLevel, 32) << "the win of the clamped top level moves on by one";
    EXPECT_EQ(store.shared().getIntegerForKey("toplevel"), 900) << "the store is never lowered";
    store.restart();
    EXPECT_EQ(data()->topLevel, 31) << "and is clamped again by the catalogue";
}

// The stored and the used top level are two different numbers here: 5000 goes to the store while
// the game works with 31, the limit for 30 levels. The later call with 3 changes neither.
// getStoredTopLevel still returns 5000 after the restart, so a longer catalogue could make use of
// it.
TEST(GameDataTest, TheMigrationsTopLevelIsStoredAsGivenAndUsedClamped) {
    TempStore store(30);
    engine::LogCapture log;
    data()->setTopLevel(12);
    EXPECT_EQ(data()->topLevel, 12);
    // 12 lies within the 30 levels, so accepting it must stay silent; only the clamped 5000 logs a
    // line.
    EXPECT_EQ(log.count("GameData"), 0u);
    data()->setTopLevel(5000);
    EXPECT_EQ(data()->topLevel, 31);
    EXPECT_EQ(log.count("top level 5000"), 1u);
    // A lower value never cuts the stored progress down.
    data()->setTopLevel(3);
    EXPECT_EQ(data()->topLevel, 31);
    store.restart();
    EXPECT_EQ(data()->topLevel, 31);
    EXPECT_EQ(data()->getStoredTopLevel(), 5000);
}

// A store written by a release with 60 levels, opened by one with 20: the
// wins the shorter catalogue allows change nothing the longer one recorded.
TEST(GameDataTest, AShorterCatalogueKeepsTheProgressOfALongerOne) {
    // Each of the 44 wins has three stars and its own score, 1001 to 1044, so that a mixed-up or
    // overwritten record shows in the final loop.
    TempStore store(60);
    for (int level = 1; level <= 44; ++level) data()->onLevelPass(level, 1000 + level, 3);
    const int gold = data()->getTotalGold();
    ASSERT_EQ(data()->topLevel, 45);
    ASSERT_TRUE(data()->flush());

    // The catalogue has to change before the restart, because the top level is clamped against its
    // length when GameData is rebuilt.
    game_test::loadCatalogueOfLength(store.assets(), 20);
    store.restart();
    GameData* d = data();
    EXPECT_EQ(d->topLevel, 21) << "used clamped to the catalogue";
    // Replays of every level there is, with worse results.
    for (int level = 1; level <= 20; ++level) d->onLevelPass(level, 5, 1);
    // Level 20 is the last one but not the top level, which is 21, so winning it does not move
    // progress on.
    EXPECT_EQ(d->topLevel, 21);
    EXPECT_EQ(d->getLevelStar(30), 3) << "stars above the top level are kept";
    EXPECT_EQ(d->getLevelMaxScore(30), 1030);

    game_test::loadCatalogueOfLength(store.assets(), 60);
    store.restart();
    d = data();
    // The stored 45 was never replaced by the clamped 21, so it is back as soon as the catalogue
    // is long enough.
    EXPECT_EQ(d->topLevel, 45);
    for (int level = 1; level <= 44; ++level) {
        EXPECT_EQ(d->getLevelStar(level), 3) << "level " << level;
        EXPECT_EQ(d->getLevelMaxScore(level), 1000 + level) << "level " << level;
    }
    EXPECT_EQ(d->getTotalGold(), gold) << "one-star replays pay nothing";
}

// A record above the top level counts as valid, not as damage: it is returned as stored and logs
// nothing. Winning level 20 while the top level is 5 also leaves the top level at 5, since only a
// win of the top level itself moves it on.
TEST(GameDataTest, StarsOfALevelAboveTheTopLevelAreShownAndKept) {
    TempStore store(60);
    store.shared().setIntegerForKey("toplevel", 5);
    store.shared().setIntegerForKey("star20", 3);
    store.shared().setIntegerForKey("score20", 7000);
    engine::LogCapture log;
    GameData* d = data();
    EXPECT_EQ(d->getLevelStar(20), 3);
    EXPECT_EQ(d->getLevelMaxScore(20), 7000);
    // A worse win of that level (opened directly) keeps the record.
    d->onLevelPass(20, 100, 1);
    EXPECT_EQ(d->getLevelStar(20), 3);
    EXPECT_EQ(d->getLevelMaxScore(20), 7000);
    EXPECT_EQ(d->topLevel, 5);
    EXPECT_EQ(log.count("GameData"), 0u);
}

TEST(GameDataTest, AStoreFileThatIsNotADatabaseGivesAFreshStore) {
    TempStore store(60);
    // The store is closed first so that its open database does not write to the file while it is
    // being replaced.
    store.shared().close();
    {
        // The inner scope closes this stream, which puts the text on disk before restart() opens
        // the file.
        std::ofstream garbage(store.storePath(), std::ios::binary | std::ios::trunc);
        garbage << "these are not the pages of a database, just words in a file\n";
    }
    engine::LogCapture log;
    store.restart();
    GameData* d = data();
    EXPECT_EQ(d->topLevel, 1);
    EXPECT_EQ(d->getTotalGold(), 0);
    EXPECT_EQ(d->getBoosterCount(BoosterType::Bomb), 3);
    // Still backed by a file: the damaged one was moved aside and a new one made, with no fallback
    // to memory.
    EXPECT_TRUE(store.shared().isPersistent());
    // The damaged file is kept beside the new one, not deleted.
    int kept = 0;
    // Adds one for each file name that begins with the prefix; find() == 0 means a match at the
    // very start.
    for (const auto& e : std::filesystem::directory_iterator(store.folder()))
        kept += e.path().filename().string().find("store.sqlite.corrupt-") == 0;
    EXPECT_EQ(kept, 1);
    // And the fresh store works across a restart.
    d->setTotalGold(40);
    store.restart();
    EXPECT_EQ(data()->getTotalGold(), 40);
}

// Puts a folder where the store file belongs, so opening fails. The game must still start at the
// defaults and record a win, here with three stars for 2 coins, but nothing is expected to outlive
// the process.
TEST(GameDataTest, AStoreThatCannotBeOpenedRunsInMemory) {
    TempStore store(60);
    store.shared().close();
    // The file itself has to go or the folder of that name could not be made; SQLite's write-ahead
    // log and shared-memory files go with it so that nothing of the old database stays.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(store.storePath() + suffix);
    std::filesystem::create_directories(store.storePath());  // a folder where the file should be
    store.restart();
    EXPECT_FALSE(store.shared().isPersistent());
    GameData* d = data();
    EXPECT_EQ(d->topLevel, 1);
    d->onLevelPass(1, 300, 3);
    EXPECT_EQ(d->topLevel, 2);
    EXPECT_EQ(d->getTotalGold(), 2);
    EXPECT_EQ(d->getLevelStar(1), 3);
}

// The count runs from 0 to 8, and the ninth increase goes back to 0, not to 1. One more increase
// makes it 1 again, which gives clearSequenceDay something to clear.
TEST(GameDataTest, TheStreakWrapsAfterTheEighthDay) {
    TempStore store(60);
    GameData* d = data();
    for (int day = 1; day <= 8; ++day) {
        d->increaseSequenceDay();
        EXPECT_EQ(d->sequenceDayCount, day);
    }
    d->increaseSequenceDay();
    EXPECT_EQ(d->sequenceDayCount, 0);
    d->increaseSequenceDay();
    d->clearSequenceDay();
    EXPECT_EQ(d->sequenceDayCount, 0);
    // The default of -1 tells a stored 0 from a missing key: clearing writes the zero and does not
    // remove the entry.
    EXPECT_EQ(store.shared().getIntegerForKey("sequenceDayCount", -1), 0);
}

// Plants times directly and reads them through the same instance without a restart, which works
// because this getter looks in the store on each call. Half days are cut toward zero: 36 hours ago
// is 1.5 days and gives 1, 36 hours ahead is -1.5 and gives -1, where rounding down would give -2.
TEST(GameDataTest, RatingDaysCountWholeDaysSinceTheStoredTime) {
    TempStore store(60);
    GameData* d = data();
    EXPECT_EQ(d->getLastRateAbsDays(), 7);
    const int64_t now = time(nullptr);
    store.shared().setDataForKey("time_rate", littleEndian(now - 36 * 3600));
    EXPECT_EQ(d->getLastRateAbsDays(), 1);
    store.shared().setDataForKey("time_rate", littleEndian(now + 36 * 3600));
    EXPECT_EQ(d->getLastRateAbsDays(), -1) << "truncated toward zero";
    // The earliest time there is: its distance from now does not fit in 64 signed bits, so a plain
    // subtraction would overflow.
    store.shared().setDataForKey("time_rate", littleEndian(INT64_MIN));
    EXPECT_EQ(d->getLastRateAbsDays(), INT_MAX) << "an absurd past saturates";
    d->setRateAbsDays();
    EXPECT_EQ(store.shared().getDataForKey("time_rate").size(), 8u);
    EXPECT_EQ(d->getLastRateAbsDays(), 0);
}

// Only the low 32 bits are kept: 2^32 + 5 comes back as 5, while 1700000000 still fits. The shift
// of 1L by 32 needs a platform whose long has 64 bits.
TEST(GameDataTest, TheDailyRewardTimeIsStoredInThirtyTwoBits) {
    TempStore store(60);
    data()->setLastDailyRewardTime(1700000000L);
    EXPECT_EQ(data()->getLastDailyRewardTime(), 1700000000L);
    data()->setLastDailyRewardTime((1L << 32) + 5);
    EXPECT_EQ(data()->getLastDailyRewardTime(), 5);
}

// Valid types are 1 to 4 for boosters and 1 to 3 for bonus boosters. Values just outside, such as
// 0, 5 and -1, read as 0, and adding to an unknown type must not spill into a neighbouring count,
// so all seven are checked to be still 3.
TEST(GameDataTest, BoosterTypesOutsideTheListChangeNothing) {
    TempStore store(60);
    GameData* d = data();
    EXPECT_EQ(d->getBoosterCount(static_cast<BoosterType>(0)), 0);
    EXPECT_EQ(d->getBoosterCount(static_cast<BoosterType>(5)), 0);
    EXPECT_EQ(d->getBonusBoosterCount(static_cast<BonusBoosterType>(4)), 0);
    EXPECT_EQ(d->getBonusBoosterLevel(static_cast<BonusBoosterType>(-1)), 0);
    d->addBooster(static_cast<BoosterType>(7), 10);
    d->addBonusBooster(static_cast<BonusBoosterType>(0), 10);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(d->getBoosterCount(static_cast<BoosterType>(t)), 3);
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(d->getBonusBoosterCount(static_cast<BonusBoosterType>(t)), 3);
}

// Adding INT_MAX to the initial 3 stops at INT_MAX instead of wrapping to a negative count. The
// limit kMaxCount applies only when the store is read, so the lower figure appears after the
// restart. Five single spends from 3 give -2 in memory, which the next start reads as 0.
TEST(GameDataTest, CountsSaturateInsteadOfOverflowing) {
    TempStore store(60);
    GameData* d = data();
    d->addBooster(BoosterType::Hammer, INT_MAX);
    EXPECT_EQ(d->getBoosterCount(BoosterType::Hammer), INT_MAX);
    d->addBooster(BoosterType::Hammer, 1);
    EXPECT_EQ(d->getBoosterCount(BoosterType::Hammer), INT_MAX);
    store.restart();
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Hammer), GameData::kMaxCount);
    // Spending below zero is the caller's business; the next start reads 0.
    for (int i = 0; i < 5; ++i) data()->decreaseBonusBooster(BonusBoosterType::Bomb, 1);
    EXPECT_EQ(data()->getBonusBoosterCount(BonusBoosterType::Bomb), -2);
    store.restart();
    EXPECT_EQ(data()->getBonusBoosterCount(BonusBoosterType::Bomb), 0);
}

// 60 levels make groups 1 to 4, so 0 and 5 lie just outside at either end. Each refusal logs one
// line and leaves no key behind, and group 4 shows that the upper end itself is accepted.
TEST(GameDataTest, StarGroupsOutsideTheCatalogueAreRefused) {
    TempStore store(60);
    GameData* d = data();
    engine::LogCapture log;
    d->setStarGroupOpenedState(0);
    d->setStarGroupOpenedState(5);
    EXPECT_EQ(log.count("star group"), 2u);
    EXPECT_FALSE(store.shared().hasKey("LGS0"));
    EXPECT_FALSE(store.shared().hasKey("LGS5"));
    d->setStarGroupOpenedState(4);
    EXPECT_TRUE(d->isStarGroupOpened(4));
    EXPECT_TRUE(store.shared().getBoolForKey("LGS4"));
}

}  // namespace
