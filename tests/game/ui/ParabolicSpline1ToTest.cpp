/*
 * Checks a flight along a parabola from a start to an end point with a given highest y, first as a
 * plain function of time from 0 to 1 and then as an action moving a node. The parameterised test
 * samples the curve for its ends, its peak and its reverse. The remaining tests run it frame by
 * frame and give it a top that lies below its end.
 */
#include "game/ui/ParabolicSpline1To.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Vec2;

// The highest point along a flight, sampled finely.
Vec2 highest(const ParabolicSpline1To& flight) {
    Vec2 top = flight.positionAt(0);
    // Takes 1001 samples, both ends included. The strict comparison keeps the earliest of equal
    // heights, and the true peak may fall between two samples, hence the tolerance of 0.5 in the
    // test.
    for (int i = 1; i <= 1000; ++i) {
        const Vec2 p = flight.positionAt(i / 1000.f);
        if (p.y > top.y) top = p;
    }
    return top;
}

struct FlightCase {
    const char* name;
    Vec2 start, end;
    float top;
    float peakX;  // where the path is highest, worked out by hand for each case
};

class ParabolicSpline1ToTest : public ::testing::TestWithParam<FlightCase> {};

TEST_P(ParabolicSpline1ToTest, LeavesTheStartPeaksAtTheTopAndLandsOnTheEnd) {
    const FlightCase& c = GetParam();
    engine::RefPtr<ParabolicSpline1To> flight =
        ParabolicSpline1To::create(1, c.start, c.end, c.top);
    EXPECT_NEAR(flight->positionAt(0).x, c.start.x, 1e-3);
    EXPECT_NEAR(flight->positionAt(0).y, c.start.y, 1e-3);
    // Compared exactly, unlike the start: rounding along the curve must not leave a node slightly
    // off its target.
    EXPECT_EQ(flight->positionAt(1), c.end) << "exactly on the end";
    const Vec2 peak = highest(*flight);
    EXPECT_NEAR(peak.y, c.top, 0.5);
    EXPECT_NEAR(peak.x, c.peakX, 0.5);
    // The reverse flies the same path backwards.
    engine::RefPtr<ParabolicSpline1To> back = flight->reverse();
    // The moment t of the flight is the moment 1 − t of its reverse, for example 0.37 and 0.63.
    for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
        const Vec2 a = flight->positionAt(t), b = back->positionAt(1 - t);
        EXPECT_NEAR(a.x, b.x, 0.01);
        EXPECT_NEAR(a.y, b.y, 0.05);
    }
}

// The peak divides the way across in the ratio of the square roots of the two heights below the
// top. DownTheBoard: 450 − 400 = 50 and 450 − 100 = 350, roots 7.07 and 18.71, so 7.07 / 25.78 of
// 200 is 54.86 and the peak lies at 154.86.
INSTANTIATE_TEST_SUITE_P(
    Flights, ParabolicSpline1ToTest,
    ::testing::Values(FlightCase{"Level", {100, 100}, {300, 100}, 300, 200},
                      FlightCase{"DownTheBoard", {100, 400}, {300, 100}, 450, 154.86f},
                      FlightCase{"StartAtTheTop", {100, 300}, {300, 100}, 300, 100},
                      FlightCase{"Backwards", {300, 100}, {100, 200}, 260, 175.96f},
                      FlightCase{"Vertical", {200, 100}, {200, 50}, 250, 200}),
    [](const ::testing::TestParamInfo<FlightCase>& info) { return info.param.name; });

TEST(ParabolicSpline1ToActionTest, MovesItsNodeFrameByFrameAndEndsOnTheEnd) {
    engine::HeadlessHarness harness;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene.get());
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(ParabolicSpline1To::create(0.5f, {100, 100}, {300, 100}, 300));
    // 15 frames make 0.25 s, half of the flight; a level flight peaks there, at x 200.
    harness.runFrames(15);
    EXPECT_NEAR(node->getPositionX(), 200, 0.5) << "half way at 0.25 s";
    EXPECT_NEAR(node->getPositionY(), 300, 0.5);
    harness.runFrames(15);
    EXPECT_EQ(node->getPosition(), Vec2(300, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A clone flies again from its own start.
    node->runAction(ParabolicSpline1To::create(0.5f, {0, 0}, {40, 0}, 10)->clone());
    harness.runFrames(30);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
}

TEST(ParabolicSpline1ToActionTest, ATopBelowAnEndIsRaisedToIt) {
    // The end is at 50, above the requested top of 20. Taken literally, the height left for the
    // descent would be −30, which has no real square root, so the samples are checked for being
    // finite.
    engine::RefPtr<ParabolicSpline1To> flight =
        ParabolicSpline1To::create(1, {0, 0}, {100, 50}, 20);
    for (int i = 0; i <= 100; ++i) {
        const Vec2 p = flight->positionAt(i / 100.f);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "t " << i / 100.f;
        // The raised top is 50; the extra 0.01 allows for rounding.
        EXPECT_LE(p.y, 50.01f);
    }
    EXPECT_EQ(flight->positionAt(1), Vec2(100, 50));
}

}  // namespace
