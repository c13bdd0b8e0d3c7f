/*
 * Keeps a retained tree of nodes and carries transform, opacity, colour and life-cycle calls from
 * parent to child. Adding a child retains it and detaching releases it, with enter and exit calls
 * made on the way when the parent or child is running. Child order and the local transform are
 * worked out late, behind dirty flags, while displayed opacity and colour are pushed down at once.
 * Actions, timers and updates are handed to the Director's managers with the node as target.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// One count serves all parents. Only its growth matters: sortChildren compares the numbers of
// siblings with equal z, and the later one draws on top.
uint32_t gArrivalCounter = 0;

// The children as a life-cycle walk found them, each held until its turn is
// over: a call-back may add or remove siblings. Nodes are entered and left by
// the hundred in a move, mostly with a few children: those stay off the heap.
class HeldChildren {
public:
    explicit HeldChildren(const std::vector<Node*>& kids) : count_(kids.size()) {
        // Up to 16 children fit the inline array; a 17th sends the whole list to the heap.
        if (count_ > kInline) {
            heap_.assign(kids.begin(), kids.end());
            data_ = heap_.data();
        } else {
            std::copy(kids.begin(), kids.end(), inline_);
        }
        // All are retained before the first call-back runs, so one that removes a later sibling
        // cannot leave a dangling pointer in the list.
        for (size_t i = 0; i < count_; ++i) data_[i]->retain();
    }
    // A copy would point data_ into the other object's inline array and release the same children
    // twice.
    HeldChildren(const HeldChildren&) = delete;
    HeldChildren& operator=(const HeldChildren&) = delete;

    // Calls `visit` on each in turn, then lets it go.
    template <typename Visit>
    void each(Visit visit) {
        // Must run exactly once per object: the constructor's retains are given back here and
        // nowhere else.
        for (size_t i = 0; i < count_; ++i) {
            visit(data_[i]);
            data_[i]->release();
        }
    }

private:
    static constexpr size_t kInline = 16;
    size_t count_;
    Node* inline_[kInline];
    Node** data_ = inline_;
    std::vector<Node*> heap_;
};
}  // namespace

Node* Node::create() {
    Node* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them without life-cycle calls
    // (a node being destroyed is not running).
    for (Node* child : children_) {
        // A child that someone else still retains lives on, and must not keep a pointer to this
        // dead parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director& director = Director::getInstance();
    if (actionElement_) director.getActionManager().targetDestroyed(this);
    // Scheduler entries name this node by pointer, so they are marked dead before its memory goes.
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child is passed on so that the overload below
    // reports it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is attached, so its onEnter can already read the tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) {
        Log::error("Node::addChild: null child or a node added to itself");
        return;
    }
    if (child->parent_) {
        Log::error("Node::addChild: child '" + child->name_ + "' already has a parent");
        return;
    }
    insertChild(child, localZOrder);
    // The child is attached by now, so its call-backs see their parent. If the parent's own
    // transition is still going on, the second call is left out here and comes later from the
    // parent's onEnterTransitionDidFinish.
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
    // Always refresh: a child moved from a faded parent must not keep that fade.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
}

void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++gArrivalCounter;
    if (!children_.empty()) {
        const Node* last = children_.back();
        // Appending keeps the order unless the last child has a higher z. After z values 0, 0, 5
        // another 5 stays sorted, as its arrival number is the newest, while a 3 clears the flag.
        // A flag already cleared stays so until the next sort.
        if (childrenSorted_ && last->localZOrder_ > localZOrder) childrenSorted_ = false;
    }
    children_.push_back(child);
}

// Const because draw order is treated as a cache: the vector and its flag are mutable, so a getter
// can sort when asked.
void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

// Hands out the live vector, not a copy. Adding or removing children while looping over it
// invalidates the loop, which is why the life-cycle walks go through HeldChildren.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again must not move the node behind its equals. Without a parent only the
    // value is stored, since insertChild gives a new arrival number anyway.
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) {
        // A new z makes the node the newest arrival among equals, as a re-add would.
        orderOfArrival_ = ++gArrivalCounter;
        parent_->childrenSorted_ = false;
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // Exit calls and cleanup run while the child is still attached, so they can still reach its
    // parent and siblings.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Looked up only now: the call-backs above may have added, removed or re-sorted siblings.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Gives back insertChild's retain and may destroy the child, so it comes last.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> old;
    old.swap(children_);
    for (Node* child : old) {
        // Keep the vector out of reach while life-cycle call-backs run.
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
    childrenSorted_ = true;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Draw order, like getChildByName: the answer must not depend on whether a sort ran.
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// The starting node's own name is not tested. Within a level, parents are taken in draw order and
// so are the children of each; null once a level turns out empty.
Node* Node::findDescendantByName(const std::string& name) const {
    // Breadth by level: a direct child wins over a deeper node of the same name.
    std::vector<const Node*> level{this};
    while (!level.empty()) {
        std::vector<const Node*> next;
        for (const Node* node : level) {
            for (Node* child : node->getChildren()) {
                if (child->name_ == name) return child;
                next.push_back(child);
            }
        }
        level.swap(next);
    }
    return nullptr;
}

// ---- geometry ----

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The cache depends on this node's own values alone, so moving a parent does not dirty it. The
    // returned reference is to that cache and changes with the next recomputation.
    if (!transformDirty_) return transform_;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float r = degreesToRadians(rotation_);
        c = std::cos(r);
        s = std::sin(r);
    }
    // Clockwise rotation in a y-up space, after scaling, about the anchor point.
    AffineTransform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees with scale 1 this
    // gives a = 0, b = -1, c = 1, d = 0, so the x axis (1, 0) turns to (0, -1), pointing down.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    Vec2 anchor = ignoreAnchor_ ? Vec2() : getAnchorPointInPoints();
    // Chosen so that the anchor lands on position_. A 100 by 40 node anchored at its centre,
    // scaled by 2 and placed at (300, 200), has its anchor at (50, 20) and gets tx = 300 - 100 =
    // 200 and ty = 200 - 40 = 160; the anchor then maps back to (300, 200).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last. The product is not cached: each call walks the whole parent
    // chain.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
    // For a 100 by 40 node anchored at its centre, node-space (50, 20) becomes (0, 0).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// Covers this node's content size only; children reaching beyond it do not widen the box.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- appearance ----

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // 255 is the neutral factor, used for a root and below a parent that does not cascade.
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Integer division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64. A parent at
    // 255 leaves the value exact.
    const auto shown = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // Each child's displayed value is always its own from ours: when ours
    // stays, so does every one below (an effect added with its dozen nodes,
    // a timeline setting an opacity it already has).
    if (shown == displayedOpacity_) return;
    // Stored before the cascade test, so that switching the cascade on later hands down a current
    // value.
    displayedOpacity_ = shown;
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B color) {
    color_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                           : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parent) {
    // Works channel by channel with white as the neutral parent: 200 under 128 gives 25600 / 255 =
    // 100.
    const Color3B shown(static_cast<uint8_t>(color_.r * parent.r / 255),
                        static_cast<uint8_t>(color_.g * parent.g / 255),
                        static_cast<uint8_t>(color_.b * parent.b / 255));
    // As for opacity: the children's colours follow ours alone.
    if (shown == displayedColor_) return;
    displayedColor_ = shown;
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Switching off passes 255, which returns each child to its own opacity. This node's displayed
    // value does not depend on the flag.
    for (Node* child : children_) child->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* child : children_)
        child->updateDisplayedColor(on ? displayedColor_ : Color3B::white());
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// ---- life-cycle ----

void Node::onEnter() {
    // Set before the walk, so a child added by a call-back is entered by addChild; it is not in
    // the held list.
    running_ = true;
    HeldChildren(getChildren()).each([this](Node* child) {
        // Skips a child that a call-back has moved away, and one removed and added again, which
        // addChild has already entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // Set first for the same reason as running_ in onEnter: addChild then makes this call for late
    // arrivals.
    transitionFinished_ = true;
    HeldChildren(getChildren()).each([this](Node* child) {
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    });
}

// Changes no flag: the node stays running, and its updates and timers go on, until onExit.
void Node::onExitTransitionDidStart() {
    HeldChildren(getChildren()).each([this](Node* child) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // Cleared before the walk, so isActive() is false at once and a child added by a call-back is
    // not entered under a leaving parent.
    running_ = false;
    transitionFinished_ = false;
    HeldChildren(getChildren()).each([this](Node* child) {
        if (child->parent_ == this && child->running_) child->onExit();
    });
}

void Node::cleanup() {
    stopAllActions();
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAllForTarget(this);
    director.getEventDispatcher().removeEventListenersForTarget(this);
    // Walks the live vector without holding it, so a cleanup override must not add or remove its
    // siblings.
    for (Node* child : children_) child->cleanup();
}

void Node::pause() {
    // Only sets a flag that isActive() reads. The scheduler passes over inactive nodes but keeps
    // their entries, so after resume() a timer goes on from the time it had already gathered.
    paused_ = true;
}

void Node::resume() {
    paused_ = false;
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    // cleanup calls this on every node of a removed subtree; those without an action element skip
    // the manager.
    if (actionElement_) Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance().getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ----

void Node::scheduleUpdate(int priority) {
    Director::getInstance().getScheduler().scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
    Director::getInstance().getScheduler().unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    // A repeat of -1 never runs out, and with no delay the first call comes after one interval.
    schedule(std::move(callback), interval, -1, 0.f, key);
}

void Node::schedule(TimerCallback callback, float interval, int repeat, float delay,
                    const std::string& key) {
    Director::getInstance().getScheduler().schedule(std::move(callback), this, interval, repeat,
                                                    delay, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Repeat 0 means no call beyond the first: runTimer counts one firing, finds 1 > 0 and marks
    // the timer dead. With no delay it fires on the first tick that reaches it.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(key, this);
}

void Node::unscheduleAllTimers() {
    Director::getInstance().getScheduler().unscheduleAllTimersForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(key, this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // Most nodes drawn are leaves: no order to keep.
    if (children_.empty()) {
        draw(renderer, world);
        return;
    }
    // The loops below read children_ directly, not through getChildren(), so the order has to be
    // settled here.
    sortChildren();
    // The index carries over from one loop to the other. With z values -1, 0, 5 the first loop
    // stops at index 1, the node draws itself, and the second loop draws the 0 and the 5 over it.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace engine
