#pragma once

#include <cstdint>

// The rules of the daily bonus, apart from its dialog: the nine-day reward
// calendar and what the clock and the stored last claim allow. The stored
// time is the local midnight that began the day of the last claim.
//
// Days are calendar days of local time, so a claim opens at midnight also on
// the days the clocks change. A stored time after today (the clock was moved
// back, or the store was edited) holds the claim until the clock has passed
// the day after it: a day is never rewarded twice, whatever the clock says.
namespace daily_bonus {

inline constexpr int kDayCount = 9;

struct Reward {
    int kind;  // 0 coins, otherwise a BoosterType
    int amount;
};

// Day 1 at index 0.
inline constexpr Reward kRewards[kDayCount] = {
    {0, 50}, {1, 1}, {0, 100}, {2, 1}, {0, 200}, {3, 2}, {0, 300}, {4, 2}, {0, 500},
};

// The icons, by reward kind.
inline constexpr const char* bnSpriteNames[] = {
    "images/plist/dialog3/Icon_Coin.png",  "images/plist/dialog3/magic_hammer.png",
    "images/plist/dialog3/magic_bomb.png", "images/plist/tex_symbol/target_bomb.png",
    "images/plist/dialog3/magic_same.png",
};

struct State {
    bool claimable = false;     // a reward may be claimed now
    bool streakBroken = false;  // a whole day passed without a claim
    int64_t secondsLeft = 0;    // until the next claim opens; 0 when claimable
};

// What `now` allows after the last claim at `lastClaim`.
State evaluate(int64_t now, int64_t lastClaim);

// The reward row of the next claim for a streak of `sequenceDayCount` days
// claimed (0..8).
int nextRow(int sequenceDayCount);

}  // namespace daily_bonus
