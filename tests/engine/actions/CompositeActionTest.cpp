/*
 * Checks actions built out of other actions: sequences, spawns, repeats, speed and easing
 * wrappers, and call-backs that stop actions or remove nodes in the middle of a step. A shared
 * fixture supplies a harness, a running scene, one node and a log. Marker call-backs write what
 * happened and in which frame, and the tests compare that log, the node's state and often the
 * count of live reference-counted objects. Times are chosen in whole frames at 60 fps, so 0.05 s
 * is 3 frames and 0.1 s is 6.
 */
#include "engine/actions/CompositeActions.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using test_support::at;
using test_support::EventLog;
using test_support::frameNow;

// A call-back that writes "<what>@<frame>".
CallFunc* mark(EventLog& log, const std::string& what) {
    // The frame is read when the call-back runs, not when it is made. The log is held by reference
    // and must outlive the action, while the text is copied.
    return CallFunc::create([&log, what] { log.push_back(at(what, frameNow())); });
}

// Gives each test a fresh engine with frame numbers that start over, which is why expected logs
// can name absolute frames.
class CompositeActions : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the harness already exists when the scene is
    // started.
    void SetUp() override {
        scene_ = test_support::runEmptyScene();
        node_ = Node::create();
        scene_->addChild(node_);
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    HeadlessHarness harness_;
    // Plain pointers: the director holds the scene and the scene holds the node, so neither is
    // released here.
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    EventLog log_;
};

// Time adds up across the nesting: b and c fall at 0.1 s (frame 6), d and e at 0.15 s (frame 9), f
// at 0.25 s (frame 15). Entering or leaving an inner sequence costs no frame.
TEST_F(CompositeActions, NestedSequencesRunCallBacksInOrderOnTheFramesTheirTimeIsReached) {
    node_->runAction(Sequence::create({
        mark(log_, "a"),
        DelayTime::create(0.1f),
        mark(log_, "b"),
        Sequence::create({mark(log_, "c"), DelayTime::create(0.05f), mark(log_, "d")}),
        mark(log_, "e"),
        Sequence::create({DelayTime::create(0.1f), Sequence::create({mark(log_, "f")})}),
    }));
    harness_.runFrames(20);
    EXPECT_EQ(log_, (EventLog{"a@1", "b@6", "c@6", "d@9", "e@9", "f@15"}));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, TheNextActionOfASequenceStartsWithTheTimeLeftOver) {
    // The move lands at 0.1 s; the second move gets the rest of that frame and the next.
    node_->runAction(
        Sequence::create({MoveBy::create(0.1f, {60, 0}), MoveBy::create(0.1f, {0, 60})}));
    // After six frames the first move is done and only a rounding remainder can have reached the
    // second, hence exact on x but near on y.
    harness_.runFrames(6);
    EXPECT_EQ(node_->getPositionX(), 60.f);
    EXPECT_NEAR(node_->getPositionY(), 0, 1e-3);
    harness_.runFrames(1);
    // One frame is a sixth of the second move, so 60 / 6 = 10.
    EXPECT_NEAR(node_->getPositionY(), 10, 1e-3);
    harness_.runFrames(5);
    EXPECT_EQ(node_->getPosition(), Vec2(60, 60));
}

TEST_F(CompositeActions, ALongFrameRunsEveryStepOfASequenceInOrder) {
    node_->runAction(Sequence::create({MoveTo::create(0.1f, {10, 0}), mark(log_, "x"),
                                       MoveTo::create(0.1f, {10, 10}), mark(log_, "y"),
                                       MoveTo::create(0.1f, {0, 10}), mark(log_, "z")}));
    // The 0.25 s are spent in order: 0.1 on the first move, 0.1 on the second, and 0.05 on half of
    // the third, which takes x from 10 to 5.
    harness_.runFrames(1, 0.25f);
    EXPECT_EQ(log_, (EventLog{"x@1", "y@1"}));
    EXPECT_NEAR(node_->getPositionX(), 5, 1e-3);
    // The third move needs only 0.05 s more; the rest of this frame has nothing left to drive.
    harness_.runFrames(1, 0.25f);
    EXPECT_EQ(log_, (EventLog{"x@1", "y@1", "z@2"}));
    EXPECT_EQ(node_->getPosition(), Vec2(0, 10));
}

TEST_F(CompositeActions, SpawnRunsItsPartsTogetherAndLastsAsLongAsTheLongest) {
    node_->runAction(Sequence::create({
        Spawn::create({MoveTo::create(0.1f, {30, 0}),
                       Sequence::create({DelayTime::create(0.05f), mark(log_, "inner")}),
                       ScaleTo::create(0.2f, 2.f)}),
        mark(log_, "after"),
    }));
    // At frame 6 the move is complete while the scale is half-way from 1 to 2. The sequence goes
    // on only when the scale ends at frame 12.
    harness_.runFrames(6);
    EXPECT_EQ(node_->getPosition(), Vec2(30, 0));
    EXPECT_NEAR(node_->getScale(), 1.5f, 1e-4);
    harness_.runFrames(6);
    EXPECT_EQ(node_->getScale(), 2.f);
    EXPECT_EQ(log_, (EventLog{"inner@3", "after@12"}));
}

struct RepeatCase {
    const char* name;
    // Zero is allowed: the repeat then takes no time and the sequence passes on to its next action
    // in frame 1.
    unsigned times;
    int frames;  // enough to finish
    EventLog expected;
};

// The fixture already derives from the gtest base class, so the parameter is added through
// WithParamInterface instead of TestWithParam.
class RepeatCounts : public CompositeActions, public ::testing::WithParamInterface<RepeatCase> {};

// The loops follow each other without an idle frame: three loops of 6 frames log at 6, 12 and 18,
// and the final marker shares the frame of the last loop.
TEST_P(RepeatCounts, RunsItsActionThatManyTimesBackToBack) {
    const RepeatCase& c = GetParam();
    node_->runAction(Sequence::create({
        Repeat::create(Sequence::create({MoveBy::create(0.1f, {10, 0}), mark(log_, "loop")}),
                       c.times),
        mark(log_, "done"),
    }));
    harness_.runFrames(c.frames);
    EXPECT_EQ(log_, c.expected);
    // Each pass moves on from where the last one ended, so three passes add up to exactly 30.
    EXPECT_EQ(node_->getPositionX(), 10.f * c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Times, RepeatCounts,
    ::testing::Values(RepeatCase{"Zero", 0, 3, {"done@1"}},
                      RepeatCase{"Once", 1, 10, {"loop@6", "done@6"}},
                      RepeatCase{"Three", 3, 25, {"loop@6", "loop@12", "loop@18", "done@18"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompositeActions, RepeatOfAnInstantActionRunsAllItsLoops) {
    int calls = 0;
    node_->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    // Four calls in three frames are possible only if a single frame can run more than one instant
    // loop.
    harness_.runFrames(3);
    EXPECT_EQ(calls, 4);
}

TEST_F(CompositeActions, RepeatForeverRestartsItsActionFromTheCurrentState) {
    int loops = 0;
    node_->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++loops; })})));
    // Sixty frames are 1 s, which is ten loops of 0.1 s, each adding 10 to x.
    harness_.runFrames(60);
    EXPECT_EQ(loops, 10);
    EXPECT_NEAR(node_->getPositionX(), 100, 1e-3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    // A long frame passes several whole loops and part of the next.
    harness_.runFrames(1, 0.35f);
    // The 0.35 s hold three whole loops and half of a fourth: the count goes from 10 to 13 and x
    // from 100 to 135.
    EXPECT_EQ(loops, 13);
    EXPECT_NEAR(node_->getPositionX(), 135, 1e-3);
}

// A loop shorter than float rounding can tell from zero (a duration computed from
// a tiny distance) runs once per frame, like an instant loop, instead of hanging.
class RepeatForeverTiny : public CompositeActions, public ::testing::WithParamInterface<float> {};

TEST_P(RepeatForeverTiny, RunsOneLoopPerFrame) {
    int loops = 0;
    node_->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(GetParam(), {1, 0}), CallFunc::create([&] { ++loops; })})));
    // Four normal frames and one of 3 s must give five loops. Filling the long frame with loops of
    // 5e-6 s would take 600000 of them, and with a zero duration it would never finish.
    harness_.runFrames(4);
    harness_.runFrames(1, 3.f);
    EXPECT_EQ(loops, 5);
    EXPECT_EQ(node_->getPositionX(), 5.f);
}

INSTANTIATE_TEST_SUITE_P(Durations, RepeatForeverTiny, ::testing::Values(0.f, 1e-12f, 5e-6f));

TEST_F(CompositeActions, SpeedScalesTheTimeOfItsAction) {
    // At double speed the 0.2 s move needs 0.1 s of real time, so it still runs after 5 frames and
    // ends on the 6th.
    Speed* fast = Speed::create(MoveTo::create(0.2f, {10, 0}), 2.f);
    node_->runAction(fast);
    harness_.runFrames(5);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    harness_.runFrames(1);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);

    Speed* slow = Speed::create(MoveTo::create(0.1f, {10, 10}), 0.5f);
    node_->runAction(slow);
    // At half speed six frames advance the 0.1 s move by 0.05 s, so y is half-way at 5.
    harness_.runFrames(6);
    EXPECT_NEAR(node_->getPositionY(), 5, 1e-3);
    // A new speed applies only to what is left: the remaining 0.05 s now take 3 frames, and the
    // move is still running after 2.
    slow->setSpeed(1.f);
    harness_.runFrames(2);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    harness_.runFrames(1);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
}

// ---- call-backs that end their own action or node ----

TEST_F(CompositeActions, ACallBackThatStopsItsOwnSequenceEndsItThere) {
    // The call-back runs in frame 3 from inside the sequence it stops. Neither the later move nor
    // the marker may run, not even with time left over in that frame.
    node_->runAction(Sequence::create({MoveBy::create(0.05f, {5, 0}),
                                       CallFunc::create([this] { node_->stopAllActions(); }),
                                       MoveBy::create(0.05f, {100, 0}), mark(log_, "never")}));
    // Long enough for the whole sequence of 0.1 s, had it gone on.
    harness_.runFrames(10);
    EXPECT_EQ(node_->getPosition(), Vec2(5, 0));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, ACallBackThatStopsItsActionByPointerInsideARepeatForever) {
    // Captured by reference because the pointer is known only once runAction returns; the
    // call-back first runs in a later frame.
    Action* forever = nullptr;
    int calls = 0;
    forever = node_->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] {
                                                    // A loop lasts 6 frames with the call-back after 3,
                                                    // so the calls fall in frames 3 and 9, and the
                                                    // second one ends the loop.
                                                    if (++calls == 2) node_->stopAction(forever);
                                                }),
                                                MoveBy::create(0.05f, {1, 0})})));
    harness_.runFrames(30);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, ACallBackInASpawnThatStopsEverythingLeavesTheOtherPartsAlone) {
    // The call-back is listed before the move, so everything is stopped before the move gets its
    // first step.
    node_->runAction(Spawn::create(
        {CallFunc::create([this] { node_->stopAllActions(); }), MoveBy::create(0.1f, {50, 0})}));
    // A separate action of the same node, which the call-back must stop as well before it moves
    // anything.
    node_->runAction(MoveBy::create(0.1f, {0, 50}));
    harness_.runFrames(10);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node_->getPosition(), Vec2(0, 0));
}

TEST_F(CompositeActions, RemoveSelfWithCleanUpEndsTheSequenceAndFreesTheNode) {
    // Taken after the fixture has made its scene and node, so the later comparison covers only
    // what this test creates.
    const int64_t before = Ref::liveObjects();
    Node* doomed = Node::create();
    scene_->addChild(doomed);
    doomed->runAction(Sequence::create({MoveBy::create(0.05f, {5, 0}), mark(log_, "moved"),
                                        RemoveSelf::create(), mark(log_, "never")}));
    // An endless action on the same node: it can only go away through the clean-up, and it would
    // keep the live count too high if it stayed.
    doomed->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    harness_.runFrames(10);
    EXPECT_EQ(log_, (EventLog{"moved@3"}));
    // Only the fixture's own node is left in the scene.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    EXPECT_EQ(Ref::liveObjects(), before) << "the node and its actions are gone";
}

TEST_F(CompositeActions, ACallBackThatRemovesItsOwnNodeDoesNotCrash) {
    const int64_t before = Ref::liveObjects();
    Node* doomed = Node::create();
    scene_->addChild(doomed);
    // The removal happens while the node's own sequence is being stepped, so node and action have
    // to last until that step returns.
    doomed->runAction(
        Sequence::create({CallFunc::create([](Node* self) { self->removeFromParent(); }),
                          MoveBy::create(0.1f, {5, 0})}));
    harness_.runFrames(3);
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(CompositeActions, RemoveSelfWithoutCleanUpKeepsTheRestForWhenTheNodeIsBack) {
    Node* kept = Node::create();
    // Needed because the removal drops the scene's hold on the node; it is given back once the
    // scene has the node again.
    kept->retain();
    scene_->addChild(kept);
    // Passing false removes the node without clean-up, so the sequence stays registered and
    // carries on with its move.
    kept->runAction(Sequence::create({mark(log_, "before"), RemoveSelf::create(false),
                                      MoveBy::create(0.1f, {60, 0}), mark(log_, "after")}));
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"before@1"}));
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    // The move got the rest of frame 1 (1/60 s of 0.1 s), then waits while out of the scene.
    EXPECT_NEAR(kept->getPositionX(), 10, 1e-3);
    harness_.runFrames(5);
    EXPECT_NEAR(kept->getPositionX(), 10, 1e-3) << "a node outside the scene does not run actions";
    scene_->addChild(kept);
    kept->release();
    // Counting the part from frame 1, the move has now had three of its six frames: 30 of 60.
    harness_.runFrames(2);
    EXPECT_NEAR(kept->getPositionX(), 30, 1e-3);
    // These are frames 9 to 11 of the test, so the marker logs 11 although the move itself used
    // only 6 frames.
    harness_.runFrames(3);
    EXPECT_EQ(kept->getPositionX(), 60.f);
    EXPECT_EQ(log_, (EventLog{"before@1", "after@11"}));
}

TEST_F(CompositeActions, ACallBackThatRemovesOtherNodesWithActions) {
    const int64_t before = Ref::liveObjects();
    Node* earlier = Node::create();
    Node* later = Node::create();
    scene_->addChild(earlier);
    scene_->addChild(later);
    // The three targets are registered as earlier, node_, later. The call-back thus removes one
    // target already stepped in this frame and one whose turn is still to come.
    earlier->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    node_->runAction(CallFunc::create([&] {
        earlier->removeFromParent();
        later->removeFromParent();
    }));
    later->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    harness_.runFrames(3);
    EXPECT_EQ(Ref::liveObjects(), before);
}

// An action whose call-back holds the last reference to its node: stopping the
// actions frees the node while the stop is still walking its action list.
struct StopCase {
    const char* name;
    // A plain function pointer, so only lambdas without captures fit; the node comes in as the
    // argument.
    void (*stop)(Node*);
    // True when the stop clears all targets and not just the one it is given.
    bool stopsOthers;
};

class StopFreesTheNode : public CompositeActions, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopFreesTheNode, WhileTheStopIsUnderWay) {
    const int64_t base = Ref::liveObjects();
    Node* held = Node::create();
    {
        // The call-back copies this pointer. When the block ends, the action holds the node that
        // runs it, so stopping the action can free the node.
        RefPtr<Node> keep(held);
        held->runAction(Sequence::create({DelayTime::create(1.f),
                                          CallFunc::create([keep] { keep->setVisible(false); })}))
            ->setTag(5);
    }
    // These stand behind the sequence in the list, so there are still entries to stop after the
    // one that holds the node. The tag lets the stop by tag match all of them.
    for (int i = 0; i < 3; ++i) held->runAction(MoveBy::create(1.f, {1, 0}))->setTag(5);
    // Another target after it, for the stop that walks every target.
    Node* other = Node::create();
    scene_->addChild(other);
    other->runAction(MoveBy::create(1.f, {1, 0}))->setTag(5);
    harness_.runFrames(1);  // only the call-back keeps `held` now
    // One held node, three for the sequence with its delay and call-back, three moves, the other
    // node and its move: nine objects above the base.
    ASSERT_EQ(Ref::liveObjects(), base + 1 + 3 + 3 + 1 + 1);
    // The held pointer must not be used after this call, since the node is gone.
    GetParam().stop(held);
    // What remains is the other node, plus its move unless that was stopped too.
    EXPECT_EQ(Ref::liveObjects(), GetParam().stopsOthers ? base + 1 : base + 2);
    EXPECT_EQ(other->getNumberOfRunningActions(), GetParam().stopsOthers ? 0u : 1u);
    // Steps the manager again after its target was freed during the stop.
    harness_.runFrames(2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopFreesTheNode,
    ::testing::Values(
        StopCase{"StopAllActions", [](Node* n) { n->stopAllActions(); }, false},
        StopCase{"StopAllActionsByTag", [](Node* n) { n->stopAllActionsByTag(5); }, false},
        StopCase{"ManagerRemoveAll",
                 [](Node*) { Director::getInstance().getActionManager().removeAll(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompositeActions, AnActionRunDuringTheActionStepFirstAdvancesInTheNextTick) {
    node_->runAction(CallFunc::create([this] {
        node_->runAction(MoveBy::create(0.1f, {60, 0}));
        log_.push_back(at("ran", frameNow()));
    }));
    // The move is added while this node's actions are being stepped, and it must not get time from
    // that same frame.
    harness_.runFrames(1);
    EXPECT_EQ(node_->getPositionX(), 0.f);
    harness_.runFrames(1);
    EXPECT_NEAR(node_->getPositionX(), 10, 1e-3);
    // Frame 6 is only the fifth step of the move, so it is still running; the sixth step comes in
    // frame 7.
    harness_.runFrames(4);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    harness_.runFrames(1);
    EXPECT_EQ(node_->getPositionX(), 60.f);
    EXPECT_EQ(log_, (EventLog{"ran@1"}));
}

TEST_F(CompositeActions, AnActionRunOnAnotherNodeDuringTheStepWaitsForTheNextTickToo) {
    Node* other = Node::create();
    scene_->addChild(other);
    node_->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(0.1f, {60, 0})); }));
    // This move goes nowhere, but it registers the other node behind node_. That node is therefore
    // still to be stepped when the call-back adds the new move, which must wait all the same.
    other->runAction(MoveBy::create(10.f, {0, 0}));  // `other` steps after node_ in each tick
    harness_.runFrames(1);
    EXPECT_EQ(other->getPositionX(), 0.f);
    harness_.runFrames(1);
    EXPECT_NEAR(other->getPositionX(), 10, 1e-3);
}

TEST_F(CompositeActions, ARunningSequenceCanBeRunAgainAfterItEnds) {
    Sequence* seq = Sequence::create({MoveBy::create(0.05f, {3, 0}), mark(log_, "end")});
    // Keeps the sequence alive after it ends, so that the same object can be run a second time.
    seq->retain();
    node_->runAction(seq);
    harness_.runFrames(3);
    // The second run starts afresh from the current position, going from 3 to 6, and its marker
    // fires again.
    node_->runAction(seq);
    harness_.runFrames(3);
    seq->release();
    EXPECT_EQ(log_, (EventLog{"end@3", "end@6"}));
    EXPECT_EQ(node_->getPositionX(), 6.f);
}

TEST_F(CompositeActions, EasedSequenceEndsOnTheEndValue) {
    // The curve is laid over the whole 0.2 s and not over each move, and the sequence must still
    // finish both moves exactly in frame 12.
    node_->runAction(EaseAction::create(
        Sequence::create({MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {0, 10})}),
        Easing::inOut(2)));
    harness_.runFrames(11);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    harness_.runFrames(1);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
}

}  // namespace
}  // namespace engine
