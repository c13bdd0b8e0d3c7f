/*
 * Counts live Ref objects around each scenario to show that they are freed when they should be and
 * not before. A create function returns an object whose single reference belongs to the current
 * AutoreleasePool, and the end of a tick, reached with runFrames, drains that pool. Every test
 * builds its harness first and takes the baseline afterwards, so whatever the harness makes is not
 * counted. The scene tests fill a running scene, replace it, reset the Director and expect the
 * count to return to that baseline.
 */
#include "engine/base/Ref.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/testing/NodeSwarm.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace engine {
namespace {

TEST(Autorelease, ANodeNobodyKeepsIsFreedAtTheEndOfTheTick) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* loose = Node::create();
    // This one reference is the pool's, so the pointer is good only until the tick ends.
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::current().contains(loose));
    EXPECT_EQ(Ref::liveObjects(), base + 1);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base);
}

TEST(Autorelease, ALooseNodeTakesItsActionsTimersAndListenersWithIt) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* loose = Node::create();
    // Neither the running action, the timers nor the listener may keep the node alive; if one of
    // them did, the count after the frame would stay above the baseline.
    loose->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
    loose->schedule([](float) {}, 0.1f, "t");
    loose->scheduleUpdate();
    auto* listener = KeyListener::create();
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener, loose);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base);
    EXPECT_EQ(Director::getInstance().getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance().getEventDispatcher().listenerCount(), 0u);
    harness.runFrames(3);  // nothing left points at the freed node
}

TEST(Autorelease, APoolIsDrainedAtTheEndOfEveryTickNotJustTheFirst) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    for (int frame = 0; frame < 5; ++frame) {
        // Both results are dropped on purpose, which leaves the pool as their only holder.
        Node::create();
        MoveBy::create(1, {1, 1});
        harness.runFrames(1);
        EXPECT_EQ(Ref::liveObjects(), base) << "frame " << frame;
        EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    }
}

TEST(Autorelease, AParentKeepsItsChildrenAndLetsGoOnRemoval) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* parent = Node::create();
    // The parent has no parent of its own, so without this reference the first drain would free it
    // along with the child.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base + 2);
    // The pool's reference is gone and the one left is the parent's, which is why removing the
    // child frees it at once, with no drain in between.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    parent->removeChild(child);
    EXPECT_EQ(Ref::liveObjects(), base + 1);

    // Destroying a parent releases its children.
    Node* grandChild = Node::create();
    Node* second = Node::create();
    second->addChild(grandChild);
    parent->addChild(second);
    harness.runFrames(1);
    // Three objects above the baseline: parent, second and grandChild.
    EXPECT_EQ(Ref::liveObjects(), base + 3);
    // The last reference to the parent goes, so the whole chain is freed inside this call. None of
    // the three pointers may be used after it.
    parent->release();
    EXPECT_EQ(Ref::liveObjects(), base);
}

TEST(Autorelease, RetainBeforeTheDrainKeepsAnObjectUntilItsRelease) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* kept = Node::create();
    kept->retain();
    // The first frame drops the pool's reference; the next two show that the pool does not release
    // the same object again.
    harness.runFrames(3);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(Ref::liveObjects(), base + 1);
    kept->release();
    EXPECT_EQ(Ref::liveObjects(), base);
}

TEST(Autorelease, AnInnerPoolDrainsWhenItEndsAndLeavesTheOuterAlone) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* outer = Node::create();
    {
        // While this pool lives it is the current one, so the nodes made below are entered here
        // and not in the harness's pool.
        AutoreleasePool inner;
        EXPECT_EQ(&AutoreleasePool::current(), &inner);
        Node::create();
        Node::create();
        EXPECT_EQ(inner.size(), 2u);
        EXPECT_FALSE(inner.contains(outer));
        // The outer node and the two inner ones; closing the scope frees just the latter two.
        EXPECT_EQ(Ref::liveObjects(), base + 3);
    }
    EXPECT_EQ(Ref::liveObjects(), base + 1);
    EXPECT_TRUE(AutoreleasePool::current().contains(outer));
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base);
}

// A node whose destructor makes a new autoreleased object: the drain must not
// walk into what it adds, and the newcomer goes in the next drain.
class Spawner : public Node {
public:
    static Spawner* create(int generations) {
        auto* node = new Spawner(generations);
        // Hands the reference that came with new to the pool, so the caller owns nothing, as with
        // Node::create.
        node->autorelease();
        return node;
    }

private:
    explicit Spawner(int generations) : generations_(generations) {}
    // Runs inside the drain that releases this node, so the successor is autoreleased while the
    // pool is being emptied. Generation 0 makes no successor and ends the chain.
    ~Spawner() override {
        if (generations_ > 0) Spawner::create(generations_ - 1);
    }
    int generations_;
};

TEST(Autorelease, ObjectsAutoreleasedDuringADrainWaitForTheNextDrain) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    // The first frame frees generation 2 and makes 1, the second frees 1 and makes 0, the third
    // frees 0. One object is therefore alive after each of the first two frames and none after the
    // third.
    Spawner::create(2);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base + 1);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base + 1);
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base);
}

TEST(RefPtrTest, CopiesRetainMovesTransferAndResetReleases) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Node* node = Node::create();
    {
        RefPtr<Node> a(node);
        // One reference from the pool and one from a.
        EXPECT_EQ(node->getReferenceCount(), 2u);
        RefPtr<Node> b = a;
        EXPECT_EQ(node->getReferenceCount(), 3u);
        // The move hands b's reference to c, so the count stays at 3 (pool, a and c) and b is left
        // empty.
        RefPtr<Node> c = std::move(b);
        EXPECT_EQ(node->getReferenceCount(), 3u);
        EXPECT_FALSE(b);
        EXPECT_TRUE(c == node);
        c = a;  // self-same object: count unchanged
        EXPECT_EQ(node->getReferenceCount(), 3u);
        c.reset();
        EXPECT_EQ(node->getReferenceCount(), 2u);
        harness.runFrames(1);  // the pool's reference goes
        EXPECT_EQ(node->getReferenceCount(), 1u);
        // At a count of 1, an assignment that released before it retained would free the node
        // here.
        a = a;
        EXPECT_EQ(node->getReferenceCount(), 1u);
    }
    EXPECT_EQ(Ref::liveObjects(), base);
}

// ---- nothing leaks when a scene goes ----

// What the outgoing scene is filled with before it is replaced.
struct LeakCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(Scene*, HeadlessHarness&)> fill;
    // Length of the transition in seconds, passed to replaceScene.
    float fade;
};

// Leaves everything running: endless actions, repeating timers, per-frame updates and listeners on
// both parents and children. Nothing here ends by itself before the scene is replaced, so the
// teardown has to stop it all.
void fillWithEverything(Scene* scene, HeadlessHarness&) {
    for (int i = 0; i < 20; ++i) {
        Node* node = Node::create();
        Node* child = Node::create();
        node->addChild(child);
        scene->addChild(node, i % 3);
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.1f, {1, 0}), CallFunc::create([] {})})));
        child->runAction(RotateBy::create(5, 90));
        node->schedule([](float) {}, 0.2f, "tick");
        node->scheduleUpdate();
        auto* touch = TouchListener::create();
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(touch,
                                                                                       child);
        auto* keys = KeyListener::create();
        keys->onKeyReleased = [](KeyCode, Event*) {};
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(keys, node);
    }
}

void fillWithSelfRemovingNodes(Scene* scene, HeadlessHarness& harness) {
    for (int i = 0; i < 10; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        // Delays run from 0 to 0.09 seconds, so the nodes leave at different moments. RemoveSelf
        // sits in the middle of the sequence, so each node goes while its own action still has a
        // MoveBy to come and its five-second timer is still waiting.
        node->runAction(Sequence::create(
            {DelayTime::create(0.01f * i), RemoveSelf::create(), MoveBy::create(1, {1, 1})}));
        node->scheduleOnce([](float) {}, 5.f, "late");
    }
    harness.runFrames(3);
}

void fillThenDropWithoutCleanUp(Scene* scene, HeadlessHarness& harness) {
    // Plain pointers are enough, because the scene holds the nodes until the loop below removes
    // them.
    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        node->runAction(RepeatForever::create(MoveBy::create(0.1f, {1, 0})));
        node->schedule([](float) {}, 0.f, "each");
        nodes.push_back(node);
    }
    harness.runFrames(3);
    // Out of the tree with everything still running: the last reference goes here.
    for (Node* node : nodes) node->removeFromParent(false);
    scene->addChild(Node::create());
}

void fillWithASwarm(Scene* scene, HeadlessHarness& harness) {
    // A swarm scene's nodes moved into ours, mid-animation.
    Scene* swarm = createNodeSwarmScene({50, {}});
    swarm->retain();
    // A copy of the list, since each removal below changes the one the scene holds.
    std::vector<Node*> nodes(swarm->getChildren().begin(), swarm->getChildren().end());
    for (Node* n : nodes) {
        // Carries the node between its two parents: the old one lets go before the new one takes
        // hold.
        n->retain();
        n->removeFromParent(false);
        scene->addChild(n);
        n->release();
    }
    swarm->release();
    harness.runFrames(20);
}

class SceneLeaks : public ::testing::TestWithParam<LeakCase> {};

TEST_P(SceneLeaks, LiveObjectsReturnToTheBaselineAfterTheSceneIsReplaced) {
    const LeakCase& c = GetParam();
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    Scene* first = Scene::create();
    Director::getInstance().runWithScene(first);
    c.fill(first, harness);
    harness.runFrames(5);
    EXPECT_GT(Ref::liveObjects(), base);

    Director::getInstance().replaceScene(Scene::create(), c.fade);
    // The outgoing scene may live until a fade is over, so counting has to wait for the transition
    // to end.
    ASSERT_TRUE(harness.runUntil([] { return !Director::getInstance().isInTransition(); }, 5.f));
    // One more tick drains whatever the last frame of the transition left in the pool.
    harness.runFrames(1);
    EXPECT_EQ(Ref::liveObjects(), base + 1) << "only the new, empty scene is left";
    // Drops the running scene as well, which takes the count from base + 1 to base.
    Director::getInstance().reset();
    EXPECT_EQ(Ref::liveObjects(), base);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SceneLeaks,
    ::testing::Values(LeakCase{"EverythingNoFade", fillWithEverything, 0.f},
                      LeakCase{"EverythingWithFade", fillWithEverything, 0.5f},
                      LeakCase{"SelfRemovingNodes", fillWithSelfRemovingNodes, 0.3f},
                      LeakCase{"DroppedWithoutCleanUp", fillThenDropWithoutCleanUp, 0.f},
                      LeakCase{"MovedSwarm", fillWithASwarm, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLeaksSwarm, ASwarmSceneReplacedMidAnimationLeavesNothing) {
    HeadlessHarness harness;
    const int64_t base = Ref::liveObjects();
    int loops = 0;
    Director::getInstance().runWithScene(createNodeSwarmScene({200, [&](int) { ++loops; }}));
    harness.runFrames(90);
    // Shows that the animations really completed loops, so the scene is replaced in full motion
    // and not before it starts.
    EXPECT_GT(loops, 0);
    Director::getInstance().replaceScene(createNodeSwarmScene({10, {}}), 1.f);
    // These frames have to outlast the one-second fade, as the check below requires.
    harness.runFrames(90);
    EXPECT_FALSE(Director::getInstance().isInTransition());
    Director::getInstance().reset();
    EXPECT_EQ(Ref::liveObjects(), base);
}

}  // namespace
}  // namespace engine
