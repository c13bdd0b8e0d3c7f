#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

template <typename T, typename... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        kept.push_back(a);
    }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (FiniteTimeAction* a : actions) d += a->getDuration();
    return d;
}

bool allPure(const std::vector<FiniteTimeAction*>& actions) {
    for (const FiniteTimeAction* a : actions)
        if (!a->isPure()) return false;
    return true;
}

float longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    float d = 0;
    for (FiniteTimeAction* a : actions) d = std::max(d, a->getDuration());
    return d;
}

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(retainAll(actions)) {
    duration_ = totalDuration(actions_);
    float start = 0;
    for (FiniteTimeAction* a : actions_) {
        starts_.push_back(start);
        start += a->getDuration();
    }
    allPure_ = allPure(actions_);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float time = t >= 1 ? duration_ : t * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float start = starts_[current_], d = a->getDuration();
        if (t >= 1 || time >= start + d - kTimeEpsilon) {
            a->update(1.f);
            a->stop();
            currentStarted_ = false;
            ++current_;
            if (!target_) return;  // a call-back stopped this sequence
            continue;
        }
        a->update(d > 0 ? std::max(0.f, (time - start) / d) : 1.f);
        return;
    }
}

bool Sequence::isPure() const {
    return allPure_;
}

bool Sequence::reachesImpure(float t) const {
    // Only the motion of the part under way is quiet: a part that ends sets
    // its target one last time and the next one reads it as it starts, so
    // with another action on the same property the frame of either matters.
    if (current_ >= actions_.size()) return false;
    if (!currentStarted_) return true;
    const FiniteTimeAction* a = actions_[current_];
    const float time = t >= 1 ? duration_ : t * duration_;
    const float start = starts_[current_], d = a->getDuration();
    // update()'s own sum and test.
    if (t >= 1 || time >= start + d - kTimeEpsilon) return true;
    return a->reachesImpure(d > 0 ? std::max(0.f, (time - start) / d) : 1.f);
}

bool Sequence::impureFrom(float& time) const {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    if (current_ >= actions_.size()) {
        time = kNever;
        return true;
    }
    if (!currentStarted_) {
        time = -kNever;
        return true;
    }
    // The part under way must be quiet to its end, which comes when update's
    // time passes the test of reachesImpure.
    const FiniteTimeAction* a = actions_[current_];
    float inner = 0;
    if (!a->impureFrom(inner) || inner != kNever) return false;
    time = starts_[current_] + a->getDuration() - kTimeEpsilon;
    return true;
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>(actions);
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(0), actions_(retainAll(actions)) {
    duration_ = longestDuration(actions_);
    allPure_ = allPure(actions_);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float time = t >= 1 ? duration_ : t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        if (t >= 1 || time >= d - kTimeEpsilon) {
            finished_[i] = true;
            a->update(1.f);
            a->stop();
            if (!target_) return;
        } else {
            a->update(time / d);
        }
    }
}

bool Spawn::isPure() const {
    return allPure_;
}

bool Spawn::reachesImpure(float t) const {
    // A part that ends sets its target one last time, before or after the
    // others as they come: the end of any part is not quiet.
    const float time = t >= 1 ? duration_ : t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && finished_[i]) continue;
        const FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        if (t >= 1 || time >= d - kTimeEpsilon || a->reachesImpure(time / d)) return true;
    }
    return false;
}

bool Spawn::impureFrom(float&) const {
    return false;  // its parts end at times of their own: asked frame by frame
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return make<Repeat>(action, times);
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * times : 0), inner_(action), times_(times) {
    if (inner_) inner_->retain();
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    loop_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_ && inner_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!inner_) return;
    const float d = inner_->getDuration();
    const float time = t >= 1 ? duration_ : t * duration_;
    while (loop_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        if (t >= 1 || d <= 0 || time >= (loop_ + 1) * d - kTimeEpsilon) {
            inner_->update(1.f);
            inner_->stop();
            innerStarted_ = false;
            ++loop_;
            if (!target_) return;
            if (d <= 0 && t < 1) return;  // instant loops: one per step
            continue;
        }
        inner_->update(std::max(0.f, (time - loop_ * d) / d));
        return;
    }
}

bool Repeat::isPure() const {
    return !inner_ || inner_->isPure();
}

bool Repeat::reachesImpure(float t) const {
    // A new round restarts the inner action, which reads its target.
    if (!inner_) return false;
    const float d = inner_->getDuration();
    const float time = t >= 1 ? duration_ : t * duration_;
    if (t >= 1 || d <= 0 || !innerStarted_ || time >= (loop_ + 1) * d - kTimeEpsilon) return true;
    return inner_->reachesImpure(std::max(0.f, (time - loop_ * d) / d));
}

bool Repeat::impureFrom(float&) const {
    return false;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return make<RepeatForever>(action);
}

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {
    if (inner_) inner_->retain();
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    time_ = 0;
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    const float d = inner_->getDuration();
    // A loop within float rounding of zero could never use up the time (the loop
    // below would not end): run it once per step, like an instant one.
    if (d <= kTimeEpsilon) {
        inner_->update(1.f);
        inner_->stop();
        if (target_) inner_->startWithTarget(target_);
        return;
    }
    time_ += dt;
    while (time_ >= d - kTimeEpsilon) {
        inner_->update(1.f);
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        time_ -= d;
    }
    inner_->update(time_ / d);
}

int RepeatForever::quietSteps(float dt, int limit) const {
    if (!inner_ || !target_) return limit;  // its steps do nothing
    const float d = inner_->getDuration();
    if (d <= kTimeEpsilon) return 0;
    // A new round restarts the inner action, which reads its target: not quiet.
    float time = time_;
    for (int n = 0; n < limit; ++n) {
        time += dt;
        if (time >= d - kTimeEpsilon || inner_->reachesImpure(time / d)) return n;
    }
    return limit;
}

void RepeatForever::skipSteps(int count, float dt) {
    for (int n = 0; n < count; ++n) time_ += dt;
}

// ---- Speed ----

Speed* Speed::create(ActionInterval* action, float speed) {
    return make<Speed>(action, speed);
}

Speed::Speed(ActionInterval* action, float speed) : inner_(action), speed_(speed) {
    if (inner_) inner_->retain();
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void Speed::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (inner_) inner_->step(dt * speed_);
}

int Speed::quietSteps(float dt, int limit) const {
    return inner_ ? inner_->quietSteps(dt * speed_, limit) : limit;
}

void Speed::skipSteps(int count, float dt) {
    if (inner_) inner_->skipSteps(count, dt * speed_);
}

bool Speed::isDone() const {
    return !inner_ || inner_->isDone();
}

}  // namespace engine
