#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Geometry.h"

#include <functional>

namespace engine {

// Runs a function; inside a sequence it runs in the frame the action before it ends.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // With the action's target as argument.
    static CallFunc* create(std::function<void(Node*)> function);
    void update(float t) override;

    explicit CallFunc(std::function<void(Node*)> function) : function_(std::move(function)) {}

private:
    std::function<void(Node*)> function_;
    std::function<void()> plain_;  // kept as given: no wrapper to allocate and call through
};

class Show : public ActionInstant {
public:
    bool isPure() const override { return true; }
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    bool isPure() const override { return true; }
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    bool isPure() const override { return true; }
    static ToggleVisibility* create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    bool isPure() const override { return true; }
    static Place* create(Vec2 position);
    void update(float t) override;

    explicit Place(Vec2 position) : position_(position) {}

private:
    Vec2 position_;
};

// Removes the target from its parent (with clean-up by default) at the end of a sequence.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

private:
    bool cleanup_;
};

}  // namespace engine
