#pragma once

#include "game/board/List.h"
#include "game/progress/BoosterType.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace engine {
class KeyValueStore;
}

// The player's progress between runs: unlocked levels, stars and best scores,
// coins, owned boosters, the daily-bonus streak, the rating prompt's memory,
// the ad-removal purchase and the opened star-group rewards. One instance per
// process over the engine's key-value store (keys in StoreKeys.h). Some values
// are cached at construction and written through on every change; the rest
// are read from the store on every call.
//
// The store is outside input: a value out of its range (a negative balance, a
// top level beyond the catalogue, 9 stars) is clamped when read, with one log
// line per key, so a damaged or edited store never unlocks a level, a booster
// or a reward the player has not won. A clamped value is only used, never
// written back: a store from a release with more levels keeps its top level,
// and the stars and scores of levels above it stay where they are.
//
// The player's progress (levels, stars, scores, coins, boosters, the
// ad-removal purchase) is also kept in memory from its write until a flush
// commits it: a flush the store refuses (a full disk, a file gone read-only)
// loses none of it, logs one line, and the next flush writes it again.
class GameData {
public:
    static constexpr int kMaxTopLevel = 1000;
    static constexpr int kLevelsPerStarGroup = 15;
    static constexpr int kMaxStars = 3;
    static constexpr int kMaxSequenceDay = 8;
    // Highest coin balance or booster count taken from the store; far above
    // what play can reach, low enough that adding a coin pack cannot overflow.
    static constexpr int kMaxCount = 999999999;
    static constexpr int kThreeStarCoins = 2;
    static constexpr int kSecondsPerDay = 86400;

    // The one instance, built on first use over KeyValueStore::shared(). The
    // level catalogue must be loaded first: it sets the number of star groups.
    static GameData* getInstance();
    // Drops the instance; the next getInstance() reads the store again (tests,
    // tools that switch data folders).
    static void destroyInstance();
    // Whether the instance has been built (the host bridge must not build it
    // before the catalogue is loaded).
    static bool hasInstance() { return instance_ != nullptr; }

    // Reads every cached value from `store`, which must outlive this object.
    explicit GameData(engine::KeyValueStore& store);
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // ---- cached state, read directly by other parts; change it only below ----
    List<bool> starGroupOpened{8, 8};  // group g at index g − 1
    engine::KeyValueStore* store = nullptr;
    int topLevel = 1;
    int sequenceDayCount = 0;
    int boosterCounts[kBoosterTypeCount] = {};            // by BoosterType − 1
    int bonusBoosterLevels[kBonusBoosterTypeCount] = {};  // by BonusBoosterType − 1
    int bonusBoosterCounts[kBonusBoosterTypeCount] = {};
    bool bonusBoosterSelected[kBonusBoosterTypeCount] = {};  // memory only
    bool noAds = false;
    int starGroupCount = 0;

    // ---- level progress ----
    // A won level: unlocks the next one when `level` is the top level, keeps
    // the better score and star count, pays 2 coins for three stars, flushes.
    void onLevelPass(int level, int score, int stars);
    void incTopLevel();
    // The start scene's migration of an earlier release's progress: stored
    // as given (never below what the store holds), used clamped.
    void setTopLevel(int level);
    // The top level as the store holds it, unclamped.
    int getStoredTopLevel() const { return storedTopLevel_; }
    int getTopLevel() const { return topLevel; }
    int getLevelStar(int level);
    void setLevelStar(int level, int stars);
    int getLevelMaxScore(int level);
    void setLevelMaxScore(int level, int score);

    // ---- coins (callers check a balance covers a price before spending) ----
    int getTotalGold();
    void setTotalGold(int gold);

    // ---- in-game boosters ----
    int getBoosterCount(BoosterType type) const;
    void addBooster(BoosterType type, int amount);
    void decreaseBooster(BoosterType type);

    // ---- pre-level bonus boosters ----
    int getBonusBoosterLevel(BonusBoosterType type) const;
    int getBonusBoosterCount(BonusBoosterType type) const;
    void addBonusBooster(BonusBoosterType type, int amount);
    void decreaseBonusBooster(BonusBoosterType type, int amount);
    bool isBonusBoosterSelected(BonusBoosterType type) const;
    void setBonusBoosterSelected(BonusBoosterType type, bool selected);
    void clearBonusBoosterSelection();

    // ---- ads ----
    void setNoAds();
    bool isNoAds() const { return noAds; }

    // ---- star groups (1..starGroupCount; others are refused with a log line) ----
    void setStarGroupOpenedState(int group);
    bool isStarGroupOpened(int group) const;

    // ---- daily bonus ----
    // Seconds since the epoch; when never written, the local midnight that
    // began today minus one day, so the first bonus is due at once.
    long getLastDailyRewardTime();
    void setLastDailyRewardTime(long time);
    void increaseSequenceDay();
    void clearSequenceDay();

    // ---- rating prompt ----
    int getLastRateLevelId();
    void setRateLevelId(int level);
    void setRateAbsDays();
    // Whole days since setRateAbsDays(); 7 when it was never called.
    int getLastRateAbsDays();
    bool isRateClickOk();
    void clickRateOk();

    // ---- daily claims and star-group boxes, each one commit of the store ----
    // A daily bonus claim: the streak advanced (after day 9 back to 0), the
    // claim's day start and the reward of calendar row `row` (0..8), flushed
    // together, so a crash keeps all of it or none.
    void claimDailyBonus(int64_t dayStart, int row);
    // The star groups as the star dialog counts them: the last one may hold
    // fewer than 15 levels; its box is kept under "LGS%d" like the others.
    int starGroupTotal() const;
    bool isStarGroupBoxOpened(int group);
    // Marks the box of `group` opened and credits one `reward` booster in one
    // commit. False, changing nothing, when it was opened already or the group
    // is not one of the catalogue's.
    bool openStarGroupBox(int group, BoosterType reward);
    int getLevelCount() const { return levelCount_; }
    // Commits the writes since the last good flush. False (after one log line)
    // when the store refused them; they are kept and written again next time.
    bool flush();
    // Writes waiting for a good flush.
    int unflushedCount() const { return static_cast<int>(unflushed_.size()); }

private:
    // A value written since the last good flush.
    struct Unflushed {
        enum class Kind { Integer, Bool } kind = Kind::Integer;
        int number = 0;
    };

    // The writes of the player's progress (levels, coins, boosters, the
    // ad-removal purchase), kept until a flush commits them.
    void writeInt(const std::string& key, int value);
    void writeBool(const std::string& key, bool value);
    void putUnflushed(const std::string& key, const Unflushed& value);
    // The stored value, the unflushed one first.
    int storedInt(const std::string& key, int fallback);
    bool storedBool(const std::string& key, bool fallback);
    // The stored integer clamped to lo..hi; one log line per key when it was outside.
    int readInt(const std::string& key, int fallback, int lo, int hi);
    int clampRead(const std::string& key, int value, int lo, int hi);
    void complain(const std::string& key, const std::string& what);
    // The highest top level the catalogue allows: one past its last level
    // (everything passed), at most kMaxTopLevel.
    int topLevelLimit() const;
    static int bonusIndex(BonusBoosterType type);
    static int boosterIndex(BoosterType type);

    int levelCount_ = 0;
    int storedTopLevel_ = 1;
    std::set<std::string> complained_;
    std::map<std::string, Unflushed> unflushed_;

    static GameData* instance_;
};
