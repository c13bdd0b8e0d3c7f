#pragma once

#include "engine/base/Ref.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

// Handed to every handler; stopPropagation() keeps later listeners from seeing it.
class Event {
public:
    Node* getCurrentTarget() const { return currentTarget_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

// Base of the listeners. A listener bound to a node hears events only while
// that node is in the running scene, visible and not paused, and is removed
// with the node's clean-up.
class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    bool isRegistered() const { return registered_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;  // not retained; the node removes its listeners when it goes
    int fixedPriority_ = 0;
    bool enabled_ = true;
    bool registered_ = false;
    uint64_t order_ = 0;
};

// One-by-one touches: began returns true to claim the touch; moved, ended and
// cancelled then go to the claimers only. A swallowing claimer hides the touch
// from the listeners after it.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class KeyListener : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
