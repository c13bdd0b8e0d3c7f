#pragma once

#include <cstdint>

// The wall clock the calendar rules read (the daily bonus, the rating
// prompt's days): seconds since the epoch, and the local days they fall in.
// Tests and tools fix it to a chosen moment; the game reads the system clock.
// Game thread only.
class GameClock {
public:
    // Now, from the system clock unless a fixed time is set.
    static int64_t now();
    // From now on now() answers `seconds`, until useSystemClock().
    static void setFixedTime(int64_t seconds);
    static void useSystemClock();
    static bool isFixed();

    // The local midnight that began the day holding `seconds`.
    static int64_t startOfDay(int64_t seconds);
    // The local midnight that ends that day (23 or 25 hours later on the days
    // the clocks change).
    static int64_t startOfNextDay(int64_t seconds);
};
