/*
 * Bends linear progress along a curve and drives an inner interval action with the result.
 * Easing::apply settles both ends first and then picks a formula by kind, with the elastic and
 * bounce kinds sharing the helper curves above it. EaseAction holds a retain on its inner action,
 * starts and stops it together with itself, and passes its own progress through apply before the
 * inner update. A null inner action is allowed and makes the whole thing a no-op of zero length.
 */
#include "engine/actions/Easing.h"

#include "engine/math/Geometry.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kBackOvershoot = 1.70158f;

// Four parabolas of equal steepness, each moved to its own low point. The offsets make neighbours
// meet at 1: at t = 1/2.75 the first gives 1, and the second gives 0.25 + 0.75 = 1. Changing one
// constant alone opens a jump.
float bounceOutCurve(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine around 1 whose swing shrinks as 2^(-10t). The quarter-period shift puts the sine at -1
// for t = 0, so the curve starts on 0; at t = 1 a swing of up to about 0.001 is left, which apply
// hides.
float elasticOutCurve(float t, float period) {
    const float s = period / 4;
    return std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// The out curve mirrored in time and value: in(t) = 1 - out(1 - t).
float elasticInCurve(float t, float period) {
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

}  // namespace

float Easing::apply(float t) const {
    // Exact ends matter: ExponentialIn would give about 0.001 at 0, and the interval actions snap
    // to their end value on exactly 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Also keeps the elastic helpers from dividing by a zero period.
    const float period = param > 0 ? param : 0.3f;
    // A rate of zero or below has no curve (0 would be a step, 1/0 worse): linear.
    const float rate = param > 0 ? param : 1.f;
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::In:
            return std::pow(t, rate);
        case Kind::Out:
            // With rate 2, t = 0.25 gives 0.5.
            return std::pow(t, 1 / rate);
        case Kind::InOut: {
            float u = t * 2;
            if (u < 1) return 0.5f * std::pow(u, rate);
            return 1 - 0.5f * std::pow(2 - u, rate);
        }
        case Kind::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Kind::SineOut:
            return std::sin(t * kPi / 2);
        case Kind::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Kind::BackIn:
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        case Kind::BackOut: {
            float u = t - 1;
            return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
        }
        case Kind::BackInOut: {
            const float s = kBackOvershoot * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Kind::ElasticIn:
            return elasticInCurve(t, period);
        case Kind::ElasticOut:
            return elasticOutCurve(t, period);
        case Kind::ElasticInOut: {
            float u = t * 2;
            if (u < 1) return 0.5f * elasticInCurve(u, period);
            return 0.5f * elasticOutCurve(u - 1, period) + 0.5f;
        }
        case Kind::BounceIn:
            // Plays the bounce backwards and upside down, so the small hops come first.
            return 1 - bounceOutCurve(1 - t);
        case Kind::BounceOut:
            return bounceOutCurve(t);
        case Kind::BounceInOut:
            if (t < 0.5f) return 0.5f * (1 - bounceOutCurve(1 - t * 2));
            return 0.5f * bounceOutCurve(t * 2 - 1) + 0.5f;
        case Kind::ExponentialIn:
            return std::pow(2.f, 10 * (t - 1));
        case Kind::ExponentialOut:
            return 1 - std::pow(2.f, -10 * t);
    }
    return t;
}

EaseAction* EaseAction::create(ActionInterval* action, Easing easing) {
    auto* a = new EaseAction(action, easing);
    a->autorelease();
    return a;
}

EaseAction::EaseAction(ActionInterval* action, Easing easing)
    : ActionInterval(action ? action->getDuration() : 0), inner_(action), easing_(easing) {
    if (inner_) inner_->retain();
}

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

// Asks about the eased value, since that is what update hands the inner action at t.
bool EaseAction::reachesImpure(float t) const {
    return inner_ && inner_->reachesImpure(easing_.apply(t));
}

bool EaseAction::impureFrom(float& time) const {
    // Only an inner action that is never impure keeps a fixed time here:
    // the easing bends every other.
    float inner = 0;
    if (!inner_ || !inner_->impureFrom(inner) || inner != std::numeric_limits<float>::infinity())
        return false;
    // Written on success alone; a false answer leaves the caller's `time` as it was.
    time = inner;
    return true;
}

void EaseAction::update(float t) {
    if (inner_) inner_->update(easing_.apply(t));
}

}  // namespace engine
