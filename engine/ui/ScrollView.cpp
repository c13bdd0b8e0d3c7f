/*
 * Moves an inner container behind a clipped view, by finger, by fling or by timed scroll. Touches
 * on the view itself and those reported through interceptTouch feed the same tracking steps:
 * startTracking, trackTo, stopTracking. A release may leave a fling or a spring-back in mode_,
 * which update then advances each frame. All movement passes through applyOffset, which also
 * notifies the listener.
 */
#include "engine/ui/ScrollView.h"

#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

double now() {
    return Director::getInstance().getClock().seconds();
}

// A fling past an end with bounce on stops this much faster than in range.
constexpr float kOverrunTimeConstant = 0.04f;

}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create(Size viewSize) {
    ScrollView* view = create();
    view->setContentSize(viewSize);
    return view;
}

bool ScrollView::init() {
    // Most methods use inner_ without a null check, so it is created before anything else.
    inner_ = Node::create();
    Panel::init();
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Nested views would both follow one finger; each keeps its own touches.
    setPropagateTouchEvents(false);
    addChild(inner_.get());
    return true;
}

// ---- geometry ----

void ScrollView::setContentSize(Size size) {
    Panel::setContentSize(size);
    // Passing the container's own size again enforces the new minimum and brings the offset back
    // into range. The null check covers a call made before init.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    size.width = std::max(size.width, view.width);
    size.height = std::max(size.height, view.height);
    const Size old = inner_->getContentSize();
    Vec2 offset = inner_->getPosition();
    // Growing from 300 to 500 at offset -100 gives -300, and the top edge stays at 200 (-100 + 300
    // = -300 + 500).
    offset.y += old.height - size.height;  // keep the top edge in place
    inner_->setContentSize(size);
    // The range depends on the container's size, so the clamp has to follow the resize.
    applyOffset(clampOffset(offset));
}

Vec2 ScrollView::getMinOffset() const {
    const Size view = getContentSize(), inner = inner_->getContentSize();
    // A view 200 high over 500 of content gives -300. The cap at 0 keeps the minimum from
    // exceeding the maximum, which std::clamp requires.
    return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::getMaxOffset() const {
    return {0, 0};
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = getMinOffset(), hi = getMaxOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::isOutOfRange(Vec2 offset) const {
    return clampOffset(offset) != offset;
}

Vec2 ScrollView::dampen(Vec2 raw) const {
    const Vec2 inside = clampOffset(raw);
    // With bounce, a raw offset 40 past the end shows as 20 past it; without bounce the content
    // stops at the end.
    return bounce_ ? inside + (raw - inside) * 0.5f : inside;
}

// Inverse of dampen with bounce on: 20 past the end becomes 40 again.
Vec2 ScrollView::undampen(Vec2 shown) const {
    const Vec2 inside = clampOffset(shown);
    return inside + (shown - inside) * 2.f;
}

Vec2 ScrollView::allowedAxes() const {
    switch (direction_) {
        case ScrollDirection::Vertical:
            return {0, 1};
        case ScrollDirection::Horizontal:
            return {1, 0};
        case ScrollDirection::Both:
            break;
    }
    return {1, 1};
}

// ---- moving the content ----

void ScrollView::applyOffset(Vec2 offset) {
    // The listener is not called when nothing moves.
    if (inner_->getPosition() == offset) return;
    inner_->setPosition(offset);
    // Calls a copy, so a listener may replace itself while it runs.
    if (ScrollCallback callback = scrollCallback_) callback(this);
}

void ScrollView::setContentOffset(Vec2 offset) {
    mode_ = Mode::None;
    applyOffset(offset);
    // During a drag the finger's position is rebased, so the next move continues from the new
    // offset instead of jumping back.
    if (dragging_) rawOffset_ = undampen(getContentOffset());
}

void ScrollView::jumpToTop() {
    setContentOffset({getContentOffset().x, getMinOffset().y});
}

void ScrollView::jumpToBottom() {
    setContentOffset({getContentOffset().x, 0});
}

void ScrollView::jumpToLeft() {
    setContentOffset({0, getContentOffset().y});
}

void ScrollView::jumpToRight() {
    setContentOffset({getMinOffset().x, getContentOffset().y});
}

void ScrollView::jumpToPercentVertical(float percent) {
    const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
    // The vertical offset is lowest at the top, hence 1 - p: with a minimum of -300, 25 percent
    // gives -225.
    setContentOffset({getContentOffset().x, getMinOffset().y * (1 - p)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
    setContentOffset({getMinOffset().x * p, getContentOffset().y});
}

void ScrollView::scrollToOffset(Vec2 offset, float seconds) {
    const Vec2 to = clampOffset(offset);
    // Also keeps a zero duration out of update, which divides by tweenTime_.
    if (seconds <= 0) {
        setContentOffset(to);
        return;
    }
    startTween(to, seconds);
}

void ScrollView::scrollToTop(float seconds) {
    scrollToOffset({getContentOffset().x, getMinOffset().y}, seconds);
}

void ScrollView::scrollToBottom(float seconds) {
    scrollToOffset({getContentOffset().x, 0}, seconds);
}

void ScrollView::startTween(Vec2 to, float seconds) {
    mode_ = Mode::Tween;
    tweenFrom_ = getContentOffset();
    tweenTo_ = to;
    tweenTime_ = seconds;
    tweenElapsed_ = 0;
}

// ---- touches ----

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: a second touch is refused while the first is tracked.
    if (trackedTouch_ != -1) return false;
    if (!Panel::onTouchBegan(touch)) return false;
    startTracking(touch->getId(), touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    Panel::onTouchMoved(touch);
    if (touch->getId() == trackedTouch_) trackTo(touch->getLocation(), nullptr);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() == trackedTouch_) stopTracking();
    Panel::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch->getId() == trackedTouch_) stopTracking();
    Panel::onTouchCancelled(touch);
}

void ScrollView::interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            // A touch claimed by an inner widget does not pass through onTouchBegan, so the
            // enabled checks are made here.
            if (trackedTouch_ == -1 && isTouchEnabled() && isEnabled())
                startTracking(touch->getId(), touch->getLocation());
            break;
        case TouchEventType::Moved:
            if (touch->getId() == trackedTouch_) trackTo(touch->getLocation(), sender);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Cancelled:
            if (touch->getId() == trackedTouch_) stopTracking();
            break;
    }
}

void ScrollView::startTracking(int touchId, Vec2 world) {
    trackedTouch_ = touchId;
    dragging_ = false;
    trackStart_ = trackLast_ = world;
    samples_.clear();
    // A finger on a moving list catches it.
    mode_ = Mode::None;
}

void ScrollView::trackTo(Vec2 world, Widget* sender) {
    if (!dragging_) {
        // Until the threshold is reached the press still belongs to the widget, and the content
        // stays still.
        if (world.distance(trackStart_) < kDragThreshold) return;
        dragging_ = true;
        if (sender) sender->cancelPress();
        cancelPress();
        // The content follows the finger from where the press began.
        trackLast_ = trackStart_;
        // Starting from the undamped offset avoids a jump when the content is caught while pulled
        // past an end.
        rawOffset_ = undampen(getContentOffset());
        samples_.push_back({now(), getContentOffset()});
    }
    const Vec2 axes = allowedAxes();
    // Converts the world movement into the view's own units, so the content keeps up with the
    // finger in a scaled view.
    const Vec2 d = getWorldToNodeTransform().applyVector(world - trackLast_);
    trackLast_ = world;
    rawOffset_ += Vec2(d.x * axes.x, d.y * axes.y);
    applyOffset(dampen(rawOffset_));
    const double t = now();
    // Samples hold the shown offset, not the raw one. Old ones are dropped, but two are kept.
    samples_.push_back({t, getContentOffset()});
    while (samples_.size() > 2 && samples_.front().time < t - kVelocityWindow) samples_.pop_front();
}

void ScrollView::stopTracking() {
    trackedTouch_ = -1;
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = Vec2();
    // Moves within the window before the release give the speed; a finger
    // that rested longer than that lets go of a still list.
    const double t = now();
    const Sample* first = nullptr;
    for (const Sample& s : samples_)
        if (s.time >= t - kVelocityWindow - 1e-9) {
            first = &s;
            break;
        }
    // Moving from -50 to -20 in 0.05 seconds gives 600 units a second. A single recent sample has
    // no time span, so the speed stays zero and nothing is divided by zero.
    if (first && samples_.back().time > first->time)
        velocity_ = (samples_.back().offset - first->offset) /
                    static_cast<float>(samples_.back().time - first->time);
    samples_.clear();
    // Springing back takes precedence over a fling.
    if (isOutOfRange(getContentOffset()))
        startTween(clampOffset(getContentOffset()), kBounceBackSeconds);
    else if (inertia_ && velocity_.length() >= kStopSpeed)
        mode_ = Mode::Fling;
}

// ---- per frame ----

void ScrollView::onEnter() {
    Panel::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (mode_ == Mode::Tween) {
        tweenElapsed_ += dt;
        // The last step lands exactly on the target. The mode is cleared first, so a listener can
        // start another scroll from its callback.
        if (tweenElapsed_ >= tweenTime_ - 1e-5f) {
            mode_ = Mode::None;
            applyOffset(tweenTo_);
            return;
        }
        const float t = tweenEasing_.apply(tweenElapsed_ / tweenTime_);
        applyOffset(tweenFrom_ + (tweenTo_ - tweenFrom_) * t);
        return;
    }
    if (mode_ != Mode::Fling) return;
    Vec2 offset = getContentOffset() + velocity_ * dt;
    // Exponential decay makes the slowdown independent of frame length. A fling at 600 units a
    // second travels roughly 190 before it stops.
    velocity_ = velocity_ * std::exp(-dt / kInertiaTimeConstant);
    if (isOutOfRange(offset)) {
        if (!bounce_) {
            const Vec2 inside = clampOffset(offset);
            // Only the axis that hit its end loses its speed; the other keeps moving.
            if (inside.x != offset.x) velocity_.x = 0;
            if (inside.y != offset.y) velocity_.y = 0;
            offset = inside;
        } else {
            // Applied on top of the normal decay, so the overrun soon drops below kStopSpeed and
            // the spring-back below takes over.
            velocity_ = velocity_ * std::exp(-dt / kOverrunTimeConstant);
        }
    }
    applyOffset(offset);
    if (velocity_.length() < kStopSpeed) {
        mode_ = Mode::None;
        if (isOutOfRange(getContentOffset()))
            startTween(clampOffset(getContentOffset()), kBounceBackSeconds);
    }
}

}  // namespace engine
