#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// How far ahead an action's quiet steps are counted: a lower bound past it.
constexpr int kQuietHorizon = 3600;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuseElements = false;
#else
constexpr bool kReuseElements = true;
#endif

}  // namespace

ActionManager::~ActionManager() {
    for (ActionElement* e : elements_) {
        for (Action* a : e->actions)
            if (a) a->release();
        if (e->target) e->target->actionElement_ = nullptr;
        delete e;
    }
    for (ActionElement* e : spare_) delete e;
}

ActionElement* ActionManager::newElement(Node* target) {
    ActionElement* e;
    if (spare_.empty()) {
        e = new ActionElement;
    } else {
        e = spare_.back();
        spare_.pop_back();
    }
    e->target = target;
    target->actionElement_ = e;
    elements_.push_back(e);
    return e;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    ActionElement* e = target->actionElement_;
    if (e && e->gone) {
        // Emptied and not yet swept out: the target starts again at the end
        // of the order, as it would with the element gone.
        e->target = nullptr;
        target->actionElement_ = nullptr;
        e = nullptr;
    }
    if (!e) e = newElement(target);
    action->retain();
    action->runTick_ = updating_ ? tick_ : 0;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::markEmptied(ActionElement* e) {
    if (e->emptied) return;
    e->emptied = true;
    emptied_.push_back(e);
}

void ActionManager::dropSlot(ActionElement* e, Action*& slot) {
    Action* a = slot;
    slot = nullptr;
    markEmptied(e);
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    ActionElement* e = action->getTarget()->actionElement_;
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot == action) {
            dropSlot(e, slot);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot && slot->getTag() == tag) {
            dropSlot(e, slot);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    std::vector<Action*> dropped;
    for (Action*& slot : e->actions)
        if (slot && slot->getTag() == tag) dropped.push_back(std::exchange(slot, nullptr));
    if (!dropped.empty()) markEmptied(e);
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    std::vector<Action*> dropped;
    for (Action*& slot : e->actions)
        if (slot) dropped.push_back(std::exchange(slot, nullptr));
    if (!dropped.empty()) markEmptied(e);
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::removeAll() {
    std::vector<Action*> dropped;
    for (ActionElement* e : elements_) {
        markEmptied(e);
        for (Action*& slot : e->actions)
            if (slot) dropped.push_back(std::exchange(slot, nullptr));
    }
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::targetDestroyed(Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    // Unhook before dropping the actions: outside a step the compaction frees the
    // element, and during one it stays listed, so nothing may reach the node.
    e->target = nullptr;
    target->actionElement_ = nullptr;
    markEmptied(e);
    std::vector<Action*> dropped;
    for (Action*& slot : e->actions)
        if (slot) dropped.push_back(std::exchange(slot, nullptr));
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::finishDropped(const std::vector<Action*>& dropped) {
    // Every slot is already empty: a release may free a node (a call-back holding
    // its last reference), whose destructor compacts the lists we took these from.
    for (Action* a : dropped) a->stop();
    for (Action* a : dropped) a->release();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return 0;
    return std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; });
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (ActionElement* e : elements_)
        n += std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; });
    return n;
}

void ActionManager::update(float dt) {
    sweep();
    updating_ = true;
    ++tick_;
    const size_t elementCount = elements_.size();
    for (size_t i = 0; i < elementCount; ++i) {
        ActionElement* e = elements_[i];
        Node* target = e->target;
        if (!target || !target->isActive()) continue;
        // A call-back may release the node's last reference or stop the action
        // that is running it: both stay alive until this step is over.
        target->retain();
        const size_t actionCount = e->actions.size();
        for (size_t k = 0; k < actionCount; ++k) {
            Action* a = e->actions[k];
            if (!a || a->runTick_ == tick_) continue;
            a->retain();
            // A quiet step leaves one fewer; any other makes the count unknown.
            a->quietLeft_ = a->quietLeft_ > 0 && a->quietDt_ == dt ? a->quietLeft_ - 1 : -1;
            a->step(dt);
            if (a->isDone() && e->actions[k] == a) dropSlot(e, e->actions[k]);
            a->release();
        }
        target->release();
    }
    updating_ = false;
    compact();
    sweep();
}

int ActionManager::quietFrames(float dt, int limit) {
    int quiet = limit;
    for (ActionElement* e : elements_) {
        const Node* target = e->target;
        // Actions of paused or not-running targets do not step.
        if (!target || !target->isActive()) continue;
        for (Action* a : e->actions) {
            if (!a) continue;
            if (a->quietLeft_ < 0 || a->quietDt_ != dt) {
                a->quietLeft_ = a->quietSteps(dt, kQuietHorizon);
                a->quietDt_ = dt;
            }
            quiet = std::min(quiet, a->quietLeft_);
            if (quiet == 0) return 0;
        }
    }
    return quiet;
}

void ActionManager::skipFrames(int count, float dt) {
    if (count <= 0) return;
    for (ActionElement* e : elements_) {
        const Node* target = e->target;
        if (!target || !target->isActive()) continue;
        for (Action*& slot : e->actions) {
            if (!slot) continue;
            slot->skipSteps(count, dt);
            slot->quietLeft_ = slot->quietLeft_ >= count ? slot->quietLeft_ - count : -1;
            // A pure action that ended meanwhile goes as its last step would
            // have let it go: nothing ran in between to see the difference.
            if (slot->isDone()) dropSlot(e, slot);
        }
    }
    compact();
}

void ActionManager::compact() {
    // Slots only empty through a drop, which lists its element: with none
    // since the last pass there is nothing to remove (this runs every tick).
    if (emptied_.empty()) return;
    // Nothing here releases an action or a node, so no call-back or
    // destructor can reach the lists while they are being changed.
    for (ActionElement* e : emptied_) {
        e->emptied = false;
        auto& list = e->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        // A target's last drop empties every slot: a dead target has none.
        if (list.empty() || !e->target) {
            e->gone = true;
            sweepDue_ = true;
        }
    }
    emptied_.clear();
}

void ActionManager::sweep() {
    // Elements left with nothing go once per tick, not once per removal: a
    // frame step may stop the actions of dozens of nodes, each pass over
    // every element.
    if (!sweepDue_ || updating_) return;
    sweepDue_ = false;
    // In place, keeping the order of the rest (the order actions step in).
    std::vector<Action*> left;
    size_t kept = 0;
    for (ActionElement* e : elements_) {
        if (!e->gone) {
            elements_[kept++] = e;
            continue;
        }
        left.insert(left.end(), e->actions.begin(), e->actions.end());
        if (e->target && e->target->actionElement_ == e) e->target->actionElement_ = nullptr;
        if (kReuseElements) {
            e->target = nullptr;
            e->actions.clear();
            e->gone = false;
            spare_.push_back(e);
        } else {
            delete e;
        }
    }
    elements_.resize(kept);
    for (Action* a : left) a->release();
}

}  // namespace engine
