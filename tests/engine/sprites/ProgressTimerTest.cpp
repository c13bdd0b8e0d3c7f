/*
 * Tests the geometry of a progress display, radial and bar, and the actions that animate its
 * percentage. makeTimer wraps a sprite frame, triangles returns the vertices in the timer's own
 * coordinates, and area adds up what they cover. The shape tests compare that area and the
 * vertices' bounds with figures worked out for a 100 × 100 square, so they do not depend on how
 * the shape is split into triangles. The last test runs a live scene and reads the percentage
 * midway and at the end.
 */
#include "engine/sprites/ProgressTimer.h"

#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

// Larger than the test frames, so a texture coordinate is a position divided by 128 and not simply
// a share of the frame.
constexpr Size kPage{128, 128};

// offset is the distance from the centre of the untrimmed picture to the centre of the kept part;
// both it and original are left out for a frame that was not trimmed.
ProgressTimer* makeTimer(Rect frameRect, Vec2 offset = {}, Size original = {}) {
    return ProgressTimer::create(Sprite::createWithSpriteFrame(
        SpriteFrame::create("p.png", frameRect, false, offset, original)));
}

std::vector<Vertex2D> triangles(const ProgressTimer* p) {
    std::vector<Vertex2D> out;
    // The identity transform leaves the vertices in local coordinates, with the origin at the
    // lower left and y up.
    p->buildTriangles(AffineTransform::identity(), kPage, out);
    return out;
}

// Half the cross product of two sides is a triangle's area: (0,0), (100,0), (0,100) gives 5000.
// The absolute value makes the winding irrelevant, and overlapping triangles count twice, so an
// overlap shows as too large a sum. An empty list gives 0.
double area(const std::vector<Vertex2D>& v) {
    double sum = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i].pos, b = v[i + 1].pos, c = v[i + 2].pos;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

struct RadialCase {
    float percentage;
    bool reverse;
    // The part of the 100 × 100 square that must be covered, and a box all
    // vertices must stay in.
    double fraction;
    Rect within;
};

// At multiples of 45° the swept part of a square is exactly the swept share.
const RadialCase kRadialCases[] = {
    {0, false, 0, {0, 0, 100, 100}},         {12.5f, false, 0.125, {50, 50, 50, 50}},
    {25, false, 0.25, {50, 50, 50, 50}},  // 12 to 3 o'clock: the top-right quarter
    {25, true, 0.25, {0, 50, 50, 50}},    // reversed: the top-left quarter
    {37.5f, false, 0.375, {50, 0, 50, 100}}, {50, false, 0.5, {50, 0, 50, 100}},  // the right half
    {50, true, 0.5, {0, 0, 50, 100}},        {75, false, 0.75, {0, 0, 100, 100}},
    {100, false, 1.0, {0, 0, 100, 100}},
};

// The parametrised tests run under the name Sweeps/RadialProgressTest, so the plain TEST cases of
// the same name below form a separate suite and the two fixtures do not clash.
class RadialProgressTest : public ::testing::TestWithParam<RadialCase> {};

// Area tells how much is shown and the box tells on which side; neither is enough alone. At 12.5 %
// the sweep is the triangle (50,50), (50,100), (100,100), whose area of 1250 is an eighth of
// 10000.
TEST_P(RadialProgressTest, SweepsClockwiseFromTwelve) {
    const RadialCase& c = GetParam();
    render_test::AssetFolder assets;
    ProgressTimer* p = makeTimer({0, 0, 100, 100});
    p->setPercentage(c.percentage);
    p->setReverseDirection(c.reverse);
    const std::vector<Vertex2D> v = triangles(p);
    EXPECT_NEAR(area(v), c.fraction * 100 * 100, 1e-2);
    for (const Vertex2D& vert : v) {
        EXPECT_GE(vert.pos.x, c.within.minX() - 1e-3f);
        EXPECT_LE(vert.pos.x, c.within.maxX() + 1e-3f);
        EXPECT_GE(vert.pos.y, c.within.minY() - 1e-3f);
        EXPECT_LE(vert.pos.y, c.within.maxY() + 1e-3f);
        // Texture coordinates follow the position (the frame is the page's corner).
        EXPECT_NEAR(vert.uv.x, vert.pos.x / 128, 1e-5);
        // The page's v runs downwards, so the top edge at y = 100 has v = 0.
        EXPECT_NEAR(vert.uv.y, (100 - vert.pos.y) / 128, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, RadialProgressTest, ::testing::ValuesIn(kRadialCases));

TEST(RadialProgressTest, SweptAreaGrowsWithThePercentage) {
    render_test::AssetFolder assets;
    ProgressTimer* p = makeTimer({0, 0, 100, 100});
    p->setMidpoint({0.3f, 0.8f});  // off centre: still monotone, still whole at 100 %
    // Below any area, so the first step, which may cover nothing, passes too.
    double last = -1;
    for (int pct = 0; pct <= 100; pct += 5) {
        p->setPercentage(static_cast<float>(pct));
        const double a = area(triangles(p));
        // The small margin lets an area equal to the previous one pass; only shrinking fails.
        EXPECT_GT(a, last - 1e-6) << pct;
        last = a;
    }
    EXPECT_NEAR(last, 100 * 100, 1e-2);
}

// A rate of 1 makes that axis grow with the percentage and a rate of 0 shows it in full. The
// midpoint is the spot that stays put: with x = 1 and 30 %, the bar starts at 100 × (1 - 0.3) =
// 70.
struct BarCase {
    Vec2 midpoint, rate;
    float percentage;
    Rect shown;
};

const BarCase kBarCases[] = {
    {{0, 0.5f}, {1, 0}, 30, {0, 0, 30, 100}},      // grows rightwards
    {{1, 0.5f}, {1, 0}, 30, {70, 0, 30, 100}},     // grows leftwards
    {{0.5f, 0}, {0, 1}, 40, {0, 0, 100, 40}},      // grows upwards
    {{0.5f, 0.5f}, {1, 1}, 50, {25, 25, 50, 50}},  // from the middle both ways
    {{0, 0}, {1, 0}, 100, {0, 0, 100, 100}},
};

TEST(BarProgressTest, ShowsTheRectangleFromItsMidpoint) {
    render_test::AssetFolder assets;
    for (const BarCase& c : kBarCases) {
        ProgressTimer* p = makeTimer({0, 0, 100, 100});
        p->setType(ProgressType::Bar);
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percentage);
        const std::vector<Vertex2D> v = triangles(p);
        // One rectangle as two triangles.
        ASSERT_EQ(v.size(), 6u);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vertex2D& vert : v) {
            x0 = std::min(x0, vert.pos.x), x1 = std::max(x1, vert.pos.x);
            y0 = std::min(y0, vert.pos.y), y1 = std::max(y1, vert.pos.y);
        }
        EXPECT_NEAR(x0, c.shown.minX(), 1e-3);
        EXPECT_NEAR(x1, c.shown.maxX(), 1e-3);
        EXPECT_NEAR(y0, c.shown.minY(), 1e-3);
        EXPECT_NEAR(y1, c.shown.maxY(), 1e-3);
        // The bounds alone would also fit triangles that leave part of the box open, so the area
        // has to match as well.
        EXPECT_NEAR(area(v), c.shown.size.width * c.shown.size.height, 1e-2);
    }
}

// The sweep runs over the untrimmed square and is then cut to the kept part. That part is centred
// at 50 + 25 = 75 and 40 wide, so it spans 55 to 95 on both axes.
TEST(RadialProgressTest, TrimmedFrameIsCutToItsKeptPart) {
    render_test::AssetFolder assets;
    // 100 × 100 untrimmed; the kept 40 × 40 lies in the top-right quarter.
    ProgressTimer* p = makeTimer({0, 0, 40, 40}, {25, 25}, {100, 100});
    EXPECT_EQ(p->getContentSize(), Size(100, 100));
    p->setPercentage(100);
    std::vector<Vertex2D> v = triangles(p);
    EXPECT_NEAR(area(v), 40 * 40, 1e-2);
    for (const Vertex2D& vert : v) {
        EXPECT_GE(vert.pos.x, 55 - 1e-3f);
        EXPECT_GE(vert.pos.y, 55 - 1e-3f);
    }
    // A quarter sweep from 12 o'clock covers the kept part completely.
    p->setPercentage(25);
    EXPECT_NEAR(area(triangles(p)), 40 * 40, 1e-2);
    // The left half holds none of it.
    p->setReverseDirection(true);
    p->setPercentage(50);
    EXPECT_NEAR(area(triangles(p)), 0, 1e-2);
}

TEST(ProgressActionTest, ProgressToAndFromToMoveThePercentage) {
    HeadlessHarness harness;
    render_test::AssetFolder assets;
    Scene* scene = Scene::create();
    ProgressTimer* a = makeTimer({0, 0, 10, 10});
    ProgressTimer* b = makeTimer({0, 0, 10, 10});
    // ProgressTo takes its start from the timer, here 20, while ProgressFromTo below brings its
    // own.
    a->setPercentage(20);
    scene->addChild(a);
    scene->addChild(b);
    Director::getInstance().runWithScene(scene);
    a->runAction(ProgressTo::create(1.f, 80));
    b->runAction(ProgressFromTo::create(1.f, 100, 0));
    harness.runFrames(30);
    // Halfway from 20 to 80, as from 100 to 0, is 50. One frame moves the first timer by 1 and the
    // second by about 1.7, so a tolerance of 0.5 catches a single frame too many or too few.
    EXPECT_NEAR(a->getPercentage(), 50, 0.5);
    EXPECT_NEAR(b->getPercentage(), 50, 0.5);
    // 61 frames in all, one more than the second needs, so both must have landed exactly on their
    // targets.
    harness.runFrames(31);
    EXPECT_FLOAT_EQ(a->getPercentage(), 80);
    EXPECT_FLOAT_EQ(b->getPercentage(), 0);
}

}  // namespace
}  // namespace engine
