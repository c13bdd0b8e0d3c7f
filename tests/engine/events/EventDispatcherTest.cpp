/*
 * Checks the order in which the event dispatcher offers touches and keys to listeners, and who
 * hears what follows. The tests place overlapping squares in a running scene, attach listeners
 * that append to one shared log, send input through the headless harness and compare the log as a
 * whole. A listener whose began handler returns true claims that touch and then gets its moves and
 * its end or cancel. Further tests add, remove or free listeners and nodes in the middle of a
 * dispatch, and the last ones cover keys and the numbers behind the key codes.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using test_support::EventLog;

EventDispatcher& dispatcher() {
    return Director::getInstance().getEventDispatcher();
}

// Every node covers the same 100 × 100 square at the origin unless moved.
class TouchDispatch : public ::testing::Test {
protected:
    void SetUp() override { scene_ = test_support::runEmptyScene(); }

    // The parent keeps the node, so the returned pointer holds no reference and lasts no longer
    // than the node's place in the tree or the pool. The content size matters, because listen()
    // tests touches against it.
    Node* square(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize({100, 100});
        parent->addChild(n, z);
        return n;
    }

    // A listener on `node` that claims touches inside it (when `claims`), logging
    // each phase as "<name>:<phase>".
    TouchListener* listen(Node* node, bool claims = true, bool swallows = false) {
        auto* l = TouchListener::create();
        // Copied into the handlers, so the log keeps this name and the later phases never need to
        // touch the node.
        const std::string name = node->getName();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, node, name, claims](Touch* t, Event* e) {
            // Logged before the decision, so a "began" entry means the listener was asked, not
            // that it claimed the touch.
            log_.push_back(name + ":began");
            EXPECT_EQ(e->getCurrentTarget(), node);
            // Touches arrive in world coordinates. For a square moved to (200, 200), a touch at
            // (50, 50) becomes (-150, -150) in its own space and is not claimed.
            const Vec2 p = node->convertToNodeSpace(t->getLocation());
            const Size s = node->getContentSize();
            return claims && Rect(0, 0, s.width, s.height).containsPoint(p);
        };
        // No position test from here on: once a touch is claimed, its later phases come to this
        // listener wherever the finger goes.
        l->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log_.push_back(name + ":cancelled"); };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // A listener tied to no node: it claims or declines by its flag alone, without looking at the
    // position, and its event has no current target. Moves and cancels are not logged.
    TouchListener* listenFixed(const std::string& name, int priority, bool claims = true) {
        auto* l = TouchListener::create();
        l->onTouchBegan = [this, name, claims](Touch*, Event* e) {
            log_.push_back(name + ":began");
            EXPECT_EQ(e->getCurrentTarget(), nullptr);
            return claims;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + ":ended"); };
        dispatcher().addListenerWithFixedPriority(l, priority);
        return l;
    }

    // Built together with the fixture, so it exists before SetUp starts a scene.
    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    EventLog log_;
};

TEST_F(TouchDispatch, FrontMostNodeFirstByZThenArrival) {
    Node* a = square(scene_, "a", 0);
    Node* top = square(scene_, "top", 1);
    Node* b = square(scene_, "b", 0);
    Node* back = square(scene_, "back", -1);
    // Registered in the order a, top, b, back, which differs from the expected order, so the
    // result has to come from the nodes. Of a and b, both at z 0, the one added to the scene later
    // is in front and is asked first.
    for (Node* n : {a, top, b, back}) listen(n);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"top:began", "b:began", "a:began", "back:began", "top:ended",
                              "b:ended", "a:ended", "back:ended"}));
}

TEST_F(TouchDispatch, ChildrenAreInFrontOfTheirParentUnlessBelowZero) {
    Node* parent = square(scene_, "parent");
    square(parent, "child", 0);
    square(parent, "under", -1);
    Node* sibling = square(scene_, "sibling");  // drawn after the whole parent subtree
    // Its z of -3 counts only against its own parent. It lies behind sibling but still in front of
    // child, whose z is 0, because sibling's whole subtree is drawn after parent's.
    square(sibling, "nephew", -3);
    for (const char* name : {"parent", "child", "under", "sibling", "nephew"})
        listen(scene_->findDescendantByName(name));
    harness_.touchBegan({50, 50});
    // The exact reverse of the drawing order, which is under, parent, child, nephew, sibling.
    EXPECT_EQ(log_, (EventLog{"sibling:began", "nephew:began", "child:began", "parent:began",
                              "under:began"}));
    harness_.touchEnded({50, 50});
}

TEST_F(TouchDispatch, NegativeFixedPrioritiesComeFirstAndPositiveOnesLast) {
    // Registered out of order on purpose. Equal priorities keep the order of registration, so
    // minus1 comes before minus1again, unlike nodes of equal z, where the later one goes first.
    listenFixed("plus10", 10);
    listen(square(scene_, "node"));
    listenFixed("minus1", -1);
    listenFixed("plus1", 1);
    listenFixed("minus5", -5);
    listenFixed("minus1again", -1);
    harness_.touchBegan({50, 50});
    EXPECT_EQ(log_, (EventLog{"minus5:began", "minus1:began", "minus1again:began", "node:began",
                              "plus1:began", "plus10:began"}));
    harness_.touchEnded({50, 50});
}

TEST_F(TouchDispatch, FixedPriorityZeroIsRefused) {
    LogCapture capture;
    auto* l = TouchListener::create();
    // Zero is where the node listeners run, between the negative and the positive priorities. The
    // call logs a message and leaves the listener unregistered.
    dispatcher().addListenerWithFixedPriority(l, 0);
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    EXPECT_TRUE(capture.contains("EventDispatcher"));
}

TEST_F(TouchDispatch, ASwallowingClaimerHidesTheTouchFromEveryoneBehind) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    listen(back);
    listen(front, true, true);
    listenFixed("late", 5);
    harness_.drag({50, 50}, {60, 60}, 2);
    // Two steps of the drag give two moves. Neither back nor the fixed listener is even asked, so
    // they have no claim and hear none of the later phases.
    EXPECT_EQ(log_, (EventLog{"front:began", "front:moved", "front:moved", "front:ended"}));
}

TEST_F(TouchDispatch, ATouchOutsideTheSwallowerGoesOnToTheNodesBehind) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    front->setPosition(200, 200);
    listen(back);
    listen(front, true, true);
    harness_.tap({50, 50});
    // Swallowing takes effect only with a claim: front is asked, declines because it has been
    // moved away, and the touch goes on to back.
    EXPECT_EQ(log_, (EventLog{"front:began", "back:began", "back:ended"}));
}

TEST_F(TouchDispatch, OnlyClaimersHearMovedAndEnded) {
    Node* back = square(scene_, "back");
    Node* mid = square(scene_, "mid");
    Node* front = square(scene_, "front");
    listen(back);
    // Declines every touch, so it shows up once per touch with "began" and then falls silent,
    // while the listeners on both sides of it carry on.
    listen(mid, false);
    listen(front);
    harness_.drag({50, 50}, {70, 70}, 1);
    EXPECT_EQ(log_, (EventLog{"front:began", "mid:began", "back:began", "front:moved", "back:moved",
                              "front:ended", "back:ended"}));
    log_.clear();
    harness_.touchBegan({50, 50});
    // A cancel takes the place of the end and reaches the same claimers.
    harness_.touchCancelled({50, 50});
    EXPECT_EQ(log_, (EventLog{"front:began", "mid:began", "back:began", "front:cancelled",
                              "back:cancelled"}));
}

TEST_F(TouchDispatch, StopPropagationInBeganActsLikeSwallowing) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    listen(back);
    auto* l = TouchListener::create();
    l->onTouchBegan = [this](Touch*, Event* e) {
        log_.push_back("front:began");
        // Ends the walk even though the handler returns false. Since nobody has claimed the touch,
        // its end is logged by no one either.
        e->stopPropagation();
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, front);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"front:began"}));
}

TEST_F(TouchDispatch, TouchesWithDifferentIdsAreClaimedSeparately) {
    Node* left = square(scene_, "left");
    Node* right = square(scene_, "right");
    right->setPosition(200, 0);
    listen(left, true, true);
    listen(right, true, true);
    harness_.touchBegan({50, 50}, 0);
    harness_.touchBegan({250, 50}, 1);
    // Drops the began entries, among them the one where right was asked about the touch at (50,
    // 50) and declined it.
    log_.clear();
    harness_.touchMoved({260, 50}, 1);
    harness_.touchMoved({40, 50}, 0);
    harness_.touchEnded({40, 50}, 0);
    harness_.touchEnded({260, 50}, 1);
    // Claims are kept per touch id: id 0 belongs to left and id 1 to right, so the phases may
    // interleave without reaching the wrong square.
    EXPECT_EQ(log_, (EventLog{"right:moved", "left:moved", "left:ended", "right:ended"}));
}

TEST_F(TouchDispatch, MovedOrEndedForAnUnknownTouchAreIgnored) {
    listen(square(scene_, "node"));
    // Ids 3 and 4 never began, so there are no claimers to pass these phases to.
    harness_.touchMoved({50, 50}, 3);
    harness_.touchEnded({50, 50}, 3);
    harness_.touchCancelled({50, 50}, 4);
    EXPECT_TRUE(log_.empty());
}

// A second began for a touch that is still down means the backend lost its end
// (a mouse released outside the window): the old claimers get a cancel and are
// not handed the new touch they never claimed.
TEST_F(TouchDispatch, ASecondBeganForAnActiveTouchCancelsTheOldOne) {
    Node* left = square(scene_, "left");
    Node* right = square(scene_, "right");
    right->setPosition(200, 0);
    listen(left);
    listen(right);
    harness_.touchBegan({50, 50});
    // Uses the same default id as the touch before. Left, which claimed the first one, is
    // cancelled before the new walk starts; right then claims, left is asked again and declines,
    // and the end goes to right alone.
    harness_.touchBegan({250, 50});
    harness_.touchEnded({250, 50});
    EXPECT_EQ(log_, (EventLog{"right:began", "left:began", "left:cancelled", "right:began",
                              "left:began", "right:ended"}));
}

TEST_F(TouchDispatch, TouchLocationsAndDeltas) {
    Node* node = square(scene_, "node");
    std::vector<Vec2> deltas;
    Vec2 start;
    auto* l = TouchListener::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { deltas.push_back(t->getDelta()); };
    l->onTouchEnded = [&](Touch* t, Event*) { start = t->getStartLocation(); };
    dispatcher().addListenerWithSceneGraphPriority(l, node);
    harness_.touchBegan({10, 10});
    harness_.touchMoved({15, 12});
    harness_.touchMoved({15, 20});
    harness_.touchEnded({15, 20});
    // A delta is measured from the previous position, not from the start: (15, 12) less (10, 10)
    // is (5, 2), then (15, 20) less (15, 12) is (0, 8). The start location stays put throughout.
    EXPECT_EQ(deltas, (std::vector<Vec2>{{5, 2}, {0, 8}}));
    EXPECT_EQ(start, Vec2(10, 10));
}

// ---- listeners that come and go ----

TEST_F(TouchDispatch, AListenerRemovedDuringDispatchIsNotCalledAgain) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    TouchListener* backListener = listen(back);
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("front:began");
        // The listener on back is still ahead in the walk under way, so the dispatcher has to
        // notice the removal and pass over it.
        dispatcher().removeListener(backListener);
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { log_.push_back("front:ended"); };
    dispatcher().addListenerWithSceneGraphPriority(l, front);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"front:began", "front:ended"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(TouchDispatch, AListenerWhoseNodeIsRemovedDuringDispatchIsSkippedSafely) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    listen(back);
    harness_.runFrames(1);  // only the scene holds `back` now
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("front:began");
        back->removeFromParent();  // frees it
        return true;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, front);
    // The walk still has back's listener to come when its node is freed, and must not reach for
    // either. The log ends after one entry because this listener has no ended handler.
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"front:began"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(TouchDispatch, AListenerAddedDuringDispatchHearsTheNextTouch) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    bool added = false;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("back:began");
        // Although front lies ahead of back, the new listener is not taken into the walk under
        // way. The flag keeps the second tap from adding another one.
        if (!added) listen(front);
        added = true;
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, back);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"back:began"}));
    log_.clear();
    harness_.tap({50, 50});
    // On the second tap front is asked first and claims, so it alone hears the end.
    EXPECT_EQ(log_, (EventLog{"front:began", "back:began", "front:ended"}));
}

// Moving a listener to another node in the middle of a touch (remove, then add
// again) must leave it registered once, not twice.
TEST_F(TouchDispatch, AListenerReAddedDuringDispatchIsCalledOncePerEvent) {
    Node* a = square(scene_, "a");
    Node* b = square(scene_, "b");
    int calls = 0;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event* e) {
        ++calls;
        if (calls == 1) {
            dispatcher().removeListener(l);
            // Runs inside the listener's own handler, on the first call only, and moves it from a
            // to b. Node b covers the same point, so a walk that picked up the new entry would
            // call the handler a second time for this event.
            dispatcher().addListenerWithSceneGraphPriority(l, e->getCurrentTarget() == a ? b : a);
        }
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, a);
    harness_.tap({50, 50});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    EXPECT_EQ(l->getNode(), b);
    harness_.tap({50, 50});
    // A listener left registered twice would bring this to 3.
    EXPECT_EQ(calls, 2);
    dispatcher().removeListener(l);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

// A handler may hold the last reference to its own node (a popup's close
// button keeping the popup alive): removing that listener frees the node, whose
// destructor removes its other listeners while the first removal is under way.
TEST_F(TouchDispatch, RemovingAListenerThatHoldsItsNodesLastReference) {
    const int64_t base = Ref::liveObjects();
    auto* touch = TouchListener::create();
    {
        Node* popup = Node::create();
        RefPtr<Node> keep(popup);
        // Closes a chain of ownership: the dispatcher holds the listener, the listener its
        // handler, and the handler the popup. After the block ends and the pool is drained,
        // nothing else keeps the node.
        touch->onTouchBegan = [keep](Touch*, Event*) { return false; };
        dispatcher().addListenerWithSceneGraphPriority(touch, popup);
        auto* keys = KeyListener::create();
        keys->onKeyReleased = [](KeyCode, Event*) {};
        dispatcher().addListenerWithSceneGraphPriority(keys, popup);
        dispatcher().addListenerWithSceneGraphPriority(KeyListener::create(), popup);
    }
    harness_.runFrames(1);  // only the handler keeps the popup now
    EXPECT_EQ(dispatcher().listenerCount(), 3u);
    // Frees the handler, with it the popup, and through the popup's destructor the two key
    // listeners, so the count falls from 3 to 0 in one call.
    dispatcher().removeListener(touch);
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
    EXPECT_EQ(Ref::liveObjects(), base);
}

struct SkipCase {
    const char* name;
    std::function<void(Node* node, Node* parent)> make;  // makes `node` deaf
};

// Takes the scene, the log and the helpers from TouchDispatch and adds the parameter, so each case
// runs against a fresh fixture.
class TouchSkip : public TouchDispatch, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(TouchSkip, AnInactiveOrHiddenNodesListenerIsSkipped) {
    Node* parent = square(scene_, "parent");
    Node* node = square(parent, "node");
    Node* behind = square(scene_, "behind", -1);
    // Would claim and swallow the tap if it were asked, so behind hearing it proves that this
    // listener was passed over.
    listen(node, true, true);
    listen(behind);
    GetParam().make(node, parent);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"behind:began", "behind:ended"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchSkip,
    ::testing::Values(SkipCase{"Invisible", [](Node* n, Node*) { n->setVisible(false); }},
                      SkipCase{"InvisibleParent", [](Node*, Node* p) { p->setVisible(false); }},
                      SkipCase{"Paused", [](Node* n, Node*) { n->pause(); }},
                      SkipCase{"OutsideTheScene",
                               [](Node* n, Node*) {
                                   // Takes the node out of the scene without freeing it. The
                                   // reference taken here outlives the removal and then passes to
                                   // the pool, and the false argument skips the clean-up, so the
                                   // listener stays registered on a node that is in no scene.
                                   n->retain();
                                   n->removeFromParent(false);
                                   n->autorelease();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchDispatch, APausedParentDoesNotSilenceItsChildren) {
    Node* parent = square(scene_, "parent");
    Node* child = square(parent, "child");
    listen(parent);
    listen(child);
    // Pausing works on the one node only, whereas hiding a parent silences the whole subtree.
    parent->pause();
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"child:began", "child:ended"}));
}

TEST_F(TouchDispatch, ADisabledListenerIsSkipped) {
    Node* node = square(scene_, "node");
    Node* behind = square(scene_, "behind", -1);
    // Disabling leaves the listener registered; its node is visible and running, so the switch
    // alone makes the difference.
    listen(node, true, true)->setEnabled(false);
    listen(behind);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"behind:began", "behind:ended"}));
}

TEST_F(TouchDispatch, CleanUpOfANodeRemovesItsListenersAndItsSubtrees) {
    Node* parent = square(scene_, "parent");
    Node* child = square(parent, "child");
    listen(parent);
    listen(child);
    listenFixed("global", 3);
    EXPECT_EQ(dispatcher().listenerCount(), 3u);
    // Called without false, so it cleans up: the listeners of parent and child both go at once,
    // and the count drops from 3 to 1. The fixed one belongs to no node and stays.
    parent->removeFromParent();
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
    harness_.tap({50, 50});
    EXPECT_EQ(log_, (EventLog{"global:began", "global:ended"}));
}

TEST_F(TouchDispatch, ADisabledDispatcherDropsWholeTouches) {
    listen(square(scene_, "node"));
    dispatcher().setEnabled(false);
    harness_.touchBegan({50, 50});
    // Turning the dispatcher back on in the middle of a touch does not revive it: the began was
    // dropped, so nobody holds a claim and the move and the end go nowhere.
    dispatcher().setEnabled(true);
    harness_.touchMoved({55, 50});
    harness_.touchEnded({55, 50});
    EXPECT_TRUE(log_.empty());
}

// ---- keys ----

class KeyDispatch : public TouchDispatch {
protected:
    // Attaches a key listener to a node, or at fixed priority 1 when the node is null, which puts
    // it behind all node listeners. A release is logged as "name:code" and a press as "name:down"
    // plus the code. Keys have no claim, so every listener in turn hears them unless one stops the
    // walk; here only the release handler can do that.
    KeyListener* keys(Node* node, const std::string& name, bool stop = false) {
        auto* l = KeyListener::create();
        l->onKeyReleased = [this, name, stop](KeyCode code, Event* e) {
            log_.push_back(name + ":" + std::to_string(static_cast<int>(code)));
            if (stop) e->stopPropagation();
        };
        l->onKeyPressed = [this, name](KeyCode code, Event*) {
            log_.push_back(name + ":down" + std::to_string(static_cast<int>(code)));
        };
        if (node)
            dispatcher().addListenerWithSceneGraphPriority(l, node);
        else
            dispatcher().addListenerWithFixedPriority(l, 1);
        return l;
    }
};

TEST_F(KeyDispatch, KeysGoFrontMostFirstAndStopPropagationEndsTheWalk) {
    Node* back = square(scene_, "back");
    Node* front = square(scene_, "front");
    // Registered first but heard last, because its priority is positive.
    keys(nullptr, "global");
    keys(back, "back");
    keys(front, "front");
    harness_.keyReleased(KeyCode::Back);
    harness_.keyPressed(KeyCode::Digit1);
    EXPECT_EQ(log_, (EventLog{"front:6", "back:6", "global:6", "front:down77", "back:down77",
                              "global:down77"}));
    log_.clear();
    // Clears the first set of listeners, which would otherwise log as well; the nodes stay and get
    // new ones.
    dispatcher().removeAllListeners();
    keys(back, "back");
    keys(front, "front", true);
    harness_.keyReleased(KeyCode::Escape);
    // Front stops the release, so back never hears it.
    EXPECT_EQ(log_, (EventLog{"front:7"}));
}

TEST_F(KeyDispatch, KeysAreDroppedWhileTheDispatcherIsOff) {
    keys(square(scene_, "node"), "node");
    dispatcher().setEnabled(false);
    harness_.keyReleased(KeyCode::Back);
    EXPECT_TRUE(log_.empty());
}

// Pins the numbers themselves, so inserting or reordering key codes shows up here. The helpers
// differ in where they count from: digitKey starts at 0, so 9 gives 76 + 9 = 85, while functionKey
// starts at 1 for F1. letterKey takes either case.
TEST(KeyCodes, ValuesTheBackendsAndTheGameAgreeOn) {
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 7);
    EXPECT_EQ(static_cast<int>(KeyCode::Digit0), 76);
    EXPECT_EQ(static_cast<int>(KeyCode::Digit1), 77);
    EXPECT_EQ(digitKey(0), KeyCode::Digit0);
    EXPECT_EQ(digitKey(1), KeyCode::Digit1);
    EXPECT_EQ(static_cast<int>(digitKey(9)), 85);
    EXPECT_EQ(letterKey('a'), KeyCode::A);
    EXPECT_EQ(letterKey('Z'), KeyCode::Z);
    EXPECT_EQ(static_cast<int>(keypadDigit(9)), 39);
    EXPECT_EQ(functionKey(1), KeyCode::F1);
    EXPECT_EQ(static_cast<int>(functionKey(12)), 57);
}

}  // namespace
}  // namespace engine
