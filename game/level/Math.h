#pragma once

#include "engine/math/Geometry.h"

// Random numbers from the C library's rand(), and the angle helper. The game
// never seeds rand() itself, so a run repeats from one start to the next; the
// tools seed it for their plays.
class Math {
public:
    // Clockwise degrees from +y of the direction from a to b, as rotations expect.
    static float getRotation(engine::Vec2 a, engine::Vec2 b);
    // True when rand() is even.
    static bool random();
    // lo + rand() mod (hi − lo) when lo < hi, else lo.
    static int random(int lo, int hi);
    // 0 ≤ result < n, and 0 when n ≤ 0.
    static int random(int n) { return random(0, n); }
};
