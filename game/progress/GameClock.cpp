/*
 * Turns the current or a fixed time into seconds since the epoch, and uses the C library's local
 * time to find the midnights around a moment.
 */
#include "game/progress/GameClock.h"

#include <ctime>

namespace {

bool fixed = false;
int64_t fixedTime = 0;

// The local midnight of the day holding `seconds`, `days` days on.
int64_t localMidnight(int64_t seconds, int days) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (!localtime_r(&t, &local)) return seconds;
    // mktime() normalises a day past the month's end, so 31 January plus one becomes 1 February;
    // adding 86400 seconds would miss midnight when the clocks change.
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;  // whatever the zone says for that midnight
    const time_t midnight = mktime(&local);
    return midnight == static_cast<time_t>(-1) ? seconds : static_cast<int64_t>(midnight);
}

}  // namespace

int64_t GameClock::now() {
    return fixed ? fixedTime : static_cast<int64_t>(time(nullptr));
}

void GameClock::setFixedTime(int64_t seconds) {
    fixed = true;
    fixedTime = seconds;
}

void GameClock::useSystemClock() {
    fixed = false;
}

bool GameClock::isFixed() {
    return fixed;
}

int64_t GameClock::startOfDay(int64_t seconds) {
    return localMidnight(seconds, 0);
}

int64_t GameClock::startOfNextDay(int64_t seconds) {
    return localMidnight(seconds, 1);
}
