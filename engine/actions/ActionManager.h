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
    bool emptied = false;          // a slot was emptied: listed for the next compaction
    bool gone = false;             // no actions or no target left: leaves at the next sweep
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
    void dropSlot(ActionElement* element, Action*& slot);
    void markEmptied(ActionElement* element);
    // Stops and releases actions already taken out of their slots.
    void finishDropped(const std::vector<Action*>& dropped);
    // Removes the emptied slots; marks the elements left with nothing to run.
    void compact();
    // Drops the marked elements, outside a step.
    void sweep();
    ActionElement* newElement(Node* target);

    std::vector<ActionElement*> elements_;
    // Compaction visits only these: most ticks end no action of most targets.
    std::vector<ActionElement*> emptied_;
    // Elements given up, kept with their lists' room for the next targets
    // (not under the address sanitizer, which must see every block freed).
    std::vector<ActionElement*> spare_;
    bool updating_ = false;
    bool sweepDue_ = false;  // some element is marked gone
    uint64_t tick_ = 0;
};

}  // namespace engine
