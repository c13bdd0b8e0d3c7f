#include "engine/scene/Director.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using test_support::at;
using test_support::EventLog;
using test_support::frameNow;

Director& director() {
    return Director::getInstance();
}

// Nine significant digits tell every two floats apart: the comparison is exact.
std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string describe(const Node& n) {
    const Color3B c = n.getColor();
    return n.getName() + " at " + num(n.getPositionX()) + "," + num(n.getPositionY()) + " scale " +
           num(n.getScaleX()) + "," + num(n.getScaleY()) + " turn " + num(n.getRotation()) +
           " opacity " + std::to_string(n.getOpacity()) + (n.isVisible() ? " shown" : " hidden") +
           " colour " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
           std::to_string(c.b) + "\n";
}

// Counts down in its update and logs each time the count runs out; it tells
// the scheduler how many updates it can go without that, as a game node
// with a clock of its own would.
class Countdown : public Node {
public:
    static Countdown* create(float period, EventLog* log) {
        auto* node = new Countdown(period, log);
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        left_ -= dt;
        if (left_ > 0) return;
        left_ += period_;
        log_->push_back(at("countdown", frameNow()));
    }
    int quietUpdates(float dt, int limit) override {
        float left = left_;
        for (int n = 0; n < limit; ++n) {
            left -= dt;
            if (left <= 0) return n;
        }
        return limit;
    }
    void skipUpdates(int count, float dt) override {
        for (int n = 0; n < count; ++n) left_ -= dt;
    }

private:
    Countdown(float period, EventLog* log) : period_(period), left_(period), log_(log) {}
    float period_, left_;
    EventLog* log_;
};

// Moves one unit a frame in its update and says nothing about quiet updates:
// no frame may be skipped while it runs.
class Drifter : public Node {
public:
    static Drifter* create() {
        auto* node = new Drifter;
        node->autorelease();
        return node;
    }
    void update(float) override { setPositionX(getPositionX() + 1); }
};

// What a scenario builds on: nodes in the running scene whose properties
// are compared, call-backs that log "<tag>@<frame>", and extra clocks read
// at the end (an action's elapsed time, a timeline's frame).
class Stage {
public:
    Stage(Scene* scene, EventLog* log) : scene_(scene), log_(log) {}

    Node* node(const std::string& name, Vec2 at = {100, 100}) {
        return add(Node::create(), name, at);
    }
    template <typename T>
    T* add(T* node, const std::string& name, Vec2 at = {100, 100}, Node* parent = nullptr) {
        node->setName(name);
        node->setPosition(at);
        (parent ? parent : scene_)->addChild(node);
        watched_.emplace_back(node);
        return node;
    }
    CallFunc* mark(const std::string& tag) {
        return CallFunc::create([this, tag] { note(tag); });
    }
    void note(const std::string& tag) { log_->push_back(at(tag, frameNow())); }
    EventLog* log() const { return log_; }
    Node::TimerCallback timer(const std::string& tag) {
        return [this, tag](float) { note(tag); };
    }
    void clock(const std::string& name, std::function<double()> read) {
        clocks_.push_back({name, std::move(read)});
    }
    // Keeps an action (or any engine object) alive to read it at the end.
    template <typename T>
    T* hold(T* object) {
        held_.emplace_back(object);
        return object;
    }

    std::string nodes() const {
        std::string text;
        for (const RefPtr<Node>& n : watched_) text += describe(*n);
        return text;
    }
    std::string clocks() const {
        std::string text;
        for (const auto& c : clocks_) text += c.first + " " + num(c.second()) + "\n";
        return text;
    }

private:
    Scene* scene_;
    EventLog* log_;
    std::vector<RefPtr<Node>> watched_;
    std::vector<RefPtr<Ref>> held_;
    std::vector<std::pair<std::string, std::function<double()>>> clocks_;
};

enum class Skips {
    Most,  // long quiet stretches: fast-forward must tick far fewer frames
    None,  // something changes every frame: fast-forward must tick them all
};

struct Case {
    const char* name;
    float seconds;  // game time played
    Skips skips;
    std::function<void(Stage&)> build;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct Outcome {
    EventLog log;
    std::map<uint64_t, std::string> seen;  // the watched nodes after each real tick, by frame
    std::string end;                       // nodes and clocks after the last frame
    uint64_t frames = 0, ticked = 0;
    double seconds = 0;
};

Outcome play(const Case& c, bool fast) {
    Outcome out;
    HeadlessHarness harness;
    Stage stage(test_support::runEmptyScene(), &out.log);
    c.build(stage);
    harness.setFastForward(fast);
    const Director& d = director();
    // runUntil asks before each frame and right after each tick; a skip
    // leaves the tick count as it was, so this samples real ticks only.
    uint64_t sampled = std::numeric_limits<uint64_t>::max();
    const auto sample = [&] {
        if (d.getTickedFrames() == sampled) return;
        sampled = d.getTickedFrames();
        out.seen[d.getTotalFrames()] = stage.nodes();
    };
    harness.runUntil(
        [&] {
            sample();
            return false;
        },
        c.seconds);
    // The run may end in a skipped frame, which shows nothing: one real tick.
    harness.runFrames(1);
    sample();
    out.end = stage.nodes() + stage.clocks();
    out.frames = d.getTotalFrames();
    out.ticked = d.getTickedFrames();
    out.seconds = d.getClock().seconds();
    return out;
}

// ---- scenarios ----

constexpr Vec2 kSomewhere{300, 500};

TimelineData wanderingTimeline() {
    TimelineData data;
    data.duration = 90;
    data.animations = {{"open", 10, 40}, {"idle", 40, 90}};
    TimelineTrack position{"", TimelineProperty::Position, {}};
    position.keys = {{0, {100, 100, 0}, "", Easing::sineInOut()},
                     {40, {300, 200, 0}, "", Easing::backOut()},
                     {90, {120, 400, 0}, "", Easing::linear()}};
    TimelineTrack opacity{"", TimelineProperty::Opacity, {}};
    opacity.keys = {{0, {255, 0, 0}, "", Easing::linear()}, {60, {30, 0, 0}, "", Easing::linear()}};
    TimelineTrack visible{"", TimelineProperty::Visible, {}};
    visible.keys = {{0, {1, 0, 0}, "", {}}, {45, {0, 0, 0}, "", {}}, {70, {1, 0, 0}, "", {}}};
    TimelineTrack rotation{"", TimelineProperty::Rotation, {}};
    rotation.keys = {{20, {0, 0, 0}, "", Easing::in(2)}, {50, {90, 0, 0}, "", {}}};
    data.tracks = {position, opacity, visible, rotation};
    return data;
}

Timeline* runTimeline(Stage& s, Node* node) {
    Timeline* timeline = s.hold(Timeline::create(wanderingTimeline()));
    node->runAction(timeline);
    s.clock(node->getName() + " timeline frame",
            [timeline] { return timeline->getCurrentFrame(); });
    s.clock(node->getName() + " timeline playing", [timeline] { return timeline->isPlaying(); });
    return timeline;
}

// Events now and then elsewhere, so real ticks fall inside the others' motions.
void beatElsewhere(Stage& s) {
    s.node("metronome")->schedule(s.timer("beat"), 0.77f, "beat");
}

const Case kCases[] = {
    {"IntervalActionsAlone", 3, Skips::Most,
     [](Stage& s) {
         s.node("mover")->runAction(MoveTo::create(2.0f, kSomewhere));
         s.node("many")->runAction(Sequence::create({
             Spawn::create({ScaleTo::create(1.5f, 2.f, 0.5f), RotateBy::create(1.5f, 270),
                            FadeTo::create(1.5f, 40), TintTo::create(1.5f, {200, 30, 90})}),
             s.mark("many done"),
         }));
         s.node("jumper")->runAction(Sequence::create({
             JumpTo::create(1.2f, {50, 60}, 80, 3),
             RotateTo::create(0.8f, -120),
             s.mark("jumper done"),
         }));
         auto* slow = s.hold(MoveBy::create(10, {400, 0}));
         s.node("slow")->runAction(slow);
         s.clock("slow elapsed", [slow] { return slow->getElapsed(); });
     }},
    {"CallBacksInsideASequence", 3, Skips::Most,
     [](Stage& s) {
         s.node("n")->runAction(Sequence::create({
             s.mark("start"),
             MoveTo::create(0.5f, kSomewhere),
             s.mark("landed"),
             s.mark("landed again"),
             DelayTime::create(1.0f),
             MoveBy::create(0.7f, {0, -80}),
             Hide::create(),
             DelayTime::create(0.25f),
             Show::create(),
             Place::create({10, 20}),
             s.mark("end"),
         }));
         s.node("gone")->runAction(Sequence::create(
             {MoveTo::create(0.6f, kSomewhere), RemoveSelf::create(), s.mark("never")}));
     }},
    {"SequencesInsideASpawn", 3, Skips::Most,
     [](Stage& s) {
         s.node("n")->runAction(Sequence::create({
             Spawn::create({
                 MoveTo::create(2.0f, kSomewhere),
                 Sequence::create(
                     {DelayTime::create(0.6f), s.mark("a"), ScaleTo::create(0.5f, 2), s.mark("b")}),
                 Sequence::create({FadeTo::create(1.1f, 0), s.mark("faded")}),
             }),
             s.mark("spawn done"),
         }));
     }},
    {"Repeats", 3, Skips::Most,
     [](Stage& s) {
         s.node("turner")->runAction(Sequence::create({
             Repeat::create(Sequence::create({RotateBy::create(0.3f, 90), s.mark("quarter")}), 5),
             s.mark("turns done"),
         }));
         s.node("pulse")->runAction(Sequence::create({
             Repeat::create(
                 Sequence::create({ScaleTo::create(0.25f, 1.5f), ScaleTo::create(0.25f, 1)}), 4),
             s.mark("pulses done"),
         }));
         // Another action turns the node while the repeated turn waits on
         // the scale: each round reads the turn it left.
         Node* wobble = s.node("wobble");
         wobble->runAction(RotateTo::create(2.0f, 300));
         wobble->runAction(Repeat::create(
             Sequence::create({RotateBy::create(0.2f, 40), ScaleTo::create(0.15f, 1.3f)}), 5));
     }},
    {"RepeatForever", 4, Skips::Most,
     [](Stage& s) {
         s.node("swing")->runAction(RepeatForever::create(
             Sequence::create({MoveBy::create(0.4f, {50, 0}), MoveBy::create(0.4f, {-50, 0})})));
         s.node("heart")->runAction(RepeatForever::create(
             Sequence::create({DelayTime::create(0.35f), s.mark("heartbeat"),
                               ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1)})));
     }},
    {"EasedSequencesWithCallBacks", 3, Skips::Most,
     [](Stage& s) {
         const std::pair<const char*, Easing> easings[] = {
             {"inOut", Easing::inOut(2.5f)},       {"backInOut", Easing::backInOut()},
             {"elasticOut", Easing::elasticOut()}, {"bounceOut", Easing::bounceOut()},
             {"sineIn", Easing::sineIn()},         {"exponentialIn", Easing::exponentialIn()},
         };
         for (const auto& [name, easing] : easings) {
             const std::string tag = name;
             s.node(tag)->runAction(EaseAction::create(
                 Sequence::create({MoveTo::create(0.8f, kSomewhere), s.mark(tag + " half"),
                                   MoveTo::create(0.8f, {20, 30}), s.mark(tag + " end")}),
                 easing));
         }
     }},
    {"CallBacksOnWholeFrames", 3, Skips::Most,
     [](Stage& s) {
         // A move whose end, less kTimeEpsilon, is within a float of the summed
         // times of a whole number of frames: rounding alone decides whether
         // the call-back after it runs in that frame or the next, and the skip
         // must stop before the same one. Six frames apart, so no other
         // action's end ticks the frames around it.
         const float dt = HeadlessHarness::kFrame;
         const auto nudges = {-1, 0, 1};
         int frames = 3;
         for (int round = 0; round < 3; ++round)
             for (int nudge : nudges) {
                 float edge = kTimeEpsilon;
                 for (int n = 0; n < frames; ++n) edge += dt;
                 const float length =
                     nudge == 0 ? edge : std::nextafter(edge, nudge < 0 ? 0.f : 1.f);
                 const std::string tag = std::to_string(frames) + " frames " + num(length);
                 // A wait after it, so the sequence's own end is elsewhere.
                 s.node(tag)->runAction(Sequence::create(
                     {MoveBy::create(length, {0, -90}), s.mark(tag), DelayTime::create(0.5f)}));
                 frames += 6;
             }
     }},
    {"Speed", 4, Skips::Most,
     [](Stage& s) {
         const std::pair<const char*, float> speeds[] = {{"fast", 1.7f}, {"slow", 0.6f}};
         for (const auto& [name, speed] : speeds) {
             const std::string tag = name;
             auto* inner =
                 s.hold(Sequence::create({MoveTo::create(1.2f, kSomewhere), s.mark(tag),
                                          RotateTo::create(0.9f, 180), s.mark(tag + " end")}));
             s.node(tag)->runAction(Speed::create(inner, speed));
             s.clock(tag + " elapsed", [inner] { return inner->getElapsed(); });
         }
         // A new speed from a timer: what was known of the quiet steps is void.
         auto* inner = s.hold(Sequence::create({MoveTo::create(1.5f, kSomewhere), s.mark("changed"),
                                                DelayTime::create(1.0f), s.mark("changed end")}));
         auto* speed = s.hold(Speed::create(inner, 0.5f));
         Node* n = s.node("changed");
         n->runAction(speed);
         n->scheduleOnce([speed](float) { speed->setSpeed(2.5f); }, 0.9f, "faster");
         s.clock("changed elapsed", [inner] { return inner->getElapsed(); });
     }},
    {"PausedUntilACallBack", 4, Skips::Most,
     [](Stage& s) {
         Node* sleeper = s.node("sleeper");
         sleeper->runAction(Sequence::create({MoveTo::create(1.0f, kSomewhere), s.mark("moved")}));
         sleeper->schedule(s.timer("sleeper beat"), 0.3f, "beat");
         sleeper->pause();
         s.node("waker")->runAction(Sequence::create({
             DelayTime::create(0.8f),
             CallFunc::create([sleeper] { sleeper->resume(); }),
             s.mark("woken"),
             DelayTime::create(0.45f),
             CallFunc::create([sleeper] { sleeper->pause(); }),
             DelayTime::create(0.5f),
             CallFunc::create([sleeper] { sleeper->resume(); }),
             s.mark("woken again"),
         }));
     }},
    {"Timers", 4, Skips::Most,
     [](Stage& s) {
         Node* n = s.node("n");
         n->schedule(s.timer("six after a delay"), 0.25f, 5, 0.4f, "six");
         n->scheduleOnce(s.timer("once"), 1.3f, "once");
         n->schedule(s.timer("every 0.7"), 0.7f, "forever");
         n->schedule(s.timer("off the frame grid"), 0.23f, -1, 0.05f, "offgrid");
         Scheduler& scheduler = director().getScheduler();
         scheduler.schedule(s.timer("global"), nullptr, 0.5f, 3, 0.1f, "global");
         // Work posted from work runs in the next frame, which must not be skipped.
         n->scheduleOnce(
             [&s, &scheduler](float) {
                 scheduler.performInGameThread([&s, &scheduler] {
                     s.note("posted");
                     scheduler.performInGameThread([&s] { s.note("posted next"); });
                 });
             },
             0.6f, "post");
         n->runAction(MoveTo::create(3.5f, kSomewhere));
     }},
    {"TimelinesWithoutCallBacks", 4, Skips::Most,
     [](Stage& s) {
         runTimeline(s, s.node("looping"))->gotoFrameAndPlay(0, true);
         runTimeline(s, s.node("once"))->gotoFrameAndPlay(0, false);
         runTimeline(s, s.node("slower"))->gotoFrameAndPlay(5, 80, true);
         beatElsewhere(s);
     }},
    {"TimelinesWithCallBacks", 4, Skips::Most,
     [](Stage& s) {
         Timeline* looping = runTimeline(s, s.node("looping"));
         looping->setLastFrameCallback([&s] { s.note("round"); });
         looping->gotoFrameAndPlay(0, true);
         // The end of one animation starts another: a new play from a call-back.
         Timeline* named = runTimeline(s, s.node("named"));
         named->setAnimationEndCallback("open", [&s, named] {
             s.note("opened");
             named->play("idle", true);
         });
         named->setAnimationEndCallback("idle", [&s] { s.note("idle round"); });
         named->play("open", false);
         // A call-back set later, from a timer, on a play already running.
         Timeline* late = runTimeline(s, s.node("late"));
         late->gotoFrameAndPlay(0, 70, true);  // rounds on frames no other call-back has
         s.node("setter")->scheduleOnce(
             [&s, late](float) { late->setLastFrameCallback([&s] { s.note("late round"); }); },
             0.5f, "set");
     }},
    {"ActionsStartedFromCallBacks", 4, Skips::Most,
     [](Stage& s) {
         Node* a = s.node("a");
         Node* b = s.node("b");
         Node* c = s.node("c");
         Node* doomed = s.node("doomed");
         doomed->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
         a->runAction(Sequence::create({
             DelayTime::create(0.5f),
             CallFunc::create([&s, b, c] {
                 b->runAction(Sequence::create({
                     MoveTo::create(0.7f, kSomewhere),
                     s.mark("b landed"),
                     CallFunc::create([&s, c] {
                         c->runAction(
                             Sequence::create({ScaleTo::create(0.6f, 3), s.mark("c grown")}));
                     }),
                 }));
             }),
             DelayTime::create(1.0f),
             CallFunc::create([b] { b->stopAllActions(); }),
             CallFunc::create([doomed] { doomed->removeFromParent(); }),
             s.mark("a done"),
         }));
         a->scheduleOnce(
             [&s, c](float) {
                 c->runAction(Sequence::create({RotateBy::create(0.4f, 45), s.mark("c turned")}));
             },
             1.05f, "turn");
     }},
    {"TimeScaleAndNodeClocks", 4, Skips::Most,
     [](Stage& s) {
         Node* n = s.node("n");
         n->runAction(Sequence::create({MoveTo::create(3.0f, kSomewhere), s.mark("moved")}));
         n->schedule(s.timer("quarter"), 0.25f, "quarter");
         s.add(Countdown::create(0.45f, s.log()), "countdown")->scheduleUpdate();
         Scheduler& scheduler = director().getScheduler();
         n->scheduleOnce([&scheduler](float) { scheduler.setTimeScale(0.5f); }, 0.6f, "slow");
         n->scheduleOnce([&scheduler](float) { scheduler.setTimeScale(1.f); }, 1.9f, "normal");
     }},
    {"ATimeScaleChangeCloseBeforeACallBack", 3, Skips::Most,
     [](Stage& s) {
         Scheduler& scheduler = director().getScheduler();
         scheduler.setTimeScale(0.5f);
         // The wait's quiet frames counted at half speed are too many at full speed.
         Node* n = s.node("n");
         n->runAction(Sequence::create({DelayTime::create(0.97f), s.mark("waited")}));
         n->scheduleOnce([&scheduler](float) { scheduler.setTimeScale(1.f); }, 0.9f, "normal");
     }},
    {"ASceneChangeWithAFade", 3, Skips::Most,
     [](Stage& s) {
         Scene* next = s.hold(test_support::TracedScene::create("next", s.log()));
         // Its actions wait until the scene enters, half-way through the fade.
         s.add(Node::create(), "arrival", {100, 100}, next)
             ->runAction(Sequence::create({MoveTo::create(1.0f, kSomewhere), s.mark("arrived")}));
         s.node("leaver")->runAction(Sequence::create({
             MoveTo::create(0.5f, kSomewhere),
             CallFunc::create([next] { director().replaceScene(next, 0.6f); }),
             s.mark("leaving"),
         }));
     }},
    // Two actions on one property: which sets it last in a frame matters, so
    // a part that ends or starts must do so in its own frame. Each twice: at
    // the top, and inside a sequence that ends with a call-back.
    {"TwoMovesOfOneNodeInASpawn", 2, Skips::Most,
     [](Stage& s) {
         // Different lengths for the two, so neither's frames are ticked for the other.
         const auto moves = [](float length) {
             return Spawn::create(
                 {MoveTo::create(length, kSomewhere), MoveTo::create(length / 2, {20, 30})});
         };
         s.node("alone")->runAction(moves(1.0f));
         s.node("called")->runAction(Sequence::create({moves(1.3f), s.mark("moved")}));
     }},
    {"AMoveStartingWhileAnotherRuns", 2, Skips::Most,
     [](Stage& s) {
         const auto nudge = [](float wait) {
             return Sequence::create({DelayTime::create(wait), MoveBy::create(0.5f, {0, -200})});
         };
         Node* alone = s.node("alone");
         alone->runAction(MoveTo::create(1.5f, kSomewhere));
         alone->runAction(nudge(0.5f));
         Node* called = s.node("called");
         called->runAction(MoveTo::create(1.5f, kSomewhere));
         called->runAction(Sequence::create({nudge(0.7f), s.mark("nudged")}));
         // A sequence run by a call-back starts its first part in the next frame.
         Node* started = s.node("started");
         started->runAction(MoveTo::create(1.5f, kSomewhere));
         started->runAction(Sequence::create(
             {DelayTime::create(0.6f), CallFunc::create([started] {
                  started->runAction(Sequence::create({MoveBy::create(0.5f, {0, -200})}));
              })}));
     }},
    {"ATimelineAndAMoveOfOneNode", 2, Skips::Most,
     [](Stage& s) {
         Node* n = s.node("n");
         n->runAction(Sequence::create({MoveTo::create(1.5f, kSomewhere), s.mark("moved")}));
         // Its last key is reached well before the move ends; from then on
         // the move alone sets the position.
         TimelineData data;
         data.duration = 120;
         TimelineTrack track{"", TimelineProperty::Position, {}};
         track.keys = {{0, {0, 0, 0}, "", {}}, {40, {50, 50, 0}, "", {}}};
         data.tracks = {track};
         Timeline* timeline = Timeline::create(data);
         n->runAction(timeline);
         timeline->gotoFrameAndPlay(0, false);
     }},
    {"AnUpdateThatMovesEveryFrame", 2, Skips::None,
     [](Stage& s) {
         s.add(Drifter::create(), "drifter")->scheduleUpdate();
         s.node("n")->runAction(
             Sequence::create({MoveTo::create(1.0f, kSomewhere), s.mark("moved")}));
     }},
};

class FastForward : public ::testing::TestWithParam<Case> {};

TEST_P(FastForward, PlaysTheSameCourseAsEveryFrame) {
    const Case& c = GetParam();
    const Outcome every = play(c, false);
    const Outcome fast = play(c, true);

    EXPECT_EQ(every.ticked, every.frames);
    EXPECT_EQ(fast.log, every.log);
    EXPECT_EQ(fast.frames, every.frames);
    EXPECT_EQ(fast.seconds, every.seconds);
    EXPECT_EQ(fast.end, every.end);
    // Every real tick of the fast run shows what the same frame showed
    // when all were ticked; the first difference says enough.
    for (const auto& [frame, nodes] : fast.seen) {
        auto it = every.seen.find(frame);
        ASSERT_NE(it, every.seen.end()) << "frame " << frame;
        ASSERT_EQ(nodes, it->second) << "after the real tick of frame " << frame;
    }
    if (c.skips == Skips::Most) {
        EXPECT_LT(fast.ticked * 3, fast.frames) << fast.ticked << " of " << fast.frames;
    } else {
        EXPECT_EQ(fast.ticked, fast.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FastForward, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(FastForwardSkip, StopsAtItsLimitAtItsTimeAndBeforeTheFrameOfACallBack) {
    HeadlessHarness harness;
    EventLog log;
    Node* n = Node::create();
    test_support::runEmptyScene()->addChild(n);
    RefPtr<Sequence> move =
        Sequence::create({MoveTo::create(10, {600, 0}),
                          CallFunc::create([&] { log.push_back(at("landed", frameNow())); })});
    n->runAction(move.get());
    const float dt = HeadlessHarness::kFrame;
    harness.runFrames(1);

    EXPECT_EQ(director().skipQuietFrames(dt, 100, 1e9), 0);  // not in fast-forward
    harness.setFastForward(true);
    EXPECT_EQ(director().skipQuietFrames(dt, 100, 1e9), 100);
    EXPECT_EQ(director().getTotalFrames(), 101u);
    EXPECT_EQ(director().getTickedFrames(), 1u);
    // Frames run while the clock is below the time given.
    const double until = director().getClock().seconds() + 9.5 * dt;
    EXPECT_EQ(director().skipQuietFrames(dt, 100, until), 10);
    float elapsed = 0;
    for (int i = 0; i < 111; ++i) elapsed += dt;
    EXPECT_EQ(move->getElapsed(), elapsed);

    // Without bounds it leaves exactly the frame of the call-back to a tick.
    EXPECT_GT(director().skipQuietFrames(dt, 1 << 20, 1e9), 0);
    EXPECT_EQ(director().skipQuietFrames(dt, 1 << 20, 1e9), 0);
    EXPECT_TRUE(log.empty());
    harness.runFrames(1);
    EXPECT_EQ(log, EventLog{"landed@600"});
    EXPECT_EQ(n->getPosition(), Vec2(600, 0));
}

TEST(FastForwardSkip, APureActionThatEndsInsideASkipLeavesItsEndValues) {
    HeadlessHarness harness;
    Node* n = Node::create();
    test_support::runEmptyScene()->addChild(n);
    // Its parts end with it: no part ends or starts before its own end.
    n->runAction(Spawn::create({MoveTo::create(1, {600, 0}), FadeTo::create(1, 10)}));
    harness.runFrames(1);
    harness.setFastForward(true);
    EXPECT_GT(director().skipQuietFrames(HeadlessHarness::kFrame, 1 << 20, 2), 60);
    EXPECT_EQ(n->getPosition(), Vec2(600, 0));
    EXPECT_EQ(n->getOpacity(), 10);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(FastForwardSkip, ALoneMoveOfAnyLengthIsSkippedPastItsEndInOneGo) {
    // Short and long moves, the last beyond the length up to which its quiet
    // steps are known without walking them.
    for (float seconds : {0.1f, 0.6f, 1.7f, 30.f, 99.f, 150.f}) {
        HeadlessHarness harness;
        Node* n = Node::create();
        test_support::runEmptyScene()->addChild(n);
        n->runAction(MoveTo::create(seconds, {600, -40}));
        harness.runFrames(1);
        harness.setFastForward(true);
        // What is known quiet reaches a minute ahead at most: a longer move
        // takes a tick a minute.
        const double until = director().getClock().seconds() + seconds + 1;
        while (director().getClock().seconds() < until)
            if (director().skipQuietFrames(HeadlessHarness::kFrame, 1 << 20, until) == 0)
                harness.runFrames(1);
        EXPECT_LE(director().getTickedFrames(), 2u + static_cast<uint64_t>(seconds / 60))
            << seconds;
        EXPECT_EQ(n->getPosition(), Vec2(600, -40)) << seconds;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << seconds;
    }
}

TEST(FastForwardParticles, AnEmitterSimulatesNothingAndHoldsNoFrame) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    ParticleSystem* puff = ParticleSystem::createWithConfig(ParticleConfig{});  // emits for ever
    scene->addChild(puff);
    // Real ticks now and then, in which the emitter's update runs too.
    scene->schedule([](float) {}, 0.25f, "tick");
    harness.setFastForward(true);
    harness.runUntil([] { return false; }, 2);
    EXPECT_EQ(puff->getParticleCount(), 0u);
    EXPECT_GE(harness.gameSeconds(), 2);
    EXPECT_LT(director().getTickedFrames() * 3, director().getTotalFrames());

    // The same emitter, ticked without fast-forward, emits.
    harness.setFastForward(false);
    harness.runFrames(10);
    EXPECT_GT(puff->getParticleCount(), 0u);
}

}  // namespace
}  // namespace engine
