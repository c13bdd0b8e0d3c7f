#pragma once

#include "engine/actions/Action.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// The parts of a composite action, each retained, in the order given (null
// ones left out). A few live in the action itself, so the common sequence of
// a move and its call-back costs no heap block beyond the action's own.
class ActionParts {
public:
    struct Part {
        FiniteTimeAction* action;
        bool finished;  // for a spawn: its end has been shown
    };

    ActionParts(FiniteTimeAction* const* actions, size_t count);
    ~ActionParts();
    ActionParts(const ActionParts&) = delete;
    ActionParts& operator=(const ActionParts&) = delete;

    size_t size() const { return size_; }
    Part& operator[](size_t i) { return parts_[i]; }
    const Part& operator[](size_t i) const { return parts_[i]; }
    const Part* begin() const { return parts_; }
    const Part* end() const { return parts_ + size_; }

private:
    static constexpr size_t kInline = 4;
    Part inline_[kInline];
    Part* parts_ = inline_;
    size_t size_ = 0;
};

// Runs its actions one after another. When one ends inside a frame, the next
// one starts in the same frame with the time left over, so a call-back after a
// move runs in the frame the move lands.
class Sequence : public ActionInterval {
public:
    bool isPure() const override;
    bool reachesImpure(float t) const override;
    bool impureFrom(float& time) const override;
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    Sequence(FiniteTimeAction* const* actions, size_t count);

private:
    ActionParts actions_;
    bool allPure_ = true;
    size_t current_ = 0;
    // When the current part starts: the durations before it summed in order.
    float currentStart_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    bool isPure() const override;
    bool reachesImpure(float t) const override;
    bool impureFrom(float& time) const override;
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    Spawn(FiniteTimeAction* const* actions, size_t count);

private:
    ActionParts actions_;
    bool allPure_ = true;
    bool started_ = false;  // the parts' finished marks hold (since a start or a stop)
};

// Runs an action `times` times back to back.
class Repeat : public ActionInterval {
public:
    bool isPure() const override;
    bool reachesImpure(float t) const override;
    bool impureFrom(float& time) const override;
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Repeat(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

private:
    FiniteTimeAction* inner_;
    unsigned times_;
    unsigned loop_ = 0;
    bool innerStarted_ = false;
};

// Restarts an interval action each time it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    int quietSteps(float dt, int limit) const override;
    void skipSteps(int count, float dt) override;

    explicit RepeatForever(ActionInterval* action);
    ~RepeatForever() override;

private:
    ActionInterval* inner_;
    float time_ = 0;
};

// Plays an action faster (speed > 1) or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    int quietSteps(float dt, int limit) const override;
    void skipSteps(int count, float dt) override;
    void setSpeed(float speed) {
        speed_ = speed;
        forgetQuietSteps();
    }
    float getSpeed() const { return speed_; }

    Speed(ActionInterval* action, float speed);
    ~Speed() override;

private:
    ActionInterval* inner_;
    float speed_;
};

}  // namespace engine
