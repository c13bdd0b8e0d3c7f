#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

struct ActionElement {
    Node* target = nullptr;
    std::vector<Action*> actions;  // retained; null slots are removed after a step
    bool dead = false;
};

// Steps every running action once per tick, target by target in the order the
// targets got their first action, each target's actions in the order they
// were run. Actions of paused or not-running targets wait. An action run
// during the step first advances in the next tick.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void update(float dt);
    // Frames of `dt` from now in which no running action does more than
    // carry its target's properties along (see Action::quietSteps), up to
    // `limit`; 0 when the next frame may.
    int quietFrames(float dt, int limit);
    // Runs `count` such frames at once, as that many updates would.
    void skipFrames(int count, float dt);

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAll();
    // The node is being destroyed: forget it at once.
    void targetDestroyed(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

private:
    void dropSlot(Action*& slot);
    // Stops and releases actions already taken out of their slots.
    void finishDropped(const std::vector<Action*>& dropped);
    void compact();

    std::vector<ActionElement*> elements_;
    bool updating_ = false;
    bool needsCompact_ = false;  // a slot was emptied since the last compaction
    uint64_t tick_ = 0;
};

}  // namespace engine
