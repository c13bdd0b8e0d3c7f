/*
 * Drives a modal window from drop-in to removal. show() places the popup above the screen,
 * attaches it and runs one sequence that ends in onShow(); close() replaces whatever is running
 * with a sequence that ends in finishClose(), which detaches the popup and then reports. The
 * closing_ flag spans that second sequence and blocks repeated closes, while closedByBackKey
 * carries the cause of the close to its end. Input listeners are renewed on each entry into a
 * scene.
 */
#include "game/ui/Popup.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "game/ui/ScaledLayer.h"

#include <vector>

namespace {

constexpr float kMaskScale = 4;  // covers the screen wherever the popup is during its slide

}  // namespace

Popup* Popup::create() {
    return createWithMask(false, kVeilColor);
}

Popup* Popup::createWithMask(bool visible, engine::Color4B color) {
    auto* popup = new Popup();
    popup->initWithMask(visible, color);
    popup->autorelease();
    return popup;
}

bool Popup::init() {
    return initWithMask(false, kVeilColor);
}

bool Popup::initWithMask(bool visible, engine::Color4B color) {
    if (!Layer::init()) return false;
    // A repeated initialisation replaces the old veil; two stacked veils would darken the
    // background twice.
    if (mask) removeChild(mask);
    const engine::Size window = engine::Director::getInstance().getVisibleSize();
    mask = engine::LayerColor::create(color, window.width, window.height);
    // The anchor must count here, so that the position below is the veil's centre and the scaling
    // spreads evenly to all sides.
    mask->setIgnoreAnchorPointForPosition(false);
    mask->setAnchorPoint({0.5f, 0.5f});
    mask->setPosition(window.width / 2, window.height / 2);
    mask->setScale(kMaskScale);
    mask->setVisible(visible);
    addChild(mask, kMaskZOrder);
    return true;
}

Popup::~Popup() {
    unregisterListeners();
}

void Popup::show(engine::Node* parent, int z, engine::FiniteTimeAction* action, bool delayed) {
    if (!parent) return;
    // Sets the start position before the popup is attached, so it does not appear at its resting
    // place first. Clearing both flags lets a popup that was closed earlier be shown and closed
    // again.
    onBeforeShow();
    closedByBackKey = false;
    closing_ = false;
    if (!action) action = getDefaultShowAction();
    if (!action) action = engine::Show::create();
    if (getParent()) removeFromParent();
    parent->addChild(this, z);
    std::vector<engine::FiniteTimeAction*> steps;
    if (delayed) steps.push_back(engine::DelayTime::create(kShowDelay));
    steps.push_back(action);
    steps.push_back(engine::CallFunc::create([this] { onShow(); }));
    runAction(engine::Sequence::create(steps));
}

void Popup::close(engine::FiniteTimeAction* action) {
    if (closing_) return;
    closing_ = true;
    if (!action) action = getDefaultCloseAction();
    if (!action) action = engine::Hide::create();
    // A show still dropping in would fight the slide-out and call onShow late.
    stopAllActions();
    runAction(
        engine::Sequence::create({action, engine::CallFunc::create([this] { finishClose(); })}));
}

void Popup::finishClose() {
    // Removing the popup may drop its last reference; it must live through
    // the call-backs.
    engine::RefPtr<Popup> keep(this);
    removeFromParent(true);
    // Cleared before the call-backs, which therefore find the popup detached and no longer
    // closing.
    closing_ = false;
    onClose();
    if (closedByBackKey) onBackKeyClose();
}

void Popup::onShow() {
    if (onShowCallback) onShowCallback();
}

void Popup::onClose() {
    if (onCloseCallback) onCloseCallback();
}

void Popup::onBackKeyClose() {
    if (onBackKeyCloseCallback) onBackKeyCloseCallback();
}

void Popup::onBeforeShow() {
    // The default show action moves by exactly this height downwards, so the popup comes to rest
    // at y 0. A dialog that overrides one of the two must keep the other in step.
    setPosition(0, engine::Director::getInstance().getVisibleSize().height);
}

engine::FiniteTimeAction* Popup::getDefaultShowAction() {
    const float height = engine::Director::getInstance().getVisibleSize().height;
    return engine::EaseAction::create(engine::MoveBy::create(kShowDuration, {0, -height}),
                                      engine::Easing::elasticOut(kShowElasticPeriod));
}

// The move is relative: a popup closed while still dropping in, say at y 300 on an 800 high
// screen, leaves from there and ends at 1100.
engine::FiniteTimeAction* Popup::getDefaultCloseAction() {
    const float height = engine::Director::getInstance().getVisibleSize().height;
    return engine::EaseAction::create(engine::MoveBy::create(kCloseDuration, {0, height}),
                                      engine::Easing::in(kCloseEaseRate));
}

void Popup::onEnter() {
    Layer::onEnter();
    registerListeners();
}

void Popup::registerListeners() {
    // Each showing listens anew; the listeners of an earlier one are gone with
    // its clean-up, and any left over are dropped here.
    unregisterListeners();
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    touchListener_ = engine::TouchListener::create();
    touchListener_->setSwallowTouches(true);
    // Forwards to the virtual method, so a dialog can change touch handling without registering a
    // listener of its own.
    touchListener_->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    dispatcher.addListenerWithSceneGraphPriority(touchListener_.get(), this);
    keyListener_ = engine::KeyListener::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    dispatcher.addListenerWithSceneGraphPriority(keyListener_.get(), this);
}

void Popup::unregisterListeners() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Either listener may be null, before the first showing or after an earlier call, and is then
    // skipped.
    if (touchListener_) dispatcher.removeListener(touchListener_.get());
    if (keyListener_) dispatcher.removeListener(keyListener_.get());
    touchListener_.reset();
    keyListener_.reset();
}

bool Popup::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void Popup::onKeyReleased(engine::KeyCode code, engine::Event* event) {
    // Comes before the checks, so other keys, and a back key pressed during the slide-out, do not
    // travel on to what lies beneath.
    if (event) event->stopPropagation();
    if (!isBackKey(code) || closing_) return;
    // Must be set before the close sequence ends, because finishClose() reads it to decide whether
    // to call onBackKeyClose().
    closedByBackKey = true;
    close();
}

engine::Node* Popup::addLayout(const std::string& file, engine::Timeline** timeline) {
    engine::Layout layout = engine::LayoutReader::loadWithTimeline(file);
    layout.root->runAction(layout.timeline.get());
    // Attaches the root while the local layout still holds it; the pointer returned below does not
    // own it.
    ScaledLayer::addRootChild(this, layout.root.get());
    if (timeline) *timeline = layout.timeline.get();
    return layout.root.get();
}

bool Popup::isBackKey(engine::KeyCode code) {
    return code == engine::KeyCode::Back || code == engine::KeyCode::Escape ||
           code == engine::KeyCode::Backspace;
}
