#include "game/level/Math.h"

#include <cmath>
#include <cstdlib>

float Math::getRotation(engine::Vec2 a, engine::Vec2 b) {
    return static_cast<float>(std::atan2(b.x - a.x, b.y - a.y) * 180.0 / M_PI);
}

bool Math::random() {
    return std::rand() % 2 == 0;
}

int Math::random(int lo, int hi) {
    if (lo >= hi) return lo;
    // In 64 bits: hi − lo of two ints can exceed the int range.
    const long long span = static_cast<long long>(hi) - lo;
    return static_cast<int>(lo + std::rand() % span);
}
