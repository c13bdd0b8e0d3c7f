#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/sprites/LayerColor.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class ScrollView;
class Sprite;

enum class TouchEventType { Began, Moved, Ended, Cancelled };

// Base of the UI widgets: a node that can take touches (one at a time,
// through a one-by-one listener with scene-graph priority, swallowing the
// touches it claims unless told otherwise), with enabled and bright states
// and an optional clip of its subtree to its content rectangle. What a widget
// shows is made of drawable nodes it owns ("parts"): they are drawn with the
// widget, take its colour and opacity, and are not among its children, so
// getChildren() and name lookups see only the children a layout gave it.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static Widget* create();
    bool init() override;

    // ---- touches ----
    // A widget that is not touch-enabled never claims a touch.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a claimed touch is hidden from the listeners behind.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // On by default: a scroll view around the widget sees its touches too, so
    // a drag that starts on a button still scrolls the list (and cancels the press).
    void setPropagateTouchEvents(bool propagate) { propagateTouches_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouches_; }

    // A disabled widget (or one inside a disabled widget) claims no touch;
    // buttons and check boxes also look disabled.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The look only: not bright shows the disabled look, touches still work.
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Pressed, with the finger still on the widget.
    bool isHighlighted() const { return highlighted_; }

    // Every phase of a claimed touch; a release outside (or a press taken
    // over by a scrolling ancestor) ends with Cancelled instead of Ended.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // A press and a release both on the widget.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // ---- hit tests (design coordinates) ----
    // Inside the content rectangle, through the widget's full transform.
    virtual bool hitTest(Vec2 world) const;
    // Outside the area of some clipping ancestor (a clipping widget's
    // rectangle, a clipping node's stencil bounds), so not visible there.
    bool isClippedOut(Vec2 world) const;
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // ---- clipping ----
    // Children are shown only inside the content rectangle.
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    // Drops the press in progress without a click (a scroll view took the drag).
    void cancelPress();

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Widget() = default;
    ~Widget() override;

    // Touch steps, called with the touch's location; subclasses extend them.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A press released on the widget: sends Ended, then the click.
    virtual void releasedInside();
    // Enabled, bright or highlighted changed: refresh the look.
    virtual void onStateChanged() {}

    void emitTouchEvent(TouchEventType type);
    // The nearest scroll view above, if this widget passes its touches on.
    ScrollView* scrollingAncestor() const;

    // ---- parts ----
    // Adds a drawable owned by the widget, placed in its content space and
    // drawn (in the order added) between its children below zero and the
    // rest, or with `behindChildren` before every child (a background).
    void addPart(Node* part, bool behindChildren = false);
    void removePart(Node* part);
    // The part's own colour and opacity, multiplied by the widget's displayed ones.
    void setPartTint(Node* part, Color3B color, uint8_t opacity = 255);
    // Centres a part on the content rectangle; with `stretch` it is scaled to
    // fill the rectangle, then by `extra` (a press zoom).
    void placePart(Node* part, bool stretch, float extra = 1.f) const;
    // A sprite of a frame name or picture file (frame first); null for "".
    static Sprite* makePicture(const std::string& picture);
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

private:
    struct Part {
        RefPtr<Node> node;
        Color3B color;
        uint8_t opacity = 255;
        bool behind = false;
    };
    void refreshPart(Part& part);
    void registerListener();
    void unregisterListener();
    bool ancestorsEnabled() const;
    void setHighlighted(bool highlighted);

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouches_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool clipping_ = false;
    bool pressCancelled_ = false;
    int touchId_ = -1;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    RefPtr<TouchListener> listener_;
    std::vector<Part> parts_;
    RefPtr<LayerColor> stencil_;  // the clip rectangle, made on first use
};

}  // namespace engine
