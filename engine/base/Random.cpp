#include "engine/base/Random.h"

namespace engine {

int Random::uniformInt(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

float Random::uniformFloat(float lo, float hi) {
    if (hi <= lo) return lo;
    float v = std::uniform_real_distribution<float>(lo, hi)(engine_);
    return v < hi ? v : lo;  // the distribution may round up to hi
}

Random& Random::shared() {
    static Random instance;
    return instance;
}

}  // namespace engine
