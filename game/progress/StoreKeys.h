#pragma once

// Every key the game keeps in the engine's key-value store. Their letters and
// case are the stored format: a renamed key loses the players' progress, so
// the odd capital B of the line bonus booster keys stays. "%d" keys take a
// level or star-group number from 1, in decimal without leading zeros.
namespace store_keys {

inline constexpr const char* kTopLevel = "toplevel";
inline constexpr const char* kLevelStarFormat = "star%d";
inline constexpr const char* kLevelScoreFormat = "score%d";
inline constexpr const char* kTotalGold = "TotalGold";

// In-game boosters, by BoosterType − 1.
inline constexpr const char* kBoosterCount[] = {"boosterHammer", "boosterHV", "boosterBomb",
                                                "boosterRubic"};
// Pre-level bonus boosters, by BonusBoosterType − 1: the level each is offered
// from (never written by the game) and the owned count.
inline constexpr const char* kBonusBoosterLevel[] = {
    "BonusBoosterLineLevel", "bonusBoosterBombLevel", "bonusBoosterRubicLevel"};
inline constexpr const char* kBonusBoosterCount[] = {"BonusBoosterLine", "bonusBoosterBomb",
                                                     "bonusBoosterRubic"};

inline constexpr const char* kNoAds = "noads";
inline constexpr const char* kStarGroupOpenedFormat = "LGS%d";
inline constexpr const char* kSequenceDayCount = "sequenceDayCount";
inline constexpr const char* kLastDailyRewardTime = "LastDailyRewardTime";
inline constexpr const char* kLastRateLevelId = "lastratelevelid";
inline constexpr const char* kRateTime = "time_rate";  // 8 bytes: int64 seconds, little-endian
inline constexpr const char* kRateOk = "rateok";

// Kept by the sound settings, not by GameData.
inline constexpr const char* kBgMusicOn = "bgMusicOn";
inline constexpr const char* kSoundEffectsOn = "soundEffectsOn";
// Written only by an earlier release; the start scene migrates and deletes it.
inline constexpr const char* kCurrentLevel = "CurrentLevel";

}  // namespace store_keys
