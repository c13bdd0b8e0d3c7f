#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Node;

struct UpdateEntry {
    Node* target = nullptr;
    int priority = 0;
    bool dead = false;
};

// Runs, once per tick: the per-frame updates of nodes (lower priority first,
// then in order of scheduling), then the interval timers, then work posted to
// the game thread from any thread. Anything scheduled during a step first runs
// in the next tick. Targets that are paused or not in the running scene are
// skipped but keep their place; time does not accrue to their timers.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void update(float dt);
    // Frames of `dt` from now in which no per-frame update, timer or queued
    // work would do more than advance clocks (up to `limit`); 0 when the next
    // may. skipFrames runs that many at once.
    int quietFrames(float dt, int limit);
    void skipFrames(int count, float dt);
    // How many updates, timer call-backs and pieces of work have run so far:
    // unchanged since a node's own update, nothing has run after it.
    uint64_t callsMade() const { return calls_; }

    void scheduleUpdate(Node* target, int priority);
    void unscheduleUpdate(Node* target);

    // A timer fires each time its accumulated active time passes `interval`
    // (0, or anything within kTimeEpsilon, = once per tick), carrying the
    // remainder, so 0.2 s timers stay on the 0.2 s grid whatever the frame
    // times; a long frame fires it several times.
    // `repeat` extra firings after the first (-1 forever); `delay` before the
    // first. A null target makes a global timer. Re-scheduling a key replaces it.
    void schedule(Callback callback, Node* target, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void unscheduleAllTimersForTarget(const Node* target);
    void unscheduleAllForTarget(const Node* target);
    // Every update, timer and queued piece of work.
    void unscheduleAll();

    // Thread-safe: `work` runs on the game thread during the next tick.
    void performInGameThread(std::function<void()> work);

    // Scales every dt handed to updates, timers and (through the director) actions.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Timer {
        Node* target = nullptr;
        std::string key;
        Callback callback;
        float interval = 0, delay = 0, elapsed = 0;
        int repeat = -1;
        int fired = 0;
        bool delayDone = false;
        bool dead = false;
    };

    Timer* findTimer(const std::string& key, const Node* target) const;
    void runTimer(Timer& timer, float dt);
    void purge();

    std::vector<UpdateEntry*> updates_;
    std::vector<UpdateEntry*> pendingUpdates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> pendingTimers_;
    bool updating_ = false;
    bool needsPurge_ = false;
    float timeScale_ = 1.f;
    uint64_t calls_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
