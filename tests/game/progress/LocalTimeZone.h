#pragma once

// A fixed local time zone for tests of calendar rules: Central European time
// with its summer time, written as a rule so no zone database is needed, and
// local moments built from their calendar fields. Put back afterwards.

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace game_test {

class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone = "CET-1CEST,M3.5.0,M10.5.0/3") {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalTimeZone() {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

    // Seconds since the epoch of a local moment.
    static int64_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&local));
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace game_test
