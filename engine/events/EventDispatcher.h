#pragma once

#include "engine/events/EventListener.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class Node;

// Delivers touches and keys to listeners in priority order: fixed priorities
// below zero (lowest first), then listeners bound to nodes, front-most node
// first (the reverse of draw order), then fixed priorities above zero.
// A listener added during a dispatch first hears the next event; one removed
// during a dispatch hears nothing more, not even the rest of this one.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0, which belongs to node-bound listeners.
    void addListenerWithFixedPriority(EventListener* listener, int priority);
    void removeListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllListeners();

    // Off while a scene transition runs; events sent meanwhile are dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Input backends call these with design coordinates.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);

    size_t listenerCount() const { return listeners_.size(); }

private:
    enum class Phase { Moved, Ended, Cancelled };

    void enlist(EventListener* listener);
    std::vector<EventListener*> orderedListeners();
    void finishTouch(int id, Vec2 location, Phase phase);
    void dispatchKey(KeyCode code, bool pressed);
    void purge();

    std::vector<EventListener*> listeners_;  // retained
    std::map<int, std::unique_ptr<Touch>> touches_;
    bool enabled_ = true;
    int dispatching_ = 0;
    uint64_t nextOrder_ = 1;
};

}  // namespace engine
