#include "engine/events/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {
EventDispatcher::~EventDispatcher() {
    for (EventListener* l : listeners_) l->release();
}

void EventDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) {
        Log::error("EventDispatcher: listener is null, unbound or already registered");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    enlist(listener);
}

void EventDispatcher::addListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0 || listener->registered_) {
        Log::error("EventDispatcher: fixed priority must be non-zero for a new listener");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    enlist(listener);
}

void EventDispatcher::enlist(EventListener* listener) {
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    // Removed during a dispatch and added again before the purge: it is still
    // listed (and retained) once, and must stay listed once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listener->retain();
    listeners_.push_back(listener);
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    purge();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    if (!node) return;
    bool any = false;
    for (EventListener* l : listeners_)
        if (l->node_ == node && l->registered_) {
            l->registered_ = false;
            any = true;
        }
    if (any) purge();
}

void EventDispatcher::removeAllListeners() {
    for (EventListener* l : listeners_) l->registered_ = false;
    purge();
}

void EventDispatcher::purge() {
    if (dispatching_ > 0) return;  // the dispatch in progress still walks the list
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](EventListener* l) { return l->registered_; });
    // Off the list before any release: a released handler may free a node whose
    // destructor removes more listeners, and so purges again.
    std::vector<EventListener*> gone(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    for (EventListener* l : gone) {
        l->node_ = nullptr;
        l->release();
    }
}

namespace {

// A node's place in draw order (children below zero, the node, the rest):
// from the root down, the index of each node among its parent's children,
// and whether that child is drawn before its parent (z below zero). Keys
// of two nodes compare in draw order; only the listeners' nodes need one.
using DrawKey = std::vector<std::pair<uint32_t, bool>>;

DrawKey drawKeyOf(const Node* node) {
    DrawKey key;
    for (; node && node->getParent(); node = node->getParent()) {
        const auto& siblings = node->getParent()->getChildren();
        const auto at = std::find(siblings.begin(), siblings.end(), node);
        key.emplace_back(static_cast<uint32_t>(at - siblings.begin()), node->getLocalZOrder() < 0);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// True when `a` is drawn after `b` (is nearer the front).
bool drawnAfter(const DrawKey& a, const DrawKey& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i].first != b[i].first) return a[i].first > b[i].first;
    if (a.size() == b.size()) return false;
    // One lies below the other: the lower one is drawn after its ancestor
    // unless its branch is drawn behind (z below zero).
    return a.size() > b.size() ? !a[common].second : b[common].second;
}

}  // namespace

std::vector<EventListener*> EventDispatcher::orderedListeners() {
    std::vector<EventListener*> ordered;
    std::vector<std::pair<const Node*, DrawKey>> keys;
    for (EventListener* l : listeners_) {
        if (!l->registered_) continue;
        if (l->node_ && !(l->node_->isActive() && l->node_->isVisibleInTree())) continue;
        ordered.push_back(l);
        if (l->node_ && l->fixedPriority_ >= 0) keys.emplace_back(l->node_, drawKeyOf(l->node_));
    }
    // Rank the listeners' nodes in draw order: the largest is the front-most.
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return drawnAfter(b.second, a.second); });
    uint32_t rankInOrder = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && drawnAfter(keys[i].second, keys[i - 1].second)) ++rankInOrder;
        const_cast<Node*>(keys[i].first)->graphOrder_ = rankInOrder + 1;
    }
    // Band: negative fixed, node-bound, positive fixed.
    auto band = [](const EventListener* l) { return l->fixedPriority_ < 0 ? 0 : l->node_ ? 1 : 2; };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const EventListener* a, const EventListener* b) {
                         int ba = band(a), bb = band(b);
                         if (ba != bb) return ba < bb;
                         if (ba == 1) {
                             if (a->node_->graphOrder_ != b->node_->graphOrder_)
                                 return a->node_->graphOrder_ > b->node_->graphOrder_;
                         } else if (a->fixedPriority_ != b->fixedPriority_) {
                             return a->fixedPriority_ < b->fixedPriority_;
                         }
                         return a->order_ < b->order_;
                     });
    for (EventListener* l : ordered) l->retain();
    return ordered;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A began for a touch that is still down means its end was lost (a mouse
    // released outside the window): cancel the old one, so its claimers are not
    // handed a touch they never claimed.
    auto old = touches_.find(id);
    if (old != touches_.end()) finishTouch(id, old->second->getLocation(), Phase::Cancelled);
    if (!enabled_) return;
    auto& slot = touches_[id];
    slot = std::make_unique<Touch>(id, location);
    Touch* touch = slot.get();
    ++dispatching_;
    std::vector<EventListener*> ordered = orderedListeners();
    bool swallowed = false;
    for (EventListener* l : ordered) {
        auto* tl = dynamic_cast<TouchListener*>(l);
        if (swallowed || !tl || !tl->registered_ || !tl->enabled_ || !tl->onTouchBegan) continue;
        Event event;
        event.currentTarget_ = tl->node_;
        if (tl->onTouchBegan(touch, &event) && tl->registered_) {
            tl->claimed_.push_back(id);
            if (tl->swallow_) swallowed = true;
        }
        if (event.stopped_) swallowed = true;
    }
    for (EventListener* l : ordered) l->release();
    --dispatching_;
    purge();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    finishTouch(id, location, Phase::Moved);
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    finishTouch(id, location, Phase::Ended);
}

void EventDispatcher::touchCancelled(int id, Vec2 location) {
    finishTouch(id, location, Phase::Cancelled);
}

void EventDispatcher::finishTouch(int id, Vec2 location, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // its began was dropped, or never sent
    Touch* touch = it->second.get();
    touch->moveTo(location);
    if (enabled_) {
        ++dispatching_;
        std::vector<EventListener*> ordered = orderedListeners();
        for (EventListener* l : ordered) {
            auto* tl = dynamic_cast<TouchListener*>(l);
            if (!tl || !tl->registered_ || !tl->enabled_ || !tl->hasClaimed(id)) continue;
            Event event;
            event.currentTarget_ = tl->node_;
            auto& handler = phase == Phase::Moved   ? tl->onTouchMoved
                            : phase == Phase::Ended ? tl->onTouchEnded
                                                    : tl->onTouchCancelled;
            if (handler) handler(touch, &event);
            if (tl->swallow_ || event.stopped_) break;
        }
        for (EventListener* l : ordered) l->release();
        --dispatching_;
    }
    if (phase != Phase::Moved) {
        for (EventListener* l : listeners_)
            if (auto* tl = dynamic_cast<TouchListener*>(l))
                tl->claimed_.erase(std::remove(tl->claimed_.begin(), tl->claimed_.end(), id),
                                   tl->claimed_.end());
        touches_.erase(id);
    }
    purge();
}

void EventDispatcher::keyPressed(KeyCode code) {
    dispatchKey(code, true);
}

void EventDispatcher::keyReleased(KeyCode code) {
    dispatchKey(code, false);
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    if (!enabled_) return;
    ++dispatching_;
    std::vector<EventListener*> ordered = orderedListeners();
    for (EventListener* l : ordered) {
        auto* kl = dynamic_cast<KeyListener*>(l);
        if (!kl || !kl->registered_ || !kl->enabled_) continue;
        auto& handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (!handler) continue;
        Event event;
        event.currentTarget_ = kl->node_;
        handler(code, &event);
        if (event.stopped_) break;
    }
    for (EventListener* l : ordered) l->release();
    --dispatching_;
    purge();
}

}  // namespace engine
