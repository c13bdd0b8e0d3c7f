/*
 * Animates node properties such as position, scale, rotation, opacity and colour. Starting an
 * action reads the node's present value, and update sets a blend of that start and the end, worked
 * out afresh from progress, so uneven frames add no drift. Most "By" actions let their "To" base
 * read the start, then derive the end from it and inherit update. startWithTarget needs a real
 * node, while update returns early when target_ is null.
 */
#include "engine/actions/IntervalActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Copies its arguments, which are small values here, and hands the new action to the autorelease
// pool.
template <typename T, typename... Args>
T* make(Args... args) {
    T* action = new T(args...);
    action->autorelease();
    return action;
}

// Eased progress may leave [0, 1] (back and elastic curves overshoot), so only
// the true end, exactly 1, snaps onto the end value; anything else interpolates.
bool atEnd(float t) {
    return t == 1.f;
}

// Not limited to [0, 1]: from 0 to 100 at t = 1.1 gives 110, which lets eased moves overshoot.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Bytes cannot overshoot: clamp instead of wrapping round.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Worked in float, so a falling value does not wrap: 0 to 255 at t = 0.5 is 127.5 and rounds
    // to 128.
    const float v = a + (static_cast<float>(b) - a) * t;
    // As lround inside the range (v + 0.5 is exact in double; truncation is
    // the floor for what is not negative), without a call per frame.
    if (v >= 0 && v <= 255) return static_cast<uint8_t>(static_cast<double>(v) + 0.5);
    // Reached on overshoot: 200 to 250 at t = 1.2 is 260 and becomes 255.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
}

}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 end) {
    return make<MoveTo>(duration, end);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (atEnd(t)) {
        target_->setPosition(end_);
        return;
    }
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    // The base must run first, because it reads start_. The end is derived again on each start, so
    // a move by 10 from 0, started a second time at 10, ends on 20.
    MoveTo::startWithTarget(target);
    end_ = start_ + delta_;
}

JumpTo* JumpTo::create(float duration, Vec2 end, float height, int jumps) {
    return make<JumpTo>(duration, end, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (atEnd(t)) {
        target_->setPosition(end_);
        return;
    }
    // The fraction within the current hop. 4 * hop * (1 - hop) is 0 at both ends and 1 in the
    // middle: with 2 jumps, t = 0.25 gives hop 0.5 and the full height, t = 0.5 gives hop 0 and no
    // lift. Negative progress keeps its sign through fmod, so the lift turns negative too.
    float hop = std::fmod(t * jumps_, 1.f);
    float lift = height_ * 4 * hop * (1 - hop);
    target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t) + lift);
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

void JumpBy::startWithTarget(Node* target) {
    JumpTo::startWithTarget(target);
    end_ = start_ + delta_;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (atEnd(t)) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
    return make<ScaleBy>(duration, fx, fy);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factor applies to the scale found at the start: 2 with factor 1.5 ends on 3.
    endX_ = startX_ * fx_;
    endY_ = startY_ * fy_;
}

RotateTo* RotateTo::create(float duration, float end) {
    return make<RotateTo>(duration, end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod leaves a difference strictly within ±360, so one correction brings it into [-180, 180].
    // From 350 to 10 the difference is -340, which becomes +20.
    diff_ = std::fmod(end_ - start_, 360.f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The last step stores end_ itself: a turn from 350 to 10 climbs towards 370, then lands on
    // 10, the same direction.
    target_->setRotation(atEnd(t) ? end_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float delta) {
    return make<RotateBy>(duration, delta);
}

// No shortening here, unlike RotateTo: a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(atEnd(t) ? start_ + delta_ : start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(atEnd(t) ? end_ : lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    // Starts from the node's current opacity, not from 0, so a node already at 255 shows no
    // change.
    return make<FadeIn>(duration, uint8_t{255});
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>(duration, uint8_t{0});
}

TintTo* TintTo::create(float duration, Color3B color) {
    return make<TintTo>(duration, color);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    if (atEnd(t)) {
        target_->setColor(end_);
        return;
    }
    // Channels are blended and clamped separately, so on overshoot one may stop at its limit while
    // the others go on.
    target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                              lerpByte(start_.b, end_.b, t)));
}

DelayTime* DelayTime::create(float duration) {
    // Adds nothing to its base but a duration.
    return make<DelayTime>(duration);
}

}  // namespace engine
