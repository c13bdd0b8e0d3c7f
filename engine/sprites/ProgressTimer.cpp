/*
 * Turns a percentage into textured triangles that cover the matching part of a sprite, as a pie or
 * as a bar. shownTriangles works in fractions of the content size; buildTriangles scales the
 * result to content units, clips it to the trimmed picture and adds texture coordinates and
 * colour. draw only hands the node to the renderer, so the geometry follows whatever the setters
 * stored last. The two actions at the end drive setPercentage over time and take their starting
 * value in startWithTarget, which has to run before update.
 */
#include "engine/sprites/ProgressTimer.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
namespace {

Vec2 clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f)};
}

// Clockwise angle from 12 o'clock of `v`, in [0, 2π).
float clockwiseAngle(Vec2 v) {
    // x goes first, so zero lies on +y and angles grow towards +x: (1, 0) gives π/2, and (-1, 0)
    // gives -π/2, which becomes 3π/2.
    float a = std::atan2(v.x, v.y);
    return a < 0 ? a + 2 * kPi : a;
}

// Where the ray from `c` (inside the unit square) along `d` leaves the square.
Vec2 exitPoint(Vec2 c, Vec2 d) {
    // The smallest t over the sides the ray heads for is the first side it meets. From (0.5, 0.5)
    // along (0, 1) only the top side counts: t = 0.5, exit at (0.5, 1). Components within 1e-7 of
    // zero are skipped, since dividing by them would give huge or infinite values.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-7f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-7f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, -c.y / d.y);
    if (t == std::numeric_limits<float>::max()) t = 0;
    return clamp01(c + d * t);
}

// Sutherland–Hodgman: `poly` cut down to the part inside `r`.
std::vector<Vec2> clipToRect(std::vector<Vec2> poly, const Rect& r) {
    // Cuts `poly` by one side of the rectangle and replaces it with the result, so the four calls
    // below build on each other. Corners on the kept side stay, and every edge that changes sides
    // adds its crossing point.
    auto clipEdge = [&poly](auto inside, auto intersect) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) out.push_back(a);
            if (ina != inb) out.push_back(intersect(a, b));
        }
        poly.swap(out);
    };
    auto atX = [](Vec2 a, Vec2 b, float x) {
        // Runs only for an edge whose ends lie on different sides of x, so b.x - a.x cannot be
        // zero.
        float t = (x - a.x) / (b.x - a.x);
        return Vec2(x, a.y + (b.y - a.y) * t);
    };
    auto atY = [](Vec2 a, Vec2 b, float y) {
        float t = (y - a.y) / (b.y - a.y);
        return Vec2(a.x + (b.x - a.x) * t, y);
    };
    const float x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    clipEdge([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x0); });
    if (poly.empty()) return poly;
    clipEdge([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x1); });
    if (poly.empty()) return poly;
    clipEdge([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y0); });
    if (poly.empty()) return poly;
    clipEdge([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y1); });
    return poly;
}

// 255 leaves the other factor unchanged. The product is computed as int, so it does not wrap: 128
// * 128 / 255 gives 64, rounded down.
uint8_t mul8(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* progress = new ProgressTimer();
    progress->init();
    progress->setAnchorPoint({0.5f, 0.5f});
    progress->setSprite(sprite);
    progress->autorelease();
    return progress;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // The size is copied at this moment; if the sprite's own size changes later, setSprite has to
    // be called again to pick it up.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    barChangeRate_ = clamp01(rate);
}

void ProgressTimer::shownTriangles(std::vector<Vec2>& out) const {
    const float p = percentage_ / 100.f;
    if (type_ == ProgressType::Bar) {
        const Vec2 r = barChangeRate_;
        // Each axis blends between following p (rate 1) and staying full (rate 0). Rate (1, 0) at
        // 25 % gives sx = 0.25 and sy = 1.
        const float sx = r.x * p + (1 - r.x), sy = r.y * p + (1 - r.y);
        if (sx <= 0 || sy <= 0) return;
        // Leaves the uncovered space on both sides of the midpoint in proportion to its position.
        // With midpoint 0.5 and sx = 0.25 the bar runs from 0.375 to 0.625; with midpoint 0 it
        // starts at 0. As the midpoint is within 0 to 1, the bar stays inside the content.
        const float x0 = midpoint_.x * (1 - sx), y0 = midpoint_.y * (1 - sy);
        const Vec2 bl(x0, y0), br(x0 + sx, y0), tl(x0, y0 + sy), tr(x0 + sx, y0 + sy);
        out.insert(out.end(), {bl, br, tl, tl, br, tr});
        return;
    }
    if (p <= 0) return;
    // Counter-clockwise is clockwise in a mirrored square.
    auto mirror = [this](Vec2 v) { return reverse_ ? Vec2(1 - v.x, v.y) : v; };
    // All angles are worked out in the mirrored square; applying `mirror` a second time on output
    // brings the points back.
    const Vec2 c = mirror(midpoint_);
    const float sweep = 2 * kPi * p;
    // The rim runs from the point straight above the centre, through the corners already passed,
    // to the point at the sweep angle. Centred at 50 %, the corners at π/4 and 3π/4 are passed, so
    // the rim is (0.5, 1), (1, 1), (1, 0), (0.5, 0) and gives three triangles.
    std::vector<Vec2> rim{exitPoint(c, {0, 1})};
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    std::vector<std::pair<float, Vec2>> swept;
    for (Vec2 corner : corners) {
        const Vec2 v = corner - c;
        // A midpoint lying on a corner has no direction to it, and the centre is part of each
        // triangle anyway.
        if (v.x == 0 && v.y == 0) continue;
        const float a = clockwiseAngle(v);
        if (a > 0 && a < sweep) swept.emplace_back(a, corner);
    }
    // The fan joins neighbouring rim points, so they must be in sweep order or triangles would
    // overlap.
    std::sort(swept.begin(), swept.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& s : swept) rim.push_back(s.second);
    rim.push_back(exitPoint(c, {std::sin(sweep), std::cos(sweep)}));
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {mirror(c), mirror(rim[i]), mirror(rim[i + 1])});
}

void ProgressTimer::buildTriangles(const AffineTransform& nodeToWorld, Size texturePixels,
                                   std::vector<Vertex2D>& out) const {
    SpriteTexMapping mapping;
    // Triangles are appended to `out`; on this and the next early return it keeps what it held.
    if (!sprite_ || !sprite_->texMapping(texturePixels, mapping)) return;
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    std::vector<Vec2> fractions;
    shownTriangles(fractions);
    const Color3B mine = getDisplayedColor(), theirs = sprite_->getColor();
    const Color4B color(mul8(mine.r, theirs.r), mul8(mine.g, theirs.g), mul8(mine.b, theirs.b),
                        mul8(getDisplayedOpacity(), sprite_->getOpacity()));
    for (size_t i = 0; i + 2 < fractions.size(); i += 3) {
        std::vector<Vec2> tri;
        for (size_t k = 0; k < 3; ++k)
            tri.push_back({fractions[i + k].x * size.width, fractions[i + k].y * size.height});
        // A trimmed frame covers only part of the content: keep to it.
        std::vector<Vec2> poly = clipToRect(std::move(tri), mapping.rect);
        // Cutting a triangle with a rectangle leaves a convex polygon, so a fan from its first
        // corner fills it. A triangle wholly outside leaves no corners and adds nothing.
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
            for (Vec2 p : {poly[0], poly[k], poly[k + 1]})
                out.push_back({nodeToWorld.apply(p), mapping.uvAt(p), color});
        }
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (sprite_ && sprite_->getSpriteFrame() && percentage_ > 0)
        renderer.drawProgress(*this, nodeToWorld);
}

ProgressTo* ProgressTo::create(float duration, float to) {
    auto* action = new ProgressTo(duration, to);
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On any other kind of node from_ keeps its value and update does nothing.
    if (auto* progress = dynamic_cast<ProgressTimer*>(target)) from_ = progress->getPercentage();
}

void ProgressTo::update(float t) {
    // From 20 to 80, t = 0.5 sets 50. A t outside 0 to 1 is still held to 0 to 100 by
    // setPercentage.
    if (auto* progress = dynamic_cast<ProgressTimer*>(target_))
        progress->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* action = new ProgressFromTo(duration, from, to);
    action->autorelease();
    return action;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ProgressTo::startWithTarget(target);
    // Must come after the base call, which sets from_ to the timer's current percentage.
    from_ = start_;
}

}  // namespace engine
