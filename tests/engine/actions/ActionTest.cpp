/*
 * Runs interval and instant actions on a node in a headless engine and checks which frame they end
 * in and what values they leave behind. Tables of cases feed the parameterized suites, while the
 * plain tests cover time scale, tags, step order and nodes outside the scene. The tests share one
 * pattern: build the harness, start an empty scene, add a node, run actions, step a counted number
 * of frames, then read the node. Actions take effect only while frames run, so an expectation
 * placed before a frame sees the untouched node.
 */
#include "engine/actions/Action.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using test_support::frameNow;

// Every interval action, started from a chosen state, must land exactly (==, not
// near) on its end value in the frame where its duration has accrued at 60 fps,
// and be half-way there half-way through.
struct EndCase {
    // Becomes the suffix of the generated test name, so it has to be unique in the table and made
    // of letters, digits or underscores.
    const char* name;
    // Puts the node into its start state; it runs before the action is made and started.
    std::function<void(Node*)> setup;
    // A factory rather than a finished action: the table is built before any harness exists, and
    // two tests use each case, each needing an action of its own.
    std::function<Action*()> make;
    // The duration times 60, rounded up to a whole frame: 0.3 s gives 18, while 0.12 s gives 7.2
    // and so 8.
    int framesToEnd;                           // at 1/60 s per frame
    std::function<void(Node*)> expectEnd;      // exact checks
    // The halving is an integer division, so a case of 15 frames is looked at after 7 of them, not
    // at its exact middle.
    std::function<void(Node*)> expectHalfway;  // checks after framesToEnd / 2 frames
};

// The rotation cases fix which way a turn goes. RotateTo takes the short way: from 350 to 10 it
// turns +20, so the half-way angle is 360, yet the end must read as the requested 10 and not as
// 370. From 810 to 45 the nearest equal angle is 765, a turn of -45, so half-way is 787.5.
// RotateBy does not shorten its angle: 15 plus 725 ends on 740.
std::vector<EndCase> endCases() {
    return {
        {"MoveTo", [](Node* n) { n->setPosition(10.3f, 20.7f); },
         [] {
             // These numbers have no exact float form, so adding the full distance to the start
             // could miss the target by a rounding step. The == check therefore needs the action
             // to finish on the target itself.
             return MoveTo::create(0.3f, {123.4f, -56.7f});
         },
         18, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(123.4f, -56.7f)); },
         [](Node* n) {
             // Nine of 18 frames give x = 66.85 and y = -18, with a tolerance because progress is
             // a sum of float frame times.
             EXPECT_NEAR(n->getPositionX(), (10.3 + 123.4) / 2, 1e-3);
             EXPECT_NEAR(n->getPositionY(), (20.7 - 56.7) / 2, 1e-3);
         }},
        {"MoveBy", [](Node* n) { n->setPosition(1.1f, 2.2f); },
         [] {
             // The expected end repeats the same float addition, start plus delta, so it can be
             // compared exactly. Half-way is frame 7 of 15, where x is about 1.1 + 15.54 = 16.64.
             return MoveBy::create(0.25f, {33.3f, 7.7f});
         },
         15, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1.1f, 2.2f) + Vec2(33.3f, 7.7f)); },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 1.1 + 33.3 * 7 / 15, 1e-3); }},
        {"JumpTo", [](Node* n) { n->setPosition(0, 100); },
         [] {
             // A single hop has its peak at half its time, which is frame 15 of 30.
             return JumpTo::create(0.5f, {60.1f, 100.3f}, 40, 1);
         },
         30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(60.1f, 100.3f)); },
         [](Node* n) {
             // The top of the single hop.
             EXPECT_NEAR(n->getPositionX(), 30.05, 1e-2);
             // The ground line itself rises from 100 to 100.3, so its middle is 100.15, and the
             // hop height of 40 comes on top: 140.15.
             EXPECT_NEAR(n->getPositionY(), 100.15 + 40, 1e-2);
         }},
        {"JumpByTwoHops", [](Node* n) { n->setPosition(5.5f, 5.5f); },
         [] {
             // Two hops share 30 frames, so each takes 15 and the half-way check falls on the
             // landing between them. With a vertical delta of 0 that landing is at the start
             // height.
             return JumpBy::create(0.5f, {-20.2f, 0}, 30, 2);
         },
         30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5.5f, 5.5f) + Vec2(-20.2f, 0)); },
         [](Node* n) {
             // Between the two hops: back on the ground line.
             EXPECT_NEAR(n->getPositionY(), 5.5, 1e-2);
         }},
        {"ScaleTo", [](Node* n) { n->setScale(0.3f, 0.7f); },
         [] { return ScaleTo::create(0.2f, 1.37f, 2.11f); }, 12,
         [](Node* n) {
             // The two axes have different targets, so mixing them up would fail here.
             EXPECT_EQ(n->getScaleX(), 1.37f);
             EXPECT_EQ(n->getScaleY(), 2.11f);
         },
         [](Node* n) { EXPECT_NEAR(n->getScaleX(), (0.3 + 1.37) / 2, 1e-4); }},
        {"ScaleBy", [](Node* n) { n->setScale(1.3f); }, [] { return ScaleBy::create(0.2f, 0.7f); },
         12, [](Node* n) { EXPECT_EQ(n->getScale(), 1.3f * 0.7f); },
         [](Node* n) { EXPECT_NEAR(n->getScale(), (1.3 + 0.91) / 2, 1e-4); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.4f); }, 24,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); },
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 127.5, 1); }},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.4f); }, 24,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); },
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 100, 1); }},
        {"FadeTo", [](Node* n) { n->setOpacity(30); }, [] { return FadeTo::create(0.1f, 77); }, 6,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); },
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 53.5, 1); }},
        {"RotateToShortWayUp", [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.2f, 10); }, 12,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.f); },
         // Through 360, not back down through 180.
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 360, 1e-3); }},
        {"RotateToShortWayDown", [](Node* n) { n->setRotation(10); },
         [] { return RotateTo::create(0.2f, 350); }, 12,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 350.f); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 0, 1e-3); }},
        {"RotateToFromManyTurns", [](Node* n) { n->setRotation(720 + 90); },
         [] { return RotateTo::create(0.2f, 45); }, 12,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 45.f); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 810 - 22.5, 1e-3); }},
        {"RotateBy", [](Node* n) { n->setRotation(15); },
         [] { return RotateBy::create(0.4f, 725); }, 24,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 15.f + 725.f); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 15 + 362.5, 1e-2); }},
        {"TintTo",
         [](Node* n) {
             n->setColor({0, 100, 255});
         },
         [] {
             // Red rises while green and blue fall, so both directions of a byte channel are
             // covered by one action.
             return TintTo::create(0.3f, {255, 50, 1});
         },
         18, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 50, 1)); },
         [](Node* n) {
             // A byte cannot hold 127.5, so the tolerance of 1 accepts either neighbour.
             EXPECT_NEAR(n->getColor().r, 127.5, 1);
             EXPECT_NEAR(n->getColor().g, 75, 1);
         }},
        {"DelayTime", [](Node*) {}, [] { return DelayTime::create(0.12f); }, 8, [](Node*) {},
         [](Node*) {}},
        {"MoveToOf012Seconds", [](Node* n) { n->setPosition(0, 0); },
         [] {
             // The duration is no whole number of frames: 7 frames give 0.117 s and 8 give 0.133
             // s. Half-way progress is thus 4 frames of time over 0.12 s, about 0.556, and x is
             // about 4.28 rather than half of 7.7.
             return MoveTo::create(0.12f, {7.7f, 0});
         },
         8, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7.7f, 0)); },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 7.7 * (4.0 / 60) / 0.12, 1e-3); }},
    };
}

class ActionEnd : public ::testing::TestWithParam<EndCase> {};

// The frames are split in three so that the action is seen half-way, one frame before its end and
// on its end: 18 frames run as 9, 8 and 1, and 15 frames as 7, 7 and 1.
TEST_P(ActionEnd, LandsExactlyOnItsEndValueInTheFrameItsDurationAccrues) {
    const EndCase& c = GetParam();
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    c.setup(node);
    node->runAction(c.make());

    harness.runFrames(c.framesToEnd / 2);
    c.expectHalfway(node);
    // Stops exactly one frame short, so an action that ends early is caught by the count below.
    harness.runFrames(c.framesToEnd - c.framesToEnd / 2 - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended before frame " << c.framesToEnd;
    harness.runFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running at frame " << c.framesToEnd;
    c.expectEnd(node);
    // Nothing moves after the end.
    const Vec2 position = node->getPosition();
    // A finished action must no longer touch its node; extra frames would show a late update or a
    // drift off the end value.
    harness.runFrames(3);
    EXPECT_EQ(node->getPosition(), position);
    c.expectEnd(node);
}

TEST_P(ActionEnd, LandsExactlyOnItsEndValueWhenOneLongFrameOvershoots) {
    const EndCase& c = GetParam();
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    c.setup(node);
    node->runAction(c.make());
    // Two seconds is longer than any duration in the table, so progress has to be cut off at the
    // end instead of being carried past it.
    harness.runFrames(1, 2.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    c.expectEnd(node);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ActionEnd, ::testing::ValuesIn(endCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Which frame an action of a given length ends on at 60 fps: the first frame
// where the summed frame times reach the duration (within float rounding).
struct FrameCountCase {
    float duration;
    // Compared with frameNow(), which counts the first frame run by a fresh harness as 1.
    uint64_t endFrame;
};

class ActionEndFrame : public ::testing::TestWithParam<FrameCountCase> {};

// The call-back notes both the frame and the position, which proves that the move has written its
// end value before the next action of the sequence starts.
TEST_P(ActionEndFrame, ACallBackAfterTheMoveRunsInTheFrameTheMoveLands) {
    const FrameCountCase& c = GetParam();
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    // Stays 0 if the call-back never runs, which no case expects.
    uint64_t calledIn = 0;
    Vec2 seen;
    // The lambda refers to locals of the test, so the frames that run it have to come while those
    // locals are alive.
    node->runAction(Sequence::create({MoveTo::create(c.duration, {40, 40}), CallFunc::create([&] {
                                          calledIn = frameNow();
                                          seen = node->getPosition();
                                      })}));
    // Two spare frames let a late call-back record its wrong frame, which makes a clearer failure
    // than a 0.
    harness.runFrames(static_cast<int>(c.endFrame) + 2);
    EXPECT_EQ(calledIn, c.endFrame);
    EXPECT_EQ(seen, Vec2(40, 40));
}

// Six float steps of 1/60 s need not add up to exactly 0.1, yet the end must be frame 6 and not 7.
// In contrast 1.01 s is 60.6 frames and really needs the 61st, and a zero duration still waits for
// frame 1.
INSTANTIATE_TEST_SUITE_P(Durations, ActionEndFrame,
                         ::testing::Values(FrameCountCase{0.12f, 8}, FrameCountCase{0.1f, 6},
                                           FrameCountCase{0.05f, 3}, FrameCountCase{0.25f, 15},
                                           FrameCountCase{0.5f, 30}, FrameCountCase{1.f, 60},
                                           FrameCountCase{1.01f, 61}, FrameCountCase{0.f, 1}));

TEST(ActionTiming, AZeroLengthActionAndAnInstantActionHappenInTheFirstStep) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveTo::create(0.f, {9, 9}));
    node->runAction(Hide::create());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)) << "an action waits for the action step";
    harness.runFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(9, 9));
    EXPECT_FALSE(node->isVisible());
    // Both actions are used up by one step, the zero-length move as well as the instant one.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(ActionTiming, ATimeScaleSpeedsActionsUp) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    // At double speed a frame is worth 1/30 s to the actions, so 0.2 s takes 6 frames instead of
    // 12.
    Director::getInstance().getScheduler().setTimeScale(2.f);
    node->runAction(MoveTo::create(0.2f, {10, 0}));
    harness.runFrames(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.runFrames(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

TEST(InstantActions, ShowHideToggleAndPlaceSetTheirValues) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<bool> visible;
    auto record = CallFunc::create([&](Node* target) { visible.push_back(target->isVisible()); });
    // The recorders sit after the hide and after the toggle, giving false and then true. The later
    // Hide makes the node invisible again so that Show has something to change.
    node->runAction(Sequence::create(
        {Hide::create(), record, ToggleVisibility::create(),
         CallFunc::create([&](Node* target) { visible.push_back(target->isVisible()); }),
         Hide::create(), Show::create(), Place::create({3, 4})}));
    // One frame is enough for the whole chain, since none of its members takes time.
    harness.runFrames(1);
    EXPECT_EQ(visible, (std::vector<bool>{false, true}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

TEST(ActionManagement, TagsFindAndStopActions) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    // runAction returns the action it was given, so it can be tagged and compared by pointer. One
    // second is far longer than the test, so none of the three ends by itself.
    Action* a = node->runAction(MoveBy::create(1, {100, 0}));
    Action* b = node->runAction(RotateBy::create(1, 90));
    Action* c = node->runAction(ScaleTo::create(1, 2));
    a->setTag(7);
    b->setTag(8);
    c->setTag(7);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getActionByTag(8), b);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    node->stopActionByTag(7);  // the first with the tag only
    EXPECT_EQ(node->getActionByTag(7), c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // No frame has run so far; these two show that stopped actions leave position and rotation at
    // their initial values.
    harness.runFrames(2);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getRotation(), 0.f);
}

TEST(ActionManagement, ActionsOfATargetStepInTheOrderTheyWereRun) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    std::vector<std::string> order;
    Node* first = Node::create();
    Node* second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    // The order vector is captured by reference and the text by pointer, which works because
    // string literals outlive the actions.
    auto note = [&](const char* what) {
        return CallFunc::create([&order, what] { order.push_back(what); });
    };
    // The second node gets its action first although it was added to the scene last, so the
    // expected order cannot come from the child order.
    second->runAction(note("second.a"));
    first->runAction(note("first.a"));
    second->runAction(note("second.b"));
    harness.runFrames(1);
    // Targets in the order they got their first action, then each one's actions in run order.
    EXPECT_EQ(order, (std::vector<std::string>{"second.a", "second.b", "first.a"}));
}


TEST(ActionManagement, ATargetWhoseActionsAllStoppedStepsLastWithItsNextOne) {
    // Stopped before a frame, between frames, or by a call-back of the frame:
    // the next action puts the target after those that kept theirs.
    enum class StopAt { BeforeAnyFrame, BetweenFrames, InACallBack };
    // Each pass builds its own harness and scene, so targets left from one way of stopping cannot
    // affect the next.
    for (StopAt when : {StopAt::BeforeAnyFrame, StopAt::BetweenFrames, StopAt::InACallBack}) {
        HeadlessHarness harness;
        Scene* scene = test_support::runEmptyScene();
        std::vector<std::string> order;
        Node* first = Node::create();
        Node* second = Node::create();
        scene->addChild(first);
        scene->addChild(second);
        auto note = [&](const char* what) {
            return CallFunc::create([&order, what] { order.push_back(what); });
        };
        // The long delays register both targets, the first one in front, and keep the second
        // registered for the whole test.
        first->runAction(DelayTime::create(10));
        second->runAction(DelayTime::create(10));
        if (when == StopAt::BetweenFrames) harness.runFrames(1);
        if (when == StopAt::InACallBack) {
            // The first target has already been stepped in this frame when the second one's
            // call-back empties it.
            second->runAction(CallFunc::create([first] { first->stopAllActions(); }));
            harness.runFrames(1);
        } else {
            first->stopAllActions();
        }
        // Run in the old order on purpose: had the first target kept its place, the log would read
        // first, second.
        first->runAction(note("first"));
        second->runAction(note("second"));
        harness.runFrames(1);
        EXPECT_EQ(order, (std::vector<std::string>{"second", "first"})) << static_cast<int>(when);
        EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(second->getNumberOfRunningActions(), 1u);  // its delay
    }
}
TEST(ActionManagement, AnActionOnANodeOutsideTheRunningSceneWaitsUntilItEnters) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    // Keeps the node alive while it has no parent; the matching release comes only after the scene
    // has taken it.
    node->retain();
    node->runAction(MoveBy::create(0.1f, {60, 0}));
    // Ten frames are more than the 0.1 s of the move, so an action that ran outside the scene
    // would be finished by now.
    harness.runFrames(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene->addChild(node);
    node->release();
    // The waiting time does not count: three of the move's six frames bring it to 30, and three
    // more to 60.
    harness.runFrames(3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    harness.runFrames(3);
    EXPECT_EQ(node->getPositionX(), 60.f);
}

}  // namespace
}  // namespace engine
