/*
 * Runs actions made of other actions: in order, side by side, a number of times, without end, or
 * at another speed. The timed ones turn their progress t back into seconds and hand each part
 * under way its own progress, while the endless and speed ones take the frame's dt directly. A
 * part goes through startWithTarget, updates up to update(1), then stop, and a composite checks
 * target_ after ending a part because a call-back in it may have stopped the whole. The quiet-step
 * queries repeat the arithmetic of the real steps without changing state, so the two must be
 * changed together.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The caller gets no reference of its own: whatever keeps the action, be it a composite or the
// manager, has to retain it.
template <typename T, typename... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

float totalDuration(const ActionParts& parts) {
    float d = 0;
    for (const ActionParts::Part& p : parts) d += p.action->getDuration();
    return d;
}

bool allPure(const ActionParts& parts) {
    for (const ActionParts::Part& p : parts)
        if (!p.action->isPure()) return false;
    return true;
}

float longestDuration(const ActionParts& parts) {
    float d = 0;
    for (const ActionParts::Part& p : parts) d = std::max(d, p.action->getDuration());
    return d;
}

}  // namespace

// ---- ActionParts ----

ActionParts::ActionParts(FiniteTimeAction* const* actions, size_t count) {
    // Room is made for count entries, nulls included; up to kInline parts need no allocation.
    if (count > kInline) parts_ = new Part[count];
    for (size_t i = 0; i < count; ++i) {
        FiniteTimeAction* a = actions[i];
        // Nulls are left out, so {a, null, b} gives a size of 2 and the loops over parts need not
        // test the pointer.
        if (!a) continue;
        a->retain();
        parts_[size_++] = {a, false};
    }
}

ActionParts::~ActionParts() {
    for (size_t i = 0; i < size_; ++i) parts_[i].action->release();
    if (parts_ != inline_) delete[] parts_;
}

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make<Sequence>(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Sequence>(actions.data(), actions.size());
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : Sequence(actions.data(), actions.size()) {}

Sequence::Sequence(FiniteTimeAction* const* actions, size_t count)
    : ActionInterval(0), actions_(actions, count) {
    // The parts were retained by actions_ just before, so their lengths can be read here; the base
    // starts with 0 until they are known.
    duration_ = totalDuration(actions_);
    allPure_ = allPure(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No part starts here: update() starts each one when its turn comes, so that it reads the
    // target as the part before left it.
    current_ = 0;
    currentStart_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the part under way needs stopping: earlier ones were stopped as they ended and later
    // ones were never started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// One call may pass several parts. With lengths 0.5, 0 and 0.3 s, t = 0.75 is 0.6 s: the first two
// are started, taken to update(1) and stopped in order, and the third gets (0.6 - 0.5) / 0.3,
// about 0.33. So a long frame skips no call-back, and t >= 1 finishes whatever is left.
void Sequence::update(float t) {
    const float time = t >= 1 ? duration_ : t * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].action;
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float start = currentStart_, d = a->getDuration();
        if (t >= 1 || time >= start + d - kTimeEpsilon) {
            a->update(1.f);
            a->stop();
            currentStarted_ = false;
            ++current_;
            currentStart_ = start + d;
            if (!target_) return;  // a call-back stopped this sequence
            continue;
        }
        // A part may end up to kTimeEpsilon early, which leaves time just below the start of the
        // next one; the clamp keeps its progress from going negative. The test of d avoids a
        // division by zero.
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
    // The next update would start a part, and starting reads the target.
    if (!currentStarted_) return true;
    const FiniteTimeAction* a = actions_[current_].action;
    const float time = t >= 1 ? duration_ : t * duration_;
    const float start = currentStart_, d = a->getDuration();
    // update()'s own sum and test.
    if (t >= 1 || time >= start + d - kTimeEpsilon) return true;
    // The part under way is asked with the same progress update() would pass it, as it may itself
    // be a composite with an inner end coming up.
    return a->reachesImpure(d > 0 ? std::max(0.f, (time - start) / d) : 1.f);
}

bool Sequence::impureFrom(float& time) const {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    // With the last part ended, update() has nothing left to do.
    if (current_ >= actions_.size()) {
        time = kNever;
        return true;
    }
    if (!currentStarted_) {
        // Minus infinity makes the caller's test pass for whichever frame comes next.
        time = -kNever;
        return true;
    }
    // The part under way must be quiet to its end, which comes when update's
    // time passes the test of reachesImpure.
    const FiniteTimeAction* a = actions_[current_].action;
    float inner = 0;
    // A finite time from the part would be counted on the part's own clock, so only "never" can be
    // carried over; otherwise the frames are asked one by one.
    if (!a->impureFrom(inner) || inner != kNever) return false;
    time = currentStart_ + a->getDuration() - kTimeEpsilon;
    return true;
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make<Spawn>(actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make<Spawn>(actions.data(), actions.size());
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : Spawn(actions.data(), actions.size()) {}

Spawn::Spawn(FiniteTimeAction* const* actions, size_t count)
    : ActionInterval(0), actions_(actions, count) {
    // The longest part sets the length: 0.2 s beside 0.5 s lasts 0.5 s, and the shorter part ends
    // on its own at 0.2 s.
    duration_ = longestDuration(actions_);
    allPure_ = allPure(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    started_ = true;
    // stop() leaves the parts marked finished, so a spawn run again, as in a Repeat, has to clear
    // the marks or update() would pass over them.
    for (size_t i = 0; i < actions_.size(); ++i) actions_[i].finished = false;
    for (size_t i = 0; i < actions_.size(); ++i) actions_[i].action->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (started_ && !actions_[i].finished) actions_[i].action->stop();
    // After this a further update() or stop() reaches no part.
    for (size_t i = 0; i < actions_.size(); ++i) actions_[i].finished = true;
    started_ = true;
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float time = t >= 1 ? duration_ : t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].finished) continue;
        FiniteTimeAction* a = actions_[i].action;
        const float d = a->getDuration();
        if (t >= 1 || time >= d - kTimeEpsilon) {
            // Marked before the last update: if a call-back in it stops the spawn, stop() passes
            // over this part, which is stopped just below.
            actions_[i].finished = true;
            a->update(1.f);
            a->stop();
            if (!target_) return;
        } else {
            // Only parts longer than kTimeEpsilon get here, since for shorter ones the test above
            // holds from time 0, so d is not zero.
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
    for (const ActionParts::Part& p : actions_) {
        // A part that has ended no longer counts: with 0.2 s and 0.5 s parts, the frame passing
        // 0.2 s is not quiet, but later ones can be.
        if (started_ && p.finished) continue;
        const FiniteTimeAction* a = p.action;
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

// Round ends are worked out from the count, not summed, so rounding does not build up. With d =
// 0.5 and 3 rounds, t = 0.8 is 1.2 s: the rounds ending at 0.5 and 1.0 are completed, and the
// third gets (1.2 - 1.0) / 0.5 = 0.4.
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
    // The end of the round under way moves with loop_, so there is no one time that holds for the
    // whole run.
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

// Time left over at the end of a round goes into the next: with d = 0.5, time_ = 0.4 and dt = 0.3,
// the round ends at 0.7 and the new one is shown at 0.2 / 0.5 = 0.4. A dt longer than d runs
// several whole rounds, each with its update(1), stop and restart.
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
    // Adds dt to a copy just as step() does, so both find the round's end in the same frame. With
    // d = 0.5, time_ = 0.3 and dt = 0.1, the step to 0.4 can be quiet and the one to 0.5 ends the
    // round: the answer is at most 1.
    for (int n = 0; n < limit; ++n) {
        time += dt;
        if (time >= d - kTimeEpsilon || inner_->reachesImpure(time / d)) return n;
    }
    return limit;
}

void RepeatForever::skipSteps(int count, float dt) {
    // Added one by one, since count * dt could round differently from real steps. No round ends
    // within quiet steps, so nothing is wrapped, and the next step() shows the result.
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
    // The inner action keeps the elapsed time, in scaled seconds: at speed 2 a frame of 0.1 s
    // advances it by 0.2 s. The quiet-step methods must scale dt in the same way to agree with
    // this.
    if (inner_) inner_->step(dt * speed_);
}

int Speed::quietSteps(float dt, int limit) const {
    return inner_ ? inner_->quietSteps(dt * speed_, limit) : limit;
}

void Speed::skipSteps(int count, float dt) {
    if (inner_) inner_->skipSteps(count, dt * speed_);
}

bool Speed::isDone() const {
    // Without an inner action there is nothing to wait for, so the manager drops it after its
    // first step.
    return !inner_ || inner_->isDone();
}

}  // namespace engine
