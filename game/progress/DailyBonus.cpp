#include "game/progress/DailyBonus.h"

#include "game/progress/GameClock.h"

#include <algorithm>

namespace daily_bonus {

State evaluate(int64_t now, int64_t lastClaim) {
    State state;
    const int64_t opens = GameClock::startOfNextDay(lastClaim);
    if (now < opens) {
        state.secondsLeft = opens - now;
        return state;
    }
    state.claimable = true;
    // The day after the claim's day went by without one.
    state.streakBroken = now >= GameClock::startOfNextDay(opens);
    return state;
}

int nextRow(int sequenceDayCount) {
    return std::clamp(sequenceDayCount, 0, kDayCount - 1);
}

}  // namespace daily_bonus
