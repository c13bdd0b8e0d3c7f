/*
 * Drives per-tick node updates, then keyed timers, then queued work, all from one update call.
 * While the first two run, the lists keep their shape: removed entries are only marked dead and
 * new ones wait in pending lists, until purge deletes the former and merges the latter.
 * quietFrames tells how many coming ticks would fire nothing, and skipFrames moves the clocks over
 * them, so both have to follow update's arithmetic.
 */
#include "engine/scheduler/Scheduler.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <iterator>

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (UpdateEntry* e : updates_) delete e;
    for (UpdateEntry* e : pendingUpdates_) delete e;
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target) return;
    if (UpdateEntry* e = target->updateEntry_) {
        if (!e->dead && e->priority == priority) return;
        // A new priority takes effect as a fresh entry.
        e->dead = true;
        e->target = nullptr;
        needsPurge_ = true;
    }
    auto* entry = new UpdateEntry{target, priority, false};
    target->updateEntry_ = entry;
    // Inserting now would shift the entries update is indexing and could run one twice. A pending
    // entry gets its first call in the next tick.
    if (updating_) {
        pendingUpdates_.push_back(entry);
        return;
    }
    // Lower numbers run first, and equals keep the order of scheduling: a new 0 among 0, 0, 5 goes
    // in at index 2.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const UpdateEntry* e) { return p < e->priority; });
    updates_.insert(pos, entry);
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (!target || !target->updateEntry_) return;
    target->updateEntry_->dead = true;
    // The entry stays listed until purge and may outlive the node, so it must not keep the
    // pointer. Readers test dead before they touch target.
    target->updateEntry_->target = nullptr;
    target->updateEntry_ = nullptr;
    needsPurge_ = true;
}

// Passes over dead timers, so a key can be used again before purge has run. As schedule retires a
// live match first, a key names at most one live timer per target.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const Node* target) const {
    for (const auto* list : {&timers_, &pendingTimers_})
        for (const auto& t : *list)
            if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, Node* target, float interval, int repeat, float delay,
                         const std::string& key) {
    if (Timer* old = findTimer(key, target)) {
        // Only marked, because this may be the timer whose call-back is running right now; its
        // function object must last until that call returns.
        old->dead = true;
        needsPurge_ = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    // An interval within float rounding of zero could never be paid off (the
    // firing loop would not end): it means every tick, like 0.
    timer->interval = interval > kTimeEpsilon ? interval : 0.f;
    timer->repeat = repeat;
    timer->delay = std::max(0.f, delay);
    // Without a delay the timer goes straight to its interval phase, so its first firing comes one
    // interval from now.
    timer->delayDone = timer->delay <= 0;
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    if (Timer* t = findTimer(key, target)) {
        t->dead = true;
        needsPurge_ = true;
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return findTimer(key, target) != nullptr;
}

// A null argument matches nothing, which spares timers scheduled without a node.
void Scheduler::unscheduleAllTimersForTarget(const Node* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t->target == target && target) {
                t->dead = true;
                needsPurge_ = true;
            }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target) return;
    unscheduleAllTimersForTarget(target);
    unscheduleUpdate(const_cast<Node*>(target));
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry* e : *list) {
            // The entries are about to be deleted, so the nodes must let go of them first.
            if (e->target) e->target->updateEntry_ = nullptr;
            e->target = nullptr;
            e->dead = true;
        }
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list) t->dead = true;
    needsPurge_ = true;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    // In the middle of an update the loops still index these lists; the purge at its end does the
    // deleting then.
    if (!updating_) purge();
}

void Scheduler::performInGameThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Scheduler::runTimer(Timer& t, float dt) {
    t.elapsed += dt;
    if (!t.delayDone) {
        if (t.elapsed < t.delay - kTimeEpsilon) return;
        // Time beyond the delay counts towards the first interval: a delay of 1 reached at 1.25
        // leaves 0.25.
        t.elapsed -= t.delay;
        t.delayDone = true;
        ++t.fired;
        ++calls_;
        t.callback(t.delay);
        // The firing at the end of the delay counts as the first, so repeat 2 allows three calls
        // in all. The call-back may also have unscheduled its own timer.
        if (t.dead || (t.repeat >= 0 && t.fired > t.repeat)) {
            t.dead = true;
            return;
        }
        if (t.interval <= 0) {
            t.elapsed = 0;  // per-tick timers fire once in the tick their delay ends
            return;
        }
    }
    if (t.interval <= 0) {
        float step = t.elapsed;
        t.elapsed = 0;
        ++t.fired;
        ++calls_;
        t.callback(step);
        if (t.repeat >= 0 && t.fired > t.repeat) t.dead = true;
        return;
    }
    // Catches up after a long tick: an interval of 0.1 and 0.35 gathered fire three times and
    // leave 0.05. Each call receives the interval, not the tick's length, and the loop ends as
    // soon as a call-back kills the timer.
    while (!t.dead && t.elapsed >= t.interval - kTimeEpsilon) {
        t.elapsed -= t.interval;
        ++t.fired;
        ++calls_;
        t.callback(t.interval);
        if (t.repeat >= 0 && t.fired > t.repeat) t.dead = true;
    }
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    updating_ = true;

    // Index loops: entries appended meanwhile wait in the pending lists.
    for (size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* e = updates_[i];
        // The dead test must come first, since a dead entry's target is null.
        if (e->dead || !e->target->isActive()) continue;
        Node* target = e->target;
        target->retain();  // an update may remove its own node, as a timer may
        ++calls_;
        target->update(dt);
        target->release();
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        // The reference holds through the call-back because timers_ neither grows nor shrinks
        // while updating_ is set.
        Timer& t = *timers_[i];
        if (t.dead) continue;
        if (t.target && !t.target->isActive()) continue;
        if (t.target) t.target->retain();  // a call-back may remove its own node
        runTimer(t, dt);
        if (t.target) t.target->release();
        if (t.dead) needsPurge_ = true;
    }

    // Cleared before the queued work runs, so what that work schedules goes straight into the main
    // lists.
    updating_ = false;

    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapped out so the work runs without the lock: it may call performInGameThread itself,
        // and what it adds waits for the next update.
        work.swap(queue_);
    }
    for (auto& w : work) {
        ++calls_;
        w();
    }

    purge();
}

int Scheduler::quietFrames(float dt, int limit) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!queue_.empty()) return 0;
    }
    // Pending entries have not been merged, so nothing can be promised about them.
    if (!pendingUpdates_.empty() || !pendingTimers_.empty()) return 0;
    dt *= timeScale_;
    int quiet = limit;
    for (UpdateEntry* e : updates_) {
        if (e->dead || !e->target->isActive()) continue;
        // Each node is asked only up to the smallest answer so far, and one that answers 0 settles
        // the whole result.
        quiet = std::min(quiet, e->target->quietUpdates(dt, quiet));
        if (quiet <= 0) return 0;
    }
    for (const auto& timer : timers_) {
        const Timer& t = *timer;
        if (t.dead || (t.target && !t.target->isActive())) continue;
        // The sums and tests of runTimer, up to the step that fires.
        float elapsed = t.elapsed;
        // Adds dt step by step because a single product could round differently from runTimer.
        // With 0.5 gathered, an interval of 1 and dt 0.25, the second step fires at n = 1, so one
        // frame is quiet.
        for (int n = 0; n < quiet; ++n) {
            elapsed += dt;
            const bool fires = !t.delayDone
                                   ? elapsed >= t.delay - kTimeEpsilon
                                   : t.interval <= 0 || elapsed >= t.interval - kTimeEpsilon;
            if (fires) {
                quiet = n;
                break;
            }
        }
        if (quiet <= 0) return 0;
    }
    return quiet;
}

// Takes the unscaled dt given to quietFrames and a count no larger than its answer; nothing fires
// here, so a larger count would leave calls due.
void Scheduler::skipFrames(int count, float dt) {
    if (count <= 0) return;
    dt *= timeScale_;
    for (UpdateEntry* e : updates_)
        if (!e->dead && e->target->isActive()) e->target->skipUpdates(count, dt);
    for (auto& timer : timers_) {
        Timer& t = *timer;
        if (t.dead || (t.target && !t.target->isActive())) continue;
        // Repeated addition leaves the same float value as that many real ticks.
        for (int n = 0; n < count; ++n) t.elapsed += dt;
    }
}

void Scheduler::purge() {
    // Timers thrown away here die last, once the lists are whole again: a
    // call-back may hold the last reference to a node whose destructor then
    // unschedules that node's other timers.
    std::vector<std::unique_ptr<Timer>> gone;
    if (needsPurge_) {
        for (UpdateEntry*& e : updates_) {
            if (e->dead) {
                delete e;
                e = nullptr;
            }
        }
        updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
        // Keeps live timers in order and the dead ones whole, so that their call-backs can be
        // moved out.
        auto firstDead =
            std::stable_partition(timers_.begin(), timers_.end(),
                                  [](const std::unique_ptr<Timer>& t) { return !t->dead; });
        std::move(firstDead, timers_.end(), std::back_inserter(gone));
        timers_.erase(firstDead, timers_.end());
        // Reset before gone is destroyed: a node destructor set off by that may mark more timers,
        // and its request must last until the next purge.
        needsPurge_ = false;
    }
    // An entry scheduled and dropped within the same update is deleted here without ever running.
    for (UpdateEntry* e : pendingUpdates_) {
        if (e->dead) {
            delete e;
            continue;
        }
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), e->priority,
                                    [](int p, const UpdateEntry* x) { return p < x->priority; });
        updates_.insert(pos, e);
    }
    pendingUpdates_.clear();
    std::vector<std::unique_ptr<Timer>> pending;
    pending.swap(pendingTimers_);
    for (auto& t : pending) (t->dead ? gone : timers_).push_back(std::move(t));
}

}  // namespace engine
