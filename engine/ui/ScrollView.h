#pragma once

#include "engine/actions/Easing.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Panel.h"

#include <deque>
#include <functional>

namespace engine {

enum class ScrollDirection { Vertical, Horizontal, Both };

// A window (its content size, clipped) onto a larger inner container that a
// drag moves, with inertia after a fling and, when bounce is on, a pull past
// the ends that springs back. The content offset is the inner container's
// position: vertically it runs from view height − inner height (the top of
// the content shown) to 0 (the bottom shown); horizontally from 0 (the left
// shown) to view width − inner width. Children of a scroll view in a layout
// file belong to its inner container. Touch-enabled by default; widgets
// inside pass their touches on, so a drag that starts on a button scrolls.
class ScrollView : public Panel {
public:
    // A press moves this far (design units) before it becomes a drag.
    static constexpr float kDragThreshold = 8;
    // A fling's speed falls by e every this many seconds.
    static constexpr float kInertiaTimeConstant = 0.325f;
    // Below this speed (units a second) a fling stops.
    static constexpr float kStopSpeed = 10;
    // The time a pull past the end takes to spring back.
    static constexpr float kBounceBackSeconds = 0.3f;
    // Moves in the last this many seconds before release give the fling speed.
    static constexpr float kVelocityWindow = 0.1f;

    using ScrollCallback = std::function<void(ScrollView* sender)>;

    static ScrollView* create();
    static ScrollView* create(Size viewSize);
    bool init() override;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }

    Node* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view. The top edge (and the left edge) of the
    // content stays where it is on screen, then the offset is brought back
    // into range.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return inner_->getContentSize(); }
    // The view's size.
    void setContentSize(Size size) override;

    Vec2 getContentOffset() const { return inner_->getPosition(); }
    // Exactly there, even outside the range; stops a fling or an animated scroll.
    void setContentOffset(Vec2 offset);
    // The range of the offset on each axis.
    Vec2 getMinOffset() const;
    Vec2 getMaxOffset() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 shows the top (the left), 100 the bottom (the right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Moves to the offset (clamped to the range) in `seconds`, easing out.
    void scrollToOffset(Vec2 offset, float seconds);
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);

    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaEnabled(bool enabled) { inertia_ = enabled; }
    bool isInertiaEnabled() const { return inertia_; }
    bool isDragging() const { return dragging_; }
    // A fling, a spring-back or an animated scroll is under way.
    bool isAutoScrolling() const { return mode_ != Mode::None; }
    void stopAutoScroll() { mode_ = Mode::None; }

    // Called after every change of the content offset.
    void setScrollListener(ScrollCallback callback) { scrollCallback_ = std::move(callback); }

    // A widget inside reports a phase of a touch it claimed: the view tracks
    // it too and, once it becomes a drag, takes it over (the widget's press
    // is cancelled).
    void interceptTouch(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView() = default;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    enum class Mode { None, Fling, Tween };
    struct Sample {
        double time;
        Vec2 offset;
    };

    void startTracking(int touchId, Vec2 world);
    void trackTo(Vec2 world, Widget* sender);
    void stopTracking();
    void applyOffset(Vec2 offset);
    Vec2 clampOffset(Vec2 offset) const;
    bool isOutOfRange(Vec2 offset) const;
    // A pull past an end moves the content half as far as the finger.
    Vec2 dampen(Vec2 raw) const;
    Vec2 undampen(Vec2 shown) const;
    Vec2 allowedAxes() const;
    void startTween(Vec2 to, float seconds);

    RefPtr<Node> inner_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    ScrollCallback scrollCallback_;

    int trackedTouch_ = -1;
    bool dragging_ = false;
    Vec2 trackStart_, trackLast_;
    Vec2 rawOffset_;  // where the finger would put the content, before the end pull is damped
    std::deque<Sample> samples_;

    Mode mode_ = Mode::None;
    Vec2 velocity_;
    Vec2 tweenFrom_, tweenTo_;
    float tweenTime_ = 0, tweenElapsed_ = 0;
    Easing tweenEasing_ = Easing::sineOut();
};

}  // namespace engine
