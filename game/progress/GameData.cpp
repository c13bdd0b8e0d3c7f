/*
 * Keeps the player's progress in step between cached fields, the key-value store and a map of
 * writes not yet committed. The constructor fills the cached fields, clamping integers that are
 * out of range. Progress changes go through writeInt() or writeBool(), which put the value in both
 * the store and the map, and flush() empties the map once the store accepts the commit. Reads of
 * such values look in the map first. Some other values, such as those of the rating prompt, go
 * straight to the store and are not held for a retry.
 */
#include "game/progress/GameData.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "game/level/LevelManager.h"
#include "game/progress/DailyBonus.h"
#include "game/progress/GameClock.h"
#include "game/progress/StoreKeys.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

GameData* GameData::instance_ = nullptr;

namespace {

// Defaults of a fresh install, in the order of the key table.
constexpr int kDefaultTopLevel = 1;
constexpr int kDefaultBoosterCount = 3;
constexpr int kDefaultBonusBoosterLevel[kBonusBoosterTypeCount] = {11, 21, 41};
constexpr int kDefaultBonusBoosterCount = 3;
constexpr int kNeverRatedDays = 7;

// The buffer takes the longest key in use with room to spare: "score" with an eleven-character int
// and the terminator needs 17 bytes. A longer format would be cut short, and two numbers could
// then share one key.
std::string formatKey(const char* format, int number) {
    char key[32];
    std::snprintf(key, sizeof key, format, number);
    return key;
}

// Counts change by amounts the callers choose; saturate instead of
// overflowing, the next read clamps what is out of range.
int addSaturated(int value, int amount) {
    // The sum is formed in a wider type, so it cannot overflow before the clamp: INT_MAX plus 1
    // comes back as INT_MAX, where plain int arithmetic would be undefined.
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

GameData* GameData::getInstance() {
    if (!instance_) instance_ = new GameData(engine::KeyValueStore::shared());
    return instance_;
}

// Values still waiting in unflushed_ go with the object, as nothing is flushed here. Call flush()
// first if a refused commit must be tried again, and drop pointers taken from getInstance()
// earlier.
void GameData::destroyInstance() {
    delete instance_;
    instance_ = nullptr;
}

GameData::GameData(engine::KeyValueStore& kv) : store(&kv) {
    // Must come first: topLevelLimit() and the star group count below work from it. It is read
    // once, so a catalogue loaded later does not change the limits of this instance.
    levelCount_ = std::max(0, LevelManager::getInstance()->levelCount);
    // The raw value is kept beside the clamped one, so later writes are compared with what the
    // store holds. With 40 levels and a stored 50, storedTopLevel_ is 50 while topLevel becomes
    // 41.
    storedTopLevel_ = storedInt(store_keys::kTopLevel, kDefaultTopLevel);
    topLevel = clampRead(store_keys::kTopLevel, storedTopLevel_, 1, topLevelLimit());
    sequenceDayCount = readInt(store_keys::kSequenceDayCount, 0, 0, kMaxSequenceDay);
    for (int i = 0; i < kBoosterTypeCount; ++i) {
        boosterCounts[i] =
            readInt(store_keys::kBoosterCount[i], kDefaultBoosterCount, 0, kMaxCount);
    }
    // The default also serves as the lower bound: for the first type a stored 5 is raised to 11,
    // while a stored 30 stays 30.
    for (int i = 0; i < kBonusBoosterTypeCount; ++i) {
        // The game never writes the unlock levels, so a stored one can only
        // come from outside: it may move an offer later, never earlier.
        bonusBoosterLevels[i] =
            readInt(store_keys::kBonusBoosterLevel[i], kDefaultBonusBoosterLevel[i],
                    kDefaultBonusBoosterLevel[i], kMaxTopLevel);
        bonusBoosterCounts[i] =
            readInt(store_keys::kBonusBoosterCount[i], kDefaultBonusBoosterCount, 0, kMaxCount);
    }
    clearBonusBoosterSelection();
    noAds = storedBool(store_keys::kNoAds, false);
    // Integer division counts full groups only. A catalogue of 40 levels gives 2 here, and its
    // last 10 levels form a third group that only starGroupTotal() counts.
    starGroupCount = levelCount_ / kLevelsPerStarGroup;
    for (int group = 1; group <= starGroupCount; ++group) {
        starGroupOpened.add(
            storedBool(formatKey(store_keys::kStarGroupOpenedFormat, group), false));
    }
}

int GameData::topLevelLimit() const {
    // Without a catalogue nothing is known about its end: only the cap holds.
    if (levelCount_ <= 0) return kMaxTopLevel;
    // One past the end means every level is passed: 40 levels allow a top level of 41. A catalogue
    // of 1000 levels or more stops at 1000.
    return std::min(levelCount_ + 1, kMaxTopLevel);
}

void GameData::complain(const std::string& key, const std::string& what) {
    // insert() reports whether the key was new, so values read on every call, such as the coin
    // balance, do not fill the log. The memory belongs to the instance and starts empty with a new
    // one.
    if (!complained_.insert(key).second) return;
    engine::Log::writef(engine::LogLevel::Warning, "GameData: store key '%s' %s", key.c_str(),
                        what.c_str());
}

int GameData::readInt(const std::string& key, int fallback, int lo, int hi) {
    return clampRead(key, storedInt(key, fallback), lo, hi);
}

int GameData::clampRead(const std::string& key, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return value;
    const int clamped = std::clamp(value, lo, hi);
    complain(key, "holds " + std::to_string(value) + ", outside " + std::to_string(lo) + ".." +
                      std::to_string(hi) + "; using " + std::to_string(clamped));
    return clamped;
}

// Enum values count from 1 and the arrays from 0. Anything else gives -1, which callers must test
// before indexing, because the value may come from a cast integer.
int GameData::boosterIndex(BoosterType type) {
    const int t = static_cast<int>(type);
    return t >= 1 && t <= kBoosterTypeCount ? t - 1 : -1;
}

int GameData::bonusIndex(BonusBoosterType type) {
    const int t = static_cast<int>(type);
    return t >= 1 && t <= kBonusBoosterTypeCount ? t - 1 : -1;
}

// ---- level progress ----

void GameData::onLevelPass(int level, int score, int stars) {
    // Replaying an older level unlocks nothing.
    if (level == topLevel) incTopLevel();
    // The score and stars are written before the coins, because setTotalGold() flushes at once:
    // that commit then carries the whole win. Only an improvement is written, so a weaker replay
    // leaves the records alone.
    if (getLevelMaxScore(level) < score) setLevelMaxScore(level, score);
    if (getLevelStar(level) < stars) setLevelStar(level, stars);
    // Every three-star win pays, also a replay of a level that had three stars.
    if (stars == kMaxStars) setTotalGold(addSaturated(getTotalGold(), kThreeStarCoins));
    // Needed for wins below three stars, which have not been flushed yet. After a three-star win
    // it also gives a refused commit a second try.
    flush();
}

void GameData::incTopLevel() {
    // The step is bounded by kMaxTopLevel rather than by the catalogue, and a top level already at
    // 1000 stays there.
    topLevel = std::min(topLevel + 1, kMaxTopLevel);
    // The store may hold more than the catalogue lets us use: never lower it.
    if (topLevel <= storedTopLevel_) return;
    storedTopLevel_ = topLevel;
    writeInt(store_keys::kTopLevel, storedTopLevel_);
}

// Raises the stored level but never lowers it, then derives the used one from the result. With 40
// levels and 12 stored, a call with 5 writes nothing and uses 12, while a call with 50 stores 50
// and uses 41. Nothing is flushed here; the new value waits in unflushed_ for the next flush().
void GameData::setTopLevel(int level) {
    // The value comes from an earlier release's store: outside input. It is
    // kept as it is, for a catalogue that grows, and used clamped.
    if (level > storedTopLevel_) {
        storedTopLevel_ = level;
        writeInt(store_keys::kTopLevel, storedTopLevel_);
    }
    const int limit = topLevelLimit();
    const int use = std::clamp(storedTopLevel_, 1, limit);
    if (use != storedTopLevel_)
        engine::Log::writef(engine::LogLevel::Warning,
                            "GameData: top level %d is outside 1..%d; using %d", storedTopLevel_,
                            limit, use);
    topLevel = use;
}

int GameData::getLevelStar(int level) {
    // Levels above the top level keep their stars: a store from a longer
    // catalogue, or a level opened directly (--level N), shows them.
    if (level < 1) return 0;
    // Reads through the unflushed values, so stars set a moment ago are seen even if the store
    // refused to commit them.
    return readInt(formatKey(store_keys::kLevelStarFormat, level), 0, 0, kMaxStars);
}

void GameData::setLevelStar(int level, int stars) {
    if (level < 1) return;
    writeInt(formatKey(store_keys::kLevelStarFormat, level), std::clamp(stars, 0, kMaxStars));
}

int GameData::getLevelMaxScore(int level) {
    if (level < 1) return 0;
    return readInt(formatKey(store_keys::kLevelScoreFormat, level), 0, 0, INT_MAX);
}

void GameData::setLevelMaxScore(int level, int score) {
    if (level < 1) return;
    writeInt(formatKey(store_keys::kLevelScoreFormat, level), score);
}

// ---- coins ----

int GameData::getTotalGold() {
    // The balance is not cached, so each call reads it anew. A stored -20 reads as 0 and
    // 1200000000 as 999999999, and the stored number itself stays as it was.
    return readInt(store_keys::kTotalGold, 0, 0, kMaxCount);
}

void GameData::setTotalGold(int gold) {
    writeInt(store_keys::kTotalGold, gold);
    flush();
}

// ---- in-game boosters ----

int GameData::getBoosterCount(BoosterType type) const {
    const int i = boosterIndex(type);
    return i < 0 ? 0 : boosterCounts[i];
}

// An unknown type returns before anything is written or flushed. The cached count changes first
// and the same number goes to the store, so the two agree.
void GameData::addBooster(BoosterType type, int amount) {
    const int i = boosterIndex(type);
    if (i < 0) return;
    boosterCounts[i] = addSaturated(boosterCounts[i], amount);
    writeInt(store_keys::kBoosterCount[i], boosterCounts[i]);
    flush();
}

void GameData::decreaseBooster(BoosterType type) {
    addBooster(type, -1);
}

// ---- pre-level bonus boosters ----

int GameData::getBonusBoosterLevel(BonusBoosterType type) const {
    const int i = bonusIndex(type);
    return i < 0 ? 0 : bonusBoosterLevels[i];
}

int GameData::getBonusBoosterCount(BonusBoosterType type) const {
    const int i = bonusIndex(type);
    return i < 0 ? 0 : bonusBoosterCounts[i];
}

void GameData::addBonusBooster(BonusBoosterType type, int amount) {
    const int i = bonusIndex(type);
    if (i >= 0) {
        bonusBoosterCounts[i] = addSaturated(bonusBoosterCounts[i], amount);
        writeInt(store_keys::kBonusBoosterCount[i], bonusBoosterCounts[i]);
    }
    // Runs for an unknown type too: no count changes, but writes left over from a refused flush
    // get another try.
    flush();
}

void GameData::decreaseBonusBooster(BonusBoosterType type, int amount) {
    // INT_MIN has no positive counterpart in an int, so negating it would overflow; INT_MAX is the
    // nearest amount, and addSaturated() bounds the sum.
    addBonusBooster(type, amount == INT_MIN ? INT_MAX : -amount);
}

bool GameData::isBonusBoosterSelected(BonusBoosterType type) const {
    const int i = bonusIndex(type);
    return i >= 0 && bonusBoosterSelected[i];
}

void GameData::setBonusBoosterSelected(BonusBoosterType type, bool selected) {
    const int i = bonusIndex(type);
    if (i >= 0) bonusBoosterSelected[i] = selected;
}

void GameData::clearBonusBoosterSelection() {
    std::fill(std::begin(bonusBoosterSelected), std::end(bonusBoosterSelected), false);
}

// ---- ads ----

void GameData::setNoAds() {
    noAds = true;
    writeBool(store_keys::kNoAds, true);
    flush();
}

// ---- star groups ----

void GameData::setStarGroupOpenedState(int group) {
    if (group < 1 || group > starGroupCount) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "GameData: star group %d is outside 1..%d; nothing recorded", group,
                            starGroupCount);
        return;
    }
    // The range check above guards this index, since the constructor added exactly starGroupCount
    // entries. The mark goes directly to the store, without a flush and without a copy in
    // unflushed_.
    starGroupOpened[group - 1] = true;
    store->setBoolForKey(formatKey(store_keys::kStarGroupOpenedFormat, group), true);
}

bool GameData::isStarGroupOpened(int group) const {
    return group >= 1 && group <= starGroupOpened.count() && starGroupOpened[group - 1];
}

// ---- daily bonus ----

long GameData::getLastDailyRewardTime() {
    if (store->hasKey(store_keys::kLastDailyRewardTime))
        return store->getIntegerForKey(store_keys::kLastDailyRewardTime, 0);
    // Only a missing key leads here, and the result is not stored, so it is worked out from the
    // current day on each call until a time is written.
    return static_cast<long>(GameClock::startOfDay(GameClock::now())) - kSecondsPerDay;
}

void GameData::setLastDailyRewardTime(long time) {
    // Stored as 32 bits, as the earlier releases did.
    store->setIntegerForKey(store_keys::kLastDailyRewardTime,
                            static_cast<int>(static_cast<int32_t>(time)));
    store->flush();
}

void GameData::increaseSequenceDay() {
    // The count runs through the nine calendar rows: 7 becomes 8, and 8 wraps to 0, which is day 1
    // again.
    sequenceDayCount = sequenceDayCount + 1 > kMaxSequenceDay ? 0 : sequenceDayCount + 1;
    store->setIntegerForKey(store_keys::kSequenceDayCount, sequenceDayCount);
    store->flush();
}

void GameData::clearSequenceDay() {
    sequenceDayCount = 0;
    store->setIntegerForKey(store_keys::kSequenceDayCount, sequenceDayCount);
    store->flush();
}

// ---- rating prompt ----

int GameData::getLastRateLevelId() {
    return readInt(store_keys::kLastRateLevelId, 0, 0, kMaxTopLevel);
}

void GameData::setRateLevelId(int level) {
    store->setIntegerForKey(store_keys::kLastRateLevelId, level);
}

void GameData::setRateAbsDays() {
    const int64_t now = GameClock::now();
    // The bytes are laid out by shifting, lowest first, so the stored form does not depend on the
    // machine's byte order. getLastRateAbsDays() expects exactly this layout and length.
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(now) >> (8 * i));
    store->setDataForKey(store_keys::kRateTime, bytes);
}

int GameData::getLastRateAbsDays() {
    if (!store->hasKey(store_keys::kRateTime)) return kNeverRatedDays;
    const std::vector<uint8_t> bytes = store->getDataForKey(store_keys::kRateTime);
    // The length is checked before the loop below indexes eight bytes; a shorter value would be
    // read past its end.
    if (bytes.size() != 8) {
        complain(store_keys::kRateTime,
                 "holds " + std::to_string(bytes.size()) + " bytes, not 8; taken as never rated");
        return kNeverRatedDays;
    }
    uint64_t raw = 0;
    for (int i = 0; i < 8; ++i) raw |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    const int64_t stored = static_cast<int64_t>(raw);
    const int64_t now = GameClock::now();
    // Far-off stored times would overflow the subtraction.
    const int64_t kLimit = int64_t{1} << 62;
    const int64_t elapsed = std::clamp(now, -kLimit, kLimit) - std::clamp(stored, -kLimit, kLimit);
    // Division drops the part day: 200000 seconds count as 2 days. The result is negative when the
    // stored time lies ahead of the clock. A damaged time near the lower limit gives about 53
    // trillion days, so the value is clamped before it is narrowed to int.
    return static_cast<int>(std::clamp<int64_t>(elapsed / kSecondsPerDay, INT_MIN, INT_MAX));
}

bool GameData::isRateClickOk() {
    // Only ever written as true: a value that does not read as a bool counts
    // as rated, so a damaged key never pays the rating reward twice.
    if (!store->hasKey(store_keys::kRateOk)) return false;
    return store->getBoolForKey(store_keys::kRateOk, true);
}

void GameData::clickRateOk() {
    store->setBoolForKey(store_keys::kRateOk, true);
}

// ---- daily claims and star-group boxes ----

void GameData::claimDailyBonus(int64_t dayStart, int row) {
    // `row` selects only the reward, and nextRow() clamps it to the table. The streak below
    // advances from the cached count, so a caller starting over at row 0 has to call
    // clearSequenceDay() first. With a count of 8 and row 8, the claim pays 500 coins and the
    // count returns to 0.
    const daily_bonus::Reward reward = daily_bonus::kRewards[daily_bonus::nextRow(row)];
    sequenceDayCount = sequenceDayCount + 1 > kMaxSequenceDay ? 0 : sequenceDayCount + 1;
    writeInt(store_keys::kSequenceDayCount, sequenceDayCount);
    writeInt(store_keys::kLastDailyRewardTime, static_cast<int>(static_cast<int32_t>(dayStart)));
    if (reward.kind == 0) {
        // Written with writeInt() rather than setTotalGold(), whose own flush would make a
        // separate commit.
        writeInt(store_keys::kTotalGold, addSaturated(getTotalGold(), reward.amount));
    } else {
        // The non-zero kinds in kRewards run from 1 to 4 and serve as booster types. A new kind
        // outside the enum would give index -1 here, so the table and the enum have to change
        // together.
        const int i = boosterIndex(static_cast<BoosterType>(reward.kind));
        boosterCounts[i] = addSaturated(boosterCounts[i], reward.amount);
        writeInt(store_keys::kBoosterCount[i], boosterCounts[i]);
    }
    flush();
}

int GameData::starGroupTotal() const {
    // Rounds up where starGroupCount rounds down: 40 levels give 54 / 15 = 3 groups, and 45 levels
    // give 59 / 15 = 3 as well.
    return (levelCount_ + kLevelsPerStarGroup - 1) / kLevelsPerStarGroup;
}

bool GameData::isStarGroupBoxOpened(int group) {
    // Full groups are answered from the cached list. A short last group has no entry there, so its
    // mark is read by key, with an unflushed mark taking precedence.
    if (group >= 1 && group <= starGroupCount) return isStarGroupOpened(group);
    if (group < 1 || group > starGroupTotal()) return false;
    return storedBool(formatKey(store_keys::kStarGroupOpenedFormat, group), false);
}

bool GameData::openStarGroupBox(int group, BoosterType reward) {
    const int i = boosterIndex(reward);
    if (i < 0 || group < 1 || group > starGroupTotal()) {
        engine::Log::writef(engine::LogLevel::Warning,
                            "GameData: no star group box %d to open; nothing credited", group);
        return false;
    }
    // Every refusal comes before the first change, so a false result leaves the marks and counts
    // untouched.
    if (isStarGroupBoxOpened(group)) return false;
    if (group <= starGroupCount) starGroupOpened[group - 1] = true;
    // The mark and the booster go into the same commit: a box is never paid
    // twice, nor marked without its booster.
    writeBool(formatKey(store_keys::kStarGroupOpenedFormat, group), true);
    boosterCounts[i] = addSaturated(boosterCounts[i], 1);
    writeInt(store_keys::kBoosterCount[i], boosterCounts[i]);
    flush();
    // True even when the store refused the flush: the mark and the booster are both held in
    // memory, and a second call for the box returns false.
    return true;
}

// ---- writing and flushing ----

void GameData::putUnflushed(const std::string& key, const Unflushed& value) {
    unflushed_[key] = value;
}

void GameData::writeInt(const std::string& key, int value) {
    store->setIntegerForKey(key, value);
    // The copy outlives a refused commit. A later write to the same key replaces it, so only the
    // newest value is written again.
    Unflushed u;
    u.number = value;
    putUnflushed(key, u);
}

void GameData::writeBool(const std::string& key, bool value) {
    store->setBoolForKey(key, value);
    Unflushed u;
    u.kind = Unflushed::Kind::Bool;
    u.number = value ? 1 : 0;
    putUnflushed(key, u);
}

int GameData::storedInt(const std::string& key, int fallback) {
    // After a refused commit the store may have gone back to an older value, so the one waiting in
    // memory wins over it.
    const auto it = unflushed_.find(key);
    if (it != unflushed_.end()) return it->second.number;
    return store->getIntegerForKey(key, fallback);
}

bool GameData::storedBool(const std::string& key, bool fallback) {
    const auto it = unflushed_.find(key);
    if (it != unflushed_.end()) return it->second.number != 0;
    return store->getBoolForKey(key, fallback);
}

bool GameData::flush() {
    // A refused commit may have been rolled back (here or by a flush of the
    // store elsewhere): give the store every value again before the try.
    for (const auto& [key, value] : unflushed_) {
        // The kind is kept so that a flag is rewritten through the same typed setter that first
        // stored it.
        if (value.kind == Unflushed::Kind::Bool)
            store->setBoolForKey(key, value.number != 0);
        else
            store->setIntegerForKey(key, value.number);
    }
    // The store is asked to commit even when the map is empty, which also covers values that were
    // set on it directly. The map is cleared only after success; clearing it earlier would lose
    // the copies a retry needs.
    if (store->flush()) {
        unflushed_.clear();
        return true;
    }
    engine::Log::writef(engine::LogLevel::Warning,
                        "GameData: the store refused a flush; %d values kept in memory for the "
                        "next one",
                        unflushedCount());
    return false;
}
