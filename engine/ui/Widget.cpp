/*
 * Turns touches into highlight, touch events and clicks, and draws a node together with parts that
 * are not its children. While the widget is running and touch-enabled, a listener feeds it;
 * onTouchBegan claims one finger in touchId_, and later events of other fingers are dropped until
 * that one is released. Touches also go to the nearest ScrollView above, and cancelPress can end a
 * press while its finger stays down. Parts keep their own colour and opacity, which are combined
 * with the widget's displayed values whenever either side changes.
 */
#include "engine/ui/Widget.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace engine {
namespace {

// Scales one channel by another, with 255 as one: 128 and 128 give 16384 / 255 = 64, rounded down.
// The product is computed as an int, so it cannot overflow the byte before the division.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

}  // namespace

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget() {
    unregisterListener();
}

// ---- touches ----

void Widget::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off stage only the flag changes, and onEnter registers the listener later.
    if (enabled && isRunning())
        registerListener();
    else if (!enabled)
        unregisterListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared directly and not through setHighlighted, so onStateChanged runs once, with both
    // flags already updated.
    if (!enabled) highlighted_ = false;
    onStateChanged();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    // Moves set the highlight again and again; this keeps onStateChanged to real changes.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onStateChanged();
}

void Widget::registerListener() {
    // Makes a repeated call harmless, so one widget does not end up with two registered listeners.
    if (listener_ && listener_->isRegistered()) return;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(swallowTouches_);
    // The listener is removed in onExit and in the destructor, so `this` outlives it.
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        // A handler may drop the last other reference to the widget; this one keeps it alive until
        // the call returns.
        RefPtr<Widget> keep(this);
        return onTouchBegan(t);
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        RefPtr<Widget> keep(this);
        if (t->getId() == touchId_) onTouchMoved(t);
    };
    listener_->onTouchEnded = [this](Touch* t, Event*) {
        RefPtr<Widget> keep(this);
        if (t->getId() == touchId_) onTouchEnded(t);
    };
    listener_->onTouchCancelled = [this](Touch* t, Event*) {
        RefPtr<Widget> keep(this);
        if (t->getId() == touchId_) onTouchCancelled(t);
    };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_.get(),
                                                                                   this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    Director::getInstance().getEventDispatcher().removeListener(listener_.get());
    listener_.reset();
}

// Disabling a widget also blocks new presses on the widgets below it; plain nodes in between are
// passed over.
bool Widget::ancestorsEnabled() const {
    for (const Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<const Widget*>(p); w && !w->isEnabled()) return false;
    return true;
}

bool Widget::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is held. The cheap flag checks come before the
    // walks up the tree and the hit tests.
    if (touchId_ != -1 || !touchEnabled_ || !enabled_ || !ancestorsEnabled()) return false;
    const Vec2 at = touch->getLocation();
    if (!hitTest(at) || isClippedOut(at)) return false;
    touchId_ = touch->getId();
    touchBegan_ = touchMoved_ = at;
    pressCancelled_ = false;
    setHighlighted(true);
    emitTouchEvent(TouchEventType::Began);
    if (ScrollView* scroll = scrollingAncestor())
        scroll->interceptTouch(TouchEventType::Began, this, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    const Vec2 at = touch->getLocation();
    touchMoved_ = at;
    if (!pressCancelled_) {
        // The highlight follows the finger: it goes out when the finger leaves the visible area
        // and returns when it comes back.
        setHighlighted(enabled_ && hitTest(at) && !isClippedOut(at));
        emitTouchEvent(TouchEventType::Moved);
    }
    // Reported even after cancelPress, so the scroll view keeps getting the moves of a finger
    // whose press has ended.
    if (ScrollView* scroll = scrollingAncestor())
        scroll->interceptTouch(TouchEventType::Moved, this, touch);
}

void Widget::onTouchEnded(Touch* touch) {
    touchEnded_ = touch->getLocation();
    // Released before any outside code runs, so a cancelPress made from here on returns at once
    // and adds no second Cancelled.
    touchId_ = -1;
    // The scroll view first, so a fling starts before a click handler changes the list.
    if (ScrollView* scroll = scrollingAncestor())
        scroll->interceptTouch(TouchEventType::Ended, this, touch);
    // Where the finger lifts counts, even without a move reported before it.
    const Vec2 at = touchEnded_;
    const bool inside = enabled_ && !pressCancelled_ && hitTest(at) && !isClippedOut(at);
    // Saved before the reset below, as the choice of closing event still needs it. A press ends
    // with Ended and a click inside, with Cancelled outside, and with nothing more if it was
    // already cancelled.
    const bool cancelled = pressCancelled_;
    pressCancelled_ = false;
    setHighlighted(false);
    if (inside)
        releasedInside();
    else if (!cancelled)
        emitTouchEvent(TouchEventType::Cancelled);
}

void Widget::onTouchCancelled(Touch* touch) {
    touchEnded_ = touch->getLocation();
    touchId_ = -1;
    if (ScrollView* scroll = scrollingAncestor())
        scroll->interceptTouch(TouchEventType::Cancelled, this, touch);
    const bool cancelled = pressCancelled_;
    pressCancelled_ = false;
    setHighlighted(false);
    if (!cancelled) emitTouchEvent(TouchEventType::Cancelled);
}

void Widget::releasedInside() {
    // Ended comes before the click, and the click call-back is read only afterwards, so an Ended
    // handler can still change which one runs.
    emitTouchEvent(TouchEventType::Ended);
    // Copied: the handler may replace itself (or close the dialog holding us).
    if (ClickCallback click = clickCallback_) click(this);
}

// Ends the press but keeps touchId_, so the finger still belongs to this widget until it lifts.
// pressCancelled_ then silences further touch events and the click.
void Widget::cancelPress() {
    if (touchId_ == -1 || pressCancelled_) return;
    pressCancelled_ = true;
    setHighlighted(false);
    emitTouchEvent(TouchEventType::Cancelled);
}

void Widget::emitTouchEvent(TouchEventType type) {
    // Runs a copy, so the handler may replace touchCallback_ while it is running.
    if (TouchCallback callback = touchCallback_) callback(this, type);
}

ScrollView* Widget::scrollingAncestor() const {
    // Without propagation no scroll view hears of this widget's touches.
    if (!propagateTouches_) return nullptr;
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* scroll = dynamic_cast<ScrollView*>(p)) return scroll;
    return nullptr;
}

// ---- hit tests ----

bool Widget::hitTest(Vec2 world) const {
    // The point is brought into the widget's own space, so the rectangle runs from 0, 0 to the
    // content size whatever the node's position, scale or rotation.
    const Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(world));
}

bool Widget::isClippedOut(Vec2 world) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<const Widget*>(p)) {
            // The qualified call tests the plain content rectangle, the same area visit clips to,
            // even if a subclass has its own hitTest.
            if (w->isClippingEnabled() && !w->Widget::hitTest(world)) return true;
        } else if (auto* clip = dynamic_cast<const ClippingNode*>(p)) {
            // The stencil's bounds stand for its shape; an inverted clip shows
            // the outside, where no bounds test can say more.
            Node* stencil = clip->getStencil();
            if (stencil && !clip->isInverted() &&
                !stencil->getBoundingBox().containsPoint(clip->convertToNodeSpace(world)))
                return true;
        }
    }
    return false;
}

// ---- life-cycle ----

void Widget::onEnter() {
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void Widget::onExit() {
    unregisterListener();
    // A press under way is forgotten here, so the widget can take a new finger when it enters
    // again.
    touchId_ = -1;
    pressCancelled_ = false;
    if (highlighted_) setHighlighted(false);
    Node::onExit();
}

// ---- drawing ----

void Widget::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    if (clipping_) {
        const Size size = getContentSize();
        // Made at the first clipped draw and kept; the size is compared each time, so it follows
        // the content size.
        if (!stencil_) stencil_ = LayerColor::create(Color4B(255, 255, 255, 255), 0, 0);
        if (stencil_->getContentSize() != size) stencil_->setContentSize(size);
        renderer.beginClip(1.f, false);
        stencil_->visit(renderer, world);
        renderer.beginClipContent();
    }
    for (Part& part : parts_)
        if (part.behind) part.node->visit(renderer, world);
    // The order of Node::visit: children below zero, this node, the rest.
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // Relies on the children being in ascending z-order: the first one at zero or above ends this
    // loop, and the second loop continues from there.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world);
    // Closes the clip opened above, so clipping_ has to keep its value throughout the visit.
    if (clipping_) renderer.endClip();
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    for (Part& part : parts_)
        if (!part.behind) part.node->visit(renderer, nodeToWorld);
}

// ---- parts ----

void Widget::addPart(Node* part, bool behindChildren) {
    if (!part) return;
    // The part's present colour and opacity are stored as its own, because refreshPart overwrites
    // those on the node. Starting from the stored values stops tints from piling up: opacity 200
    // under 128 gives 100 at every refresh, not 100 and then 50.
    parts_.push_back({part, part->getColor(), part->getOpacity(), behindChildren});
    refreshPart(parts_.back());
}

void Widget::removePart(Node* part) {
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(),
                                [part](const Part& p) { return p.node == part; }),
                 parts_.end());
}

// The way to recolour a part: a colour set on the node itself is lost at the next refresh. A node
// that was not added is ignored.
void Widget::setPartTint(Node* part, Color3B color, uint8_t opacity) {
    for (Part& p : parts_)
        if (p.node == part) {
            p.color = color;
            p.opacity = opacity;
            refreshPart(p);
        }
}

void Widget::placePart(Node* part, bool stretch, float extra) const {
    if (!part) return;
    const Size size = getContentSize();
    const Size own = part->getContentSize();
    float sx = 1, sy = 1;
    if (stretch) {
        // A part without width or height keeps scale 1 on that axis, avoiding a division by zero.
        // A 50 × 20 part in a 200 × 60 widget gets scales 4 and 3, each then multiplied by extra.
        if (own.width > 0) sx = size.width / own.width;
        if (own.height > 0) sy = size.height / own.height;
    }
    part->setAnchorPoint({0.5f, 0.5f});
    part->setPosition(size.width / 2, size.height / 2);
    part->setScale(sx * extra, sy * extra);
}

Sprite* Widget::makePicture(const std::string& picture) {
    // An empty name gives null, which addPart and placePart both accept.
    return picture.empty() ? nullptr : Sprite::create(picture);
}

void Widget::refreshPart(Part& part) {
    // A part has no parent, so its displayed values are exactly what we set here.
    part.node->setColor(multiply(part.color, getDisplayedColor()));
    part.node->setOpacity(multiply(part.opacity, getDisplayedOpacity()));
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first, since refreshPart reads the displayed opacity it updates.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Part& part : parts_) refreshPart(part);
}

void Widget::updateDisplayedColor(Color3B parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Part& part : parts_) refreshPart(part);
}

}  // namespace engine
