/*
 * Supplies the small value types for positions, sizes and rectangles, with their arithmetic and
 * bounds tests, plus angle conversion. A rectangle stores only a corner and a size; its far edges
 * and centre are worked out on each call, so moving the origin moves them all. Nothing here checks
 * for negative sizes or a zero divisor.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

// A point or vector in design units (x right, y up).
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact float comparison with no tolerance, so values reached by different arithmetic may
    // differ in the last bit.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// Axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    // All four edges count as inside, so a point on the shared edge of two adjoining rectangles is
    // in both. A negative width or height contains no point.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching counts: x ranges 0 to 10 and 10 to 15 intersect, because 10 < 10 is false.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    // Smallest rectangle holding both.
    Rect unionWith(const Rect& o) const {
        // An empty rectangle still counts by its origin: a default one joined with (10, 10, 5, 5)
        // gives (0, 0, 15, 15).
        float x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        float x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) {
    return d * kPi / 180.f;
}
inline float radiansToDegrees(float r) {
    return r * 180.f / kPi;
}

}  // namespace engine
