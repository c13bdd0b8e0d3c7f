#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    forgetQuietSteps();
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.f);
        return;
    }
    update(std::max(0.f, elapsed_ / duration_));
}

int ActionInterval::quietSteps(float dt, int limit) const {
    if (done_) return 0;
    // A pure action changes its target's properties and nothing else, to its
    // end: every step is quiet, the last included (skipSteps ends it).
    if (isPure()) return limit;
    // The same sums and tests as step(), so the step found is the one that ends.
    float elapsed = elapsed_;
    for (int n = 0; n < limit; ++n) {
        elapsed += dt;
        if (duration_ <= 0 || elapsed >= duration_ - kTimeEpsilon) return n;
        if (reachesImpure(std::max(0.f, elapsed / duration_))) return n;
    }
    return limit;
}

void ActionInterval::skipSteps(int count, float dt) {
    for (int n = 0; n < count && !done_; ++n) {
        elapsed_ += dt;
        // Only a pure action is skipped to its end: it shows its end values.
        if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
            done_ = true;
            update(1.f);
        }
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    if (done_) return;
    done_ = true;
    update(1.f);
}

}  // namespace engine
