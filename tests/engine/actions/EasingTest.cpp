/*
 * Checks the easing curves twice: as plain functions against separately written formulas, and as
 * the progress of real actions on a node. One table pairs each curve with its formula in double,
 * and three tests run over it for values, end points and frame-by-frame movement. A second table
 * picks times where a curve leaves the range 0 to 1, to show that positions, scales and angles
 * follow it while byte values are clamped. Frames last 1/8 s, so progress is exact in float.
 */
#include "engine/actions/Easing.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/IntervalActions.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The curves written out from their textbook definitions, in double, so the
// engine's float code is checked against an independent version.
constexpr double kPiD = 3.14159265358979323846;
// Shared by the back curves and sets how far they overshoot. The ease-in form is negative while t
// is below 1.70158 / 2.70158, about 0.63.
constexpr double kBack = 1.70158;

// Four parabolas that meet at height 1. At t = 1 / 2.75 the first gives 1 and the second gives
// 0.25 + 0.75, also 1, so there is no jump between the pieces.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
    if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
// The shift by p / 4 makes the sine -1 at t = 0, so the curve starts at 0. The swing then fades
// towards 2^-10 at t = 1.
double elasticOut(double t, double p) {
    return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * 2 * kPiD / p) + 1;
}
// The mirror image of elasticOut: the value at t equals 1 - elasticOut(1 - t, p).
double elasticIn(double t, double p) {
    return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPiD / p);
}
double backInOut(double t) {
    const double s = kBack * 1.525;
    // The first half is the ease-in form on doubled time at half height. At t = 0.125 it is about
    // -0.053, below the start.
    if (t < 0.5) return 0.5 * (2 * t) * (2 * t) * ((s + 1) * 2 * t - s);
    // Here u runs from -1 to 0. At u = -1 the result is 0.5, which joins the first half without a
    // gap.
    const double u = 2 * t - 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}

struct CurveCase {
    const char* name;
    Easing easing;
    // Works in double, so rounding in the reference stays far below the tolerance of the
    // comparison.
    std::function<double(double)> formula;
};

// Built once and handed out by reference. The out curves raise t to 1 / rate, which is why their
// formulas are roots while the in curves are powers.
const std::vector<CurveCase>& curveCases() {
    static const std::vector<CurveCase> cases = {
        {"Linear", Easing::linear(), [](double t) { return t; }},
        {"InRate2", Easing::in(2), [](double t) { return t * t; }},
        {"InRate3", Easing::in(3), [](double t) { return t * t * t; }},
        {"OutRate2", Easing::out(2), [](double t) { return std::sqrt(t); }},
        {"OutRate3", Easing::out(3), [](double t) { return std::cbrt(t); }},
        {"InOutRate2", Easing::inOut(2),
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"InOutRate3", Easing::inOut(3),
         [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - 4 * std::pow(1 - t, 3); }},
        {"SineIn", Easing::sineIn(), [](double t) { return 1 - std::cos(t * kPiD / 2); }},
        {"SineOut", Easing::sineOut(), [](double t) { return std::sin(t * kPiD / 2); }},
        {"SineInOut", Easing::sineInOut(), [](double t) { return (1 - std::cos(kPiD * t)) / 2; }},
        {"BackIn", Easing::backIn(), [](double t) { return t * t * ((kBack + 1) * t - kBack); }},
        {"BackOut", Easing::backOut(),
         [](double t) { return 1 + (t - 1) * (t - 1) * ((kBack + 1) * (t - 1) + kBack); }},
        {"BackInOut", Easing::backInOut(), backInOut},
        {"ElasticInDefault", Easing::elasticIn(), [](double t) { return elasticIn(t, 0.3); }},
        {"ElasticOutDefault", Easing::elasticOut(), [](double t) { return elasticOut(t, 0.3); }},
        {"ElasticOutPeriod045", Easing::elasticOut(0.45f),
         [](double t) { return elasticOut(t, 0.45); }},
        {"ElasticInOut", Easing::elasticInOut(0.4f),
         [](double t) {
             // The ease-in fills the first half and the ease-out the second, both at half height,
             // meeting at 0.5.
             return t < 0.5 ? 0.5 * elasticIn(2 * t, 0.4) : 0.5 * elasticOut(2 * t - 1, 0.4) + 0.5;
         }},
        {"BounceIn", Easing::bounceIn(), [](double t) { return 1 - bounceOut(1 - t); }},
        {"BounceOut", Easing::bounceOut(), bounceOut},
        {"BounceInOut", Easing::bounceInOut(),
         [](double t) {
             // An ease-in bounce is the ease-out read backwards from the top, squeezed here into
             // the first half.
             return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 * bounceOut(2 * t - 1) + 0.5;
         }},
        {"ExponentialIn", Easing::exponentialIn(),
         [](double t) { return std::pow(2.0, 10 * (t - 1)); }},
        {"ExponentialOut", Easing::exponentialOut(),
         [](double t) { return 1 - std::pow(2.0, -10 * t); }},
    };
    return cases;
}

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EasingCurve, MatchesItsFormulaAcrossTheRange) {
    const CurveCase& c = GetParam();
    // The two ends are left out because some formulas miss them: the exponential ease-in gives
    // 2^-10 at t = 0, not 0. Steps of 1/64 are exact in float, so the cast adds no error.
    for (int i = 1; i < 64; ++i) {
        const double t = i / 64.0;
        EXPECT_NEAR(c.easing.apply(static_cast<float>(t)), c.formula(t), 2e-5) << "t=" << t;
    }
}

TEST_P(EasingCurve, StartsAndEndsExactlyAndClampsOutsideTheRange) {
    const Easing e = GetParam().easing;
    // Exact equality is wanted here, which a bare formula with a 2^-10 remainder would not give.
    EXPECT_EQ(e.apply(0.f), 0.f);
    EXPECT_EQ(e.apply(1.f), 1.f);
    EXPECT_EQ(e.apply(-0.5f), 0.f);
    EXPECT_EQ(e.apply(1.5f), 1.f);
}

// Run as a real eased move on a node, stepped by frames of 1/8 s (exact in float,
// so the progress at each frame is exactly k/8): the node sits on the curve.
TEST_P(EasingCurve, DrivesAMoveOnANodeFrameByFrame) {
    const CurveCase& c = GetParam();
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    node->setPosition(20, 50);
    scene->addChild(node);
    node->runAction(EaseAction::create(MoveTo::create(1.f, {220, 50}), c.easing));
    // Stops at 7/8 so that the last frame can be checked on its own for an exact landing.
    for (int k = 1; k <= 7; ++k) {
        harness.runFrames(1, 0.125f);
        // The way from 20 to 220 is 200 long, so linear easing at k = 4 gives 120.
        const double expected = 20 + 200 * c.formula(k / 8.0);
        EXPECT_NEAR(node->getPositionX(), expected, 2e-3) << "frame " << k;
        // The action ends by time and not by reaching its target, so a curve that is already past
        // 1 must keep it running.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    }
    harness.runFrames(1, 0.125f);
    EXPECT_EQ(node->getPosition(), Vec2(220, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EasingCurve, ::testing::ValuesIn(curveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Curves that leave [0, 1] must carry the node past its end (and before its
// start) rather than snapping onto the end value early.
struct OvershootCase {
    const char* name;
    Easing easing;
    // It also has to be a multiple of 1/8, because it is turned into a whole number of frames.
    double t;  // a time where the curve is outside [0, 1]
};

class EasingOvershoot : public ::testing::TestWithParam<OvershootCase> {};

TEST_P(EasingOvershoot, MovesAndScalesBeyondTheEndValues) {
    const OvershootCase& c = GetParam();
    const float eased = c.easing.apply(static_cast<float>(c.t));
    // Guards the table: a case whose curve stays inside the range would prove nothing here.
    ASSERT_TRUE(eased > 1.f || eased < 0.f) << "case does not leave [0,1]: " << eased;
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    // Three actions run side by side from x = 0, scale 1 and angle 0. For back-out at 0.5 the
    // eased value is about 1.088, giving x 108.8, scale 3.175 and angle 97.9.
    node->runAction(EaseAction::create(MoveTo::create(1.f, {100, 0}), c.easing));
    node->runAction(EaseAction::create(ScaleTo::create(1.f, 3.f), c.easing));
    node->runAction(EaseAction::create(RotateBy::create(1.f, 90.f), c.easing));
    harness.runFrames(static_cast<int>(c.t * 8), 0.125f);
    EXPECT_NEAR(node->getPositionX(), 100 * eased, 1e-3);
    EXPECT_NEAR(node->getScale(), 1 + 2 * eased, 1e-4);
    EXPECT_NEAR(node->getRotation(), 90 * eased, 1e-3);
}

// Opacity and colour are bytes: an overshooting curve stops at 0 or 255 instead of
// wrapping round (a fade-in must never flash opaque on its first frames).
TEST_P(EasingOvershoot, FadesAndTintsStayWithinTheByteRange) {
    const OvershootCase& c = GetParam();
    const double eased = c.easing.apply(static_cast<float>(c.t));
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    node->setOpacity(10);
    node->setColor({250, 5, 128});
    scene->addChild(node);
    node->runAction(EaseAction::create(FadeTo::create(1.f, 245), c.easing));
    node->runAction(EaseAction::create(TintTo::create(1.f, {5, 250, 128}), c.easing));
    harness.runFrames(static_cast<int>(c.t * 8), 0.125f);
    // Clamps before rounding, as the bytes must. For back-in at 0.25 the eased value is about
    // -0.064: opacity would be -5 and becomes 0, red would be 266 and becomes 255.
    auto expectedByte = [&](double from, double to) {
        return static_cast<int>(std::lround(std::clamp(from + (to - from) * eased, 0.0, 255.0)));
    };
    EXPECT_EQ(node->getOpacity(), expectedByte(10, 245));
    EXPECT_EQ(node->getColor().r, expectedByte(250, 5));
    EXPECT_EQ(node->getColor().g, expectedByte(5, 250));
    // Start and target are equal for blue, so no overshoot may change it.
    EXPECT_EQ(node->getColor().b, 128);
}

// Both sides of the range are covered: back-in dips to about -0.064 at 0.25, and elastic-out
// reaches about 1.36 at 0.125.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingOvershoot,
    ::testing::Values(OvershootCase{"BackOutPastEnd", Easing::backOut(), 0.5},
                      OvershootCase{"BackInBeforeStart", Easing::backIn(), 0.25},
                      OvershootCase{"ElasticOutPastEnd", Easing::elasticOut(0.3f), 0.125},
                      OvershootCase{"BackInOutBeforeStart", Easing::backInOut(), 0.125},
                      OvershootCase{"BackInOutPastEnd", Easing::backInOut(), 0.875}),
    [](const auto& info) { return std::string(info.param.name); });

// A rate of zero or below has no curve; it falls back to linear instead of
// producing a step (rate 0) or a division by zero.
TEST(EasingRate, NonPositiveRatesFallBackToLinear) {
    for (float rate : {0.f, -2.f}) {
        for (Easing e : {Easing::in(rate), Easing::out(rate), Easing::inOut(rate)}) {
            // The quarter points matter because an in-out curve passes through 0.5 at the middle
            // anyway and would look linear there.
            for (float t : {0.25f, 0.5f, 0.75f}) EXPECT_FLOAT_EQ(e.apply(t), t) << "rate " << rate;
        }
    }
}

}  // namespace
}  // namespace engine
