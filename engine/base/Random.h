#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's random engine: a seeded Mersenne twister with uniform draws.
// The game's own rules use the C library's rand() (a fixed, shared sequence);
// this serves effects and tools that want an independent stream.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : engine_(seed) {}

    void seed(uint32_t seed) { engine_.seed(seed); }
    // Uniform in [lo, hi], both ends included; hi < lo gives lo.
    int uniformInt(int lo, int hi);
    // Uniform in [lo, hi).
    float uniformFloat(float lo = 0.f, float hi = 1.f);

    // The process-wide instance.
    static Random& shared();

private:
    std::mt19937 engine_;
};

}  // namespace engine
