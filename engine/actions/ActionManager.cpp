#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// How far ahead an action's quiet steps are counted: a lower bound past it.
constexpr int kQuietHorizon = 3600;

}  // namespace

ActionManager::~ActionManager() {
    for (ActionElement* e : elements_) {
        for (Action* a : e->actions)
            if (a) a->release();
        if (e->target) e->target->actionElement_ = nullptr;
        delete e;
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    ActionElement* e = target->actionElement_;
    if (!e) {
        e = new ActionElement;
        e->target = target;
        target->actionElement_ = e;
        elements_.push_back(e);
    }
    action->retain();
    action->runTick_ = updating_ ? tick_ : 0;
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropSlot(Action*& slot) {
    Action* a = slot;
    slot = nullptr;
    needsCompact_ = true;
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    ActionElement* e = action->getTarget()->actionElement_;
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot == action) {
            dropSlot(slot);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    for (Action*& slot : e->actions)
        if (slot && slot->getTag() == tag) {
            dropSlot(slot);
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
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    ActionElement* e = target ? target->actionElement_ : nullptr;
    if (!e) return;
    std::vector<Action*> dropped;
    for (Action*& slot : e->actions)
        if (slot) dropped.push_back(std::exchange(slot, nullptr));
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::removeAll() {
    std::vector<Action*> dropped;
    for (ActionElement* e : elements_)
        for (Action*& slot : e->actions)
            if (slot) dropped.push_back(std::exchange(slot, nullptr));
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
    needsCompact_ = true;
    std::vector<Action*> dropped;
    for (Action*& slot : e->actions)
        if (slot) dropped.push_back(std::exchange(slot, nullptr));
    finishDropped(dropped);
    if (!updating_) compact();
}

void ActionManager::finishDropped(const std::vector<Action*>& dropped) {
    if (!dropped.empty()) needsCompact_ = true;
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
            if (a->isDone() && e->actions[k] == a) dropSlot(e->actions[k]);
            a->release();
        }
        target->release();
    }
    updating_ = false;
    compact();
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
            if (slot->isDone()) dropSlot(slot);
        }
    }
    compact();
}

void ActionManager::compact() {
    // Slots only empty through a drop: with none since the last pass there is
    // nothing to remove (this runs every tick over every target).
    if (!needsCompact_) return;
    needsCompact_ = false;
    for (ActionElement*& e : elements_) {
        auto& list = e->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty() || !e->target) {
            for (Action* a : list) a->release();
            if (e->target) e->target->actionElement_ = nullptr;
            delete e;
            e = nullptr;
        }
    }
    elements_.erase(std::remove(elements_.begin(), elements_.end(), nullptr), elements_.end());
}

}  // namespace engine
