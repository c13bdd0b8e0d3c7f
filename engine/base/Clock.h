#pragma once

#include <cstdint>

namespace engine {

// Game time as the director advances it: the sum of the dt of every tick. The
// headless clock is this clock; the desktop loop feeds it real frame times.
class Clock {
public:
    void advance(double dt) {
        seconds_ += dt;
        ++frames_;
    }
    void reset() {
        seconds_ = 0;
        frames_ = 0;
    }
    double seconds() const { return seconds_; }
    uint64_t frames() const { return frames_; }

private:
    double seconds_ = 0;
    uint64_t frames_ = 0;
};

// Wall-clock seconds since an arbitrary start, for frame pacing and benchmarks.
double monotonicSeconds();

}  // namespace engine
