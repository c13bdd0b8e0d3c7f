#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Node;

// Frame times are summed in float: an action counts as done once it is within
// this much of its duration, so a 0.1 s action at 60 frames a second ends on
// its 6th frame rather than on float rounding.
constexpr float kTimeEpsilon = 1e-5f;

// A timed change of a node. The action manager calls step(dt) once per tick
// with the frame's dt; interval actions turn the elapsed time into progress
// t in [0, 1] and call update(t). After its duration an action has called
// update(1) exactly once, so its target ends exactly on the end value.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Actions are made and dropped by the hundred in every move: their memory
    // comes from free lists by size, kept for the next ones (not under the
    // address sanitizer, which must see every block freed).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    // ---- quiet steps (headless fast-forward) ----
    // How many of the next steps of `dt` only carry the target's properties
    // along (no call-back, no end, nothing another part of the game could
    // notice), up to `limit`; 0 when the very next step may do more.
    // Unknown actions answer 0, which is always safe.
    virtual int quietSteps(float dt, int limit) const { return 0; }
    // Advances by `count` quiet steps without showing them: the next real
    // step continues exactly as if each had run.
    virtual void skipSteps(int count, float dt) {}

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    // The action's course changed from outside its steps (a restart, a new
    // play, a new speed): what the manager knows of its quiet steps is void.
    void forgetQuietSteps() { quietLeft_ = -1; }

    Node* target_ = nullptr;  // not retained: actions never outlive their node's element
    int tag_ = kInvalidTag;

private:
    friend class ActionManager;
    uint64_t runTick_ = 0;  // the action step during which it was run, if any
    // The manager's note of quietSteps(quietDt_): a lower bound, -1 unknown.
    int quietLeft_ = -1;
    float quietDt_ = 0;
};

// An action with a known length in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Changes nothing but its target's properties: no call-back, no removal.
    virtual bool isPure() const { return false; }
    // Whether update(t), from the state the action is in now, would do more
    // than carry on the motion under way: run something impure (a call-back),
    // or end or start a part of a composite, which sets or reads its target
    // once, so the frame it happens in matters to another action on the same
    // property.
    virtual bool reachesImpure(float t) const { return !isPure(); }
    // When reachesImpure is the test `t >= 1 || t * duration >= time` for a
    // time that does not change as the action runs (infinity: never), that
    // time, so the frames before it need not each be asked; false when not.
    virtual bool impureFrom(float& time) const;

protected:
    float duration_ = 0;
};

// Runs over time: progress = elapsed / duration, clamped to [0, 1]. The first
// step already advances by its dt, so an action of 0.12 s started before tick
// N is done at the end of the tick where 0.12 s have accrued.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    float getElapsed() const { return elapsed_; }
    int quietSteps(float dt, int limit) const override;
    void skipSteps(int count, float dt) override;

protected:
    explicit ActionInterval(float duration) { duration_ = duration > 0 ? duration : 0; }

private:
    float elapsed_ = 0;
    bool done_ = false;
};

// Happens at once, in the first step after it was run.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Its one step is its whole work: never quiet.
    int quietSteps(float, int) const override { return 0; }

private:
    bool done_ = false;
};

}  // namespace engine
