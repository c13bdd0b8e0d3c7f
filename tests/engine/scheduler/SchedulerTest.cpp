/*
 * These tests drive a scheduler through a headless harness, one frame at a time, and compare what
 * ran with what the frame times predict. Most of them attach a node to a running scene, schedule
 * an update or a timer on it, step some frames, then check a log, a counter or recorded frame
 * numbers. The later tests post work from other threads and check that it runs on the thread
 * stepping the frames. Several tests change the schedule, or drop the node itself, from inside a
 * running call-back, where the scheduler must not go on using entries that are gone.
 */
#include "engine/scheduler/Scheduler.h"

#include "engine/EngineTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using test_support::EventLog;

// The posting tests call this from worker threads as well as from the thread that steps the
// frames.
Scheduler& scheduler() {
    return Director::getInstance().getScheduler();
}

// A node whose update writes its name to a shared log.
class Updater : public Node {
public:
    // The returned pointer is autoreleased, so a caller that needs the node after a frame has run
    // must parent it or retain it first.
    static Updater* create(std::string name, EventLog* log) {
        auto* node = new Updater(std::move(name), log);
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        // Logged before the hook runs, so the entry is there even when the hook cancels or removes
        // this node.
        log_->push_back(getName());
        if (onUpdate) onUpdate();
        lastDt = dt;  // after the hook, as a game's update touches its fields
        ++updates;
    }
    // Empty by default. Tests set it to change the schedule, or the node itself, from the middle
    // of a tick.
    std::function<void()> onUpdate;
    float lastDt = 0;
    int updates = 0;

private:
    Updater(std::string name, EventLog* log) : log_(log) { setName(std::move(name)); }
    // Not owned. It points at the fixture's log, which all nodes of one test share, so the order
    // of entries is the order of updates.
    EventLog* log_;
};

// gtest builds a new fixture for each test, so the log and the harness start afresh. The expected
// frame numbers rely on that: the first frame a test runs is number 1.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = test_support::runEmptyScene(); }
    // The scene's reference keeps the returned raw pointer valid until the node is removed.
    // Nothing is scheduled here, so a node stays silent until its test asks for updates or timers.
    Updater* add(const std::string& name) {
        Updater* n = Updater::create(name, &log_);
        scene_->addChild(n);
        return n;
    }

    // Steps frames of `kFrame` seconds unless `runFrames` is given a length as its second
    // argument.
    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    EventLog log_;
};

// ---- per-frame updates ----

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    Updater* a = add("a");
    Updater* b = add("b");
    Updater* c = add("c");
    Updater* d = add("d");
    // Lower numbers run first, and negative ones are allowed. `a` and `c` tie at 0, so the earlier
    // call decides: d(-3), a(0), c(0), b(5).
    b->scheduleUpdate(5);
    a->scheduleUpdate(0);
    d->scheduleUpdate(-3);
    c->scheduleUpdate(0);
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"d", "a", "c", "b"}));
    EXPECT_FLOAT_EQ(a->lastDt, HeadlessHarness::kFrame);

    // A new priority moves the node.
    log_.clear();
    // `b` is still scheduled at 5 here. It must show up once in the next frame, so the new entry
    // has to replace the old one rather than join it.
    b->scheduleUpdate(-10);
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"b", "d", "a", "c"}));
}

TEST_F(SchedulerTest, UpdatesScheduledOrCancelledDuringTheStepTakeEffectCorrectly) {
    Updater* a = add("a");
    Updater* b = add("b");
    Updater* c = add("c");
    a->scheduleUpdate();
    b->scheduleUpdate();
    a->onUpdate = [&] {
        c->scheduleUpdate(-100);  // first runs next tick, then first of all
        b->unscheduleUpdate();    // already this tick
    };
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"a"}));
    // Without this the second frame would schedule `c` again from inside the step. The log is not
    // cleared, so the next check holds both frames.
    a->onUpdate = nullptr;
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"a", "c", "a"}));
}

TEST_F(SchedulerTest, AnUpdateThatRemovesItsOwnNodeDoesNotCrash) {
    Updater* a = add("a");
    harness_.runFrames(1);  // the scene holds the only reference now
    a->scheduleUpdate();
    // This drops the last reference while `update` is still running, and `update` writes its
    // fields after the hook. The scheduler therefore has to keep the node alive until the call
    // returns.
    a->onUpdate = [a] { a->removeFromParent(); };
    harness_.runFrames(3);
    // Only the log is checked, because `a` points at a freed node by now.
    EXPECT_EQ(log_, (EventLog{"a"}));
}

TEST_F(SchedulerTest, NodesOutsideTheSceneDoNotUpdate) {
    Updater* loose = Updater::create("loose", &log_);
    // Holds the node through the frames it spends without a parent. The matching release comes
    // once the scene has its own reference.
    loose->retain();
    loose->scheduleUpdate();
    harness_.runFrames(2);
    EXPECT_TRUE(log_.empty());
    // The update scheduled before the node had a parent is still in force, so it starts running
    // without a second `scheduleUpdate`.
    scene_->addChild(loose);
    loose->release();
    harness_.runFrames(2);
    EXPECT_EQ(log_, (EventLog{"loose", "loose"}));
}

// ---- interval timers over uneven frame times ----

struct GridCase {
    const char* name;
    // Must not be empty, since the test picks frames by index modulo its size.
    std::vector<int> frameMs;  // repeated until `totalMs`
    int totalMs;
};

class TimerGrid : public SchedulerTest, public ::testing::WithParamInterface<GridCase> {};

// A 0.2 s timer fires once for each whole 0.2 s of game time, whatever the frames:
// after every frame, fires == floor(time / 0.2), for ten minutes of game time.
TEST_P(TimerGrid, FiresOnTheGridWithoutDrift) {
    const GridCase& c = GetParam();
    Node* node = add("timed");
    int fires = 0;
    std::vector<float> dts;
    node->schedule(
        [&](float dt) {
            ++fires;
            dts.push_back(dt);
        },
        0.2f, "grid");
    // A first frame of 0.3 ms keeps every later total 0.3 ms off the grid lines, so
    // the expected count is unambiguous whatever the float rounding of frame times.
    harness_.runFrames(1, 0.0003f);
    int elapsedMs = 0;
    for (size_t i = 0; elapsedMs < c.totalMs; ++i) {
        const int ms = c.frameMs[i % c.frameMs.size()];
        harness_.runFrames(1, ms / 1000.f);
        elapsedMs += ms;
        // Integer division gives the floor. With frames of 650, 150 and 5 ms the totals 650, 800
        // and 805 expect 3, 4 and 4 firings.
        ASSERT_EQ(fires, elapsedMs / 200) << "after " << elapsedMs << " ms";
    }
    // A call-back receives the timer's interval, not the frame time, even when one 500 ms frame
    // makes it fire two or three times.
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    FramePatterns, TimerGrid,
    ::testing::Values(GridCase{"Steady20ms", {20}, 600000}, GridCase{"Steady40ms", {40}, 600000},
                      GridCase{"Alternating50and150", {50, 150}, 600000},
                      GridCase{"Jitter16to18", {16, 17, 17, 18, 16, 16}, 600000},
                      GridCase{"OddSteps", {70, 10, 130, 30}, 600000},
                      GridCase{"LongFrame500", {500}, 20000},
                      GridCase{"LongAndShort", {650, 150, 5}, 20000},
                      GridCase{"Stalls", {10, 10, 1000, 10}, 20000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimersAt60FpsFireEveryTwelfthFrame) {
    Node* node = add("timed");
    std::vector<uint64_t> frames;
    node->schedule([&](float) { frames.push_back(test_support::frameNow()); }, 0.2f, "grid");
    harness_.runFrames(36000);  // ten minutes
    ASSERT_EQ(frames.size(), 3000u);
    // 0.2 s is 12 frames of 1/60 s, so firing 0 falls on frame 12 and firing 2999 on frame 36000.
    // One late frame anywhere would fail this.
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], 12 * (i + 1)) << "firing " << i;
}

TEST_F(SchedulerTest, ALongFrameFiresSeveralTimesAndKeepsTheRemainder) {
    Node* node = add("timed");
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0.2f, "grid");
    // 0.65 s holds three intervals and leaves 0.05 s. Adding 0.14 s gives 0.19 s, still short, and
    // the last 0.01 s completes the fourth. That total sits right on a grid line, so float
    // rounding must not hold the firing back.
    harness_.runFrames(1, 0.65f);
    EXPECT_EQ(fires, 3);
    harness_.runFrames(1, 0.14f);
    EXPECT_EQ(fires, 3);
    harness_.runFrames(1, 0.01f);
    EXPECT_EQ(fires, 4);
}

// `repeat` counts the firings after the first, so 2 means three in all. A delay above zero takes
// the place of the first interval: 0.5 s is frame 30, then 0.2 s steps give 42 and 54. With no
// delay the first firing waits one interval, or one tick if the interval is zero.
struct DelayRepeatCase {
    const char* name;
    float interval;
    int repeat;
    float delay;
    std::vector<int> firingFrames;  // at 1/60 s, within the first 120 frames
};

class TimerDelayRepeat : public SchedulerTest,
                         public ::testing::WithParamInterface<DelayRepeatCase> {};

TEST_P(TimerDelayRepeat, FiresAfterTheDelayThenRepeatTimesMore) {
    const DelayRepeatCase& c = GetParam();
    Node* node = add("timed");
    std::vector<int> frames;
    node->schedule([&](float) { frames.push_back(static_cast<int>(test_support::frameNow())); },
                   c.interval, c.repeat, c.delay, "t");
    harness_.runFrames(120);
    EXPECT_EQ(frames, c.firingFrames);
    // A timer with a finite repeat count removes its own key after the last firing.
    if (c.repeat >= 0) {
        EXPECT_FALSE(node->isScheduled("t"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerDelayRepeat,
    ::testing::Values(DelayRepeatCase{"DelayThenTwoRepeats", 0.2f, 2, 0.5f, {30, 42, 54}},
                      DelayRepeatCase{"NoDelayOneRepeat", 0.2f, 1, 0.f, {12, 24}},
                      DelayRepeatCase{"RepeatZeroIsOnce", 0.5f, 0, 0.f, {30}},
                      DelayRepeatCase{"EveryFrameThreeTimesAfterDelay", 0.f, 2, 0.1f, {6, 7, 8}},
                      DelayRepeatCase{"EveryFrameNoDelay", 0.f, 3, 0.f, {1, 2, 3, 4}},
                      DelayRepeatCase{"OnceAfterDelay", 0.f, 0, 1.f, {60}}),
    [](const auto& info) { return std::string(info.param.name); });

// An interval too small to tell from float rounding means "as often as the
// frames come": once per tick, never a loop that cannot end.
class TimerTinyInterval : public SchedulerTest, public ::testing::WithParamInterface<float> {};

TEST_P(TimerTinyInterval, FiresOncePerTick) {
    Node* node = add("timed");
    int fires = 0;
    node->schedule([&](float) { ++fires; }, GetParam(), "tiny");
    harness_.runFrames(5);
    // A 2 s frame holds 20 million intervals of 1e-7 s, yet it must add a single firing to the
    // five before it.
    harness_.runFrames(1, 2.f);
    EXPECT_EQ(fires, 6);
}

INSTANTIATE_TEST_SUITE_P(Intervals, TimerTinyInterval, ::testing::Values(1e-12f, 1e-7f, 9e-6f));

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    Node* node = add("timed");
    std::vector<std::pair<uint64_t, float>> calls;
    node->scheduleOnce([&](float dt) { calls.emplace_back(test_support::frameNow(), dt); }, 0.25f,
                       "once");
    // A zero delay waits for the next tick instead of firing inside this call, hence frame 1. The
    // other timer needs 0.25 s, which is frame 15.
    node->scheduleOnce([&](float dt) { calls.emplace_back(test_support::frameNow(), dt); }, 0.f,
                       "now");
    EXPECT_TRUE(node->isScheduled("once"));
    harness_.runFrames(40);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1u);
    EXPECT_EQ(calls[1].first, 15u);
    EXPECT_FLOAT_EQ(calls[1].second, 0.25f);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_FALSE(node->isScheduled("now"));
}

TEST_F(SchedulerTest, UnscheduleInsideItsOwnCallBackStopsEvenInALongFrame) {
    Node* node = add("timed");
    int fires = 0;
    node->schedule(
        [&](float) {
            ++fires;
            node->unschedule("self");
        },
        0.2f, "self");
    // Five firings are due in this 1 s frame. The first one unschedules the key, so the loop over
    // due firings has to notice that and stop.
    harness_.runFrames(1, 1.f);
    harness_.runFrames(30);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(node->isScheduled("self"));
}

TEST_F(SchedulerTest, ReSchedulingAKeyReplacesTheTimer) {
    Node* node = add("timed");
    std::vector<std::string> calls;
    node->schedule([&](float) { calls.push_back("old"); }, 0.2f, "k");
    harness_.runFrames(6);
    node->schedule([&](float) { calls.push_back("new"); }, 0.2f, "k");
    // The old timer had run 6 of its 12 frames. Had its progress carried over, "new" would fire at
    // the end of these 6.
    harness_.runFrames(6);
    EXPECT_TRUE(calls.empty()) << "the new timer starts from zero";
    harness_.runFrames(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));

    // The same key on another node, or globally, is another timer.
    Node* other = add("other");
    int otherFires = 0, globalFires = 0;
    other->schedule([&](float) { ++otherFires; }, 0.f, "k");
    // A null target makes the timer global, and a repeat of -1 means it has no end.
    scheduler().schedule([&](float) { ++globalFires; }, nullptr, 0.f, -1, 0.f, "k");
    harness_.runFrames(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "new"}));
    EXPECT_EQ(otherFires, 12);
    EXPECT_EQ(globalFires, 12);
}

TEST_F(SchedulerTest, ReSchedulingInsideTheCallBackStartsTheNewTimerNextTick) {
    Node* node = add("timed");
    std::vector<uint64_t> frames;
    std::function<void(float)> again = [&](float) {
        frames.push_back(test_support::frameNow());
        // Replaces the timer whose call-back is still running. The 0.25 s left of the long frame
        // is not passed on, so the new timer needs both 0.05 s frames and fires on frame 3.
        node->schedule(again, 0.1f, "k");
    };
    node->schedule(again, 0.1f, "k");
    harness_.runFrames(1, 0.35f);  // the first timer fires once, then is replaced
    EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
    harness_.runFrames(1, 0.05f);
    harness_.runFrames(1, 0.05f);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 3}));
}

TEST_F(SchedulerTest, APausedNodesTimersKeepTheirPlaceAndAccrueNoTime) {
    Node* node = add("timed");
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0.2f, "grid");
    harness_.runFrames(6);
    node->pause();
    harness_.runFrames(60);
    node->resume();
    // 6 frames before the pause and 5 after make 11 of the 12 needed. Had the 60 paused frames
    // counted, the timer would have fired already.
    harness_.runFrames(5);
    EXPECT_EQ(fires, 0);
    harness_.runFrames(1);
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, ATimeScaleScalesUpdatesAndTimers) {
    Updater* node = add("scaled");
    node->scheduleUpdate();
    int fires = 0;
    node->schedule([&](float) { ++fires; }, 0.2f, "grid");
    scheduler().setTimeScale(0.5f);
    // At half speed 0.2 s of game time takes 24 frames instead of 12, so 23 frames fall just
    // short.
    harness_.runFrames(23);
    EXPECT_EQ(fires, 0);
    harness_.runFrames(1);
    EXPECT_EQ(fires, 1);
    EXPECT_FLOAT_EQ(node->lastDt, HeadlessHarness::kFrame / 2);
}

TEST_F(SchedulerTest, ATimerThatRemovesItsOwnNodeDoesNotCrash) {
    Node* node = add("doomed");
    int fires = 0;
    node->schedule(
        [&](float) {
            ++fires;
            node->removeFromParent();
        },
        0.1f, "k");
    harness_.runFrames(1, 1.f);  // several firings are due: only one may run
    harness_.runFrames(10);
    EXPECT_EQ(fires, 1);
}

// A timer's call-back may hold the last reference to its node: throwing the
// timer away frees the node, whose destructor unschedules its other timers.
TEST_F(SchedulerTest, DroppingATimerThatHoldsItsNodesLastReference) {
    // Taken before the node exists, so the later checks can tell whether it is alive without
    // touching it.
    const int64_t base = Ref::liveObjects();
    Node* held = Node::create();  // outside the scene: its timers wait
    {
        RefPtr<Node> keep(held);
        // The closure copies `keep`, and the block then ends the local one. From there the timer
        // owns a reference to the node it belongs to.
        held->schedule([keep](float) {}, 1.f, "holder");
    }
    // This timer and the update below give the node's destructor something to unschedule while the
    // removal of "holder" is under way.
    held->schedule([](float) {}, 1.f, "other");
    held->scheduleUpdate();
    scheduler().schedule([](float) {}, nullptr, 1.f, -1, 0.f, "global");
    harness_.runFrames(1);  // only the timer keeps `held` now
    ASSERT_EQ(Ref::liveObjects(), base + 1);
    // `held` may dangle from here on, so the checks that follow use the live count and the global
    // timer, which must survive the clean-up.
    held->unschedule("holder");
    harness_.runFrames(2);
    EXPECT_EQ(Ref::liveObjects(), base);
    EXPECT_TRUE(scheduler().isScheduled("global", nullptr));
}

// ---- work posted to the game thread ----

TEST_F(SchedulerTest, WorkPostedFromManyThreadsRunsOnTheGameThreadDuringTheNextTick) {
    constexpr int kThreads = 8, kPerThread = 500;
    const std::thread::id gameThread = std::this_thread::get_id();
    std::atomic<int> ran{0}, offThread{0};
    std::vector<int> seen(kThreads * kPerThread, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // `slot` is copied because `i` has moved on by the time the work runs. Each post
                // gets its own slot: thread 3, post 7 is 3 * 500 + 7 = 1507.
                scheduler().performInGameThread([&, slot = t * kPerThread + i] {
                    if (std::this_thread::get_id() != gameThread) ++offThread;
                    ++seen[slot];
                    ++ran;
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    // All threads are joined, so all 4000 posts are already queued at this point.
    EXPECT_EQ(ran.load(), 0) << "nothing runs before the tick";
    harness_.runFrames(1);
    EXPECT_EQ(ran.load(), kThreads * kPerThread);
    EXPECT_EQ(offThread.load(), 0);
    for (int count : seen) ASSERT_EQ(count, 1);
}

TEST_F(SchedulerTest, WorkPostedWhileTheGameThreadTicksIsNeitherLostNorRunTwice) {
    constexpr int kThreads = 6, kPerThread = 2000;
    const std::thread::id gameThread = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::vector<int> seen(kThreads * kPerThread, 0);  // touched on the game thread only
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                scheduler().performInGameThread([&, slot = t * kPerThread + i] {
                    if (std::this_thread::get_id() != gameThread) ++offThread;
                    ++seen[slot];
                });
                // Gives up the processor now and then, so that posting and ticking interleave.
                if (i % 100 == 0) std::this_thread::yield();
            }
            // Raised after the thread's last post, so once the count reaches `kThreads` nothing
            // more can be queued.
            ++finished;
        });
    }
    while (finished.load() < kThreads) harness_.runFrames(1);
    for (auto& th : threads) th.join();
    // The last posts may have come in after the final tick of the loop had taken its work, so one
    // more tick is needed to run them.
    harness_.runFrames(1);
    EXPECT_EQ(offThread.load(), 0);
    int total = 0;
    for (int count : seen) {
        ASSERT_EQ(count, 1);
        ++total;
    }
    EXPECT_EQ(total, kThreads * kPerThread);
}

TEST_F(SchedulerTest, WorkPostedByWorkRunsInTheTickAfter) {
    int outer = 0, inner = 0;
    scheduler().performInGameThread([&] {
        ++outer;
        // Posted while the tick is running posted work. It has to wait for the next tick, or work
        // that posts itself again would keep one tick going for ever.
        scheduler().performInGameThread([&] { ++inner; });
    });
    harness_.runFrames(1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    harness_.runFrames(1);
    EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace engine
