/*
 * Checks scene graph nodes: child order and lookups, coordinate transforms, inherited opacity and
 * colour, drawing order, entering and leaving a scene, and pausing. Each test builds a
 * HeadlessHarness before it creates a node, and many then read their answers straight from a small
 * tree that never enters a scene. Those that need drawing, life-cycle events, time or touches put
 * their nodes in a running empty scene and step whole frames, so that counts and positions are
 * exact or nearly so. Helper nodes record what the engine calls on them, in a log owned by the
 * test or in a counter of their own.
 */
#include "engine/scene/Node.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using test_support::EventLog;
using test_support::TracedNode;

// Names instead of pointers let a failed comparison print both orders in readable form.
std::vector<std::string> namesOf(const std::vector<Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* n : nodes) names.push_back(n->getName());
    return names;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// ---- hierarchy and order ----

struct OrderCase {
    const char* name;
    std::vector<std::pair<std::string, int>> added;  // in order of arrival
    // Lowest z first; nodes with equal z stay in the order they were added.
    std::vector<std::string> drawOrder;
};

class ChildOrder : public ::testing::TestWithParam<OrderCase> {};

// Children go in by arrival and are read back through getChildren, which has to give the sorted
// order without a frame having run.
TEST_P(ChildOrder, ChildrenAreSortedByZThenArrival) {
    HeadlessHarness harness;
    Node* parent = Node::create();
    for (const auto& [name, z] : GetParam().added) parent->addChild(named(name), z);
    EXPECT_EQ(namesOf(parent->getChildren()), GetParam().drawOrder);
}

// In "Mixed", b and e share z -1 and come first in order of arrival, then d at 0, then a and c at
// 1. The lambda at the end turns the case name into the test name, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChildOrder,
    ::testing::Values(OrderCase{"AllEqual", {{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
                      OrderCase{"Descending", {{"a", 2}, {"b", 1}, {"c", 0}}, {"c", "b", "a"}},
                      OrderCase{"Mixed",
                                {{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}},
                                {"b", "e", "d", "a", "c"}},
                      OrderCase{"Negative", {{"a", -5}, {"b", -10}, {"c", -5}}, {"b", "a", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeHierarchy, SetLocalZOrderReSortsAndMakesTheNodeTheNewestAmongEquals) {
    HeadlessHarness harness;
    Node* parent = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 2);
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"a", "b", "c"}));
    // a joins c at z 2. It was added before c, but the change of z counts as a new arrival, so it
    // now sorts after c.
    a->setLocalZOrder(2);
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"b", "c", "a"}));
    // c drops below both others, so z alone decides: c at 0, b at 1, a at 2.
    c->setLocalZOrder(0);
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"c", "b", "a"}));
    b->setLocalZOrder(1);  // unchanged z keeps its place
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(NodeHierarchy, LookupsByNameAndTagReturnTheFirstInDrawOrder) {
    HeadlessHarness harness;
    Node* parent = Node::create();
    Node* back = named("twin");
    Node* front = named("twin");
    // front is added first but has the higher z, so order of arrival and draw order disagree, and
    // a lookup that followed arrival would return the wrong twin.
    parent->addChild(front, 5, 42);
    parent->addChild(back, -1, 42);
    // No sort has happened yet: the answer must not depend on that.
    EXPECT_EQ(parent->getChildByTag(42), back);
    EXPECT_EQ(parent->getChildByName("twin"), back);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
    EXPECT_EQ(back->getTag(), 42);
    EXPECT_EQ(parent->getChildByName<Node>("twin"), back);
    // The name matches but both twins are plain nodes, so the typed lookup has nothing it can
    // return as a Scene.
    EXPECT_EQ(parent->getChildByName<Scene>("twin"), nullptr) << "wrong type gives null";
}

// The tree is root with branch and shallow below it, and the chain deep, deeper, onlyDeep below
// branch. Three nodes share the name "target" at depths one, two and three, so the result shows
// which depth wins.
TEST(NodeHierarchy, FindDescendantByNamePrefersShallowerNodes) {
    HeadlessHarness harness;
    Node* root = Node::create();
    Node* branch = named("branch");
    Node* deep = named("target");
    Node* deeper = named("target");
    Node* shallow = named("target");
    Node* onlyDeep = named("leaf");
    root->addChild(branch);
    branch->addChild(deep);
    deep->addChild(deeper);
    deeper->addChild(onlyDeep);
    // shallow is added after branch, so a depth-first walk would reach deep first; only a search
    // that goes level by level finds shallow.
    root->addChild(shallow);
    EXPECT_EQ(root->findDescendantByName("target"), shallow);
    EXPECT_EQ(branch->findDescendantByName("target"), deep);
    // With a single match the depth does not matter: the search must go down all four levels to
    // reach it.
    EXPECT_EQ(root->findDescendantByName("leaf"), onlyDeep);
    EXPECT_EQ(root->findDescendantByName("branchless"), nullptr);
    EXPECT_EQ(deep->findDescendantByName("target"), deeper) << "the node itself is not searched";
}

// The three children share z 0 and differ in tag, so each removal is checked by the names that
// remain and their unchanged order.
TEST(NodeHierarchy, RemovalsByTagNameAndAll) {
    HeadlessHarness harness;
    Node* parent = Node::create();
    Node* a = named("a");
    Node* b = named("b");
    Node* c = named("c");
    parent->addChild(a, 0, 1);
    parent->addChild(b, 0, 2);
    parent->addChild(c, 0, 3);
    parent->removeChildByTag(2);
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"a", "c"}));
    parent->removeChildByName("a");
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"c"}));
    Node* other = Node::create();
    parent->removeChild(other);  // not a child: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->addChild(named("d"));
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // By now c has neither a parent nor a retain of its own, so it has to be read before a frame
    // runs and the pool lets go of it.
    EXPECT_EQ(c->getParent(), nullptr);
}

TEST(NodeHierarchy, BadAddsAreRefusedWithALogLine) {
    HeadlessHarness harness;
    LogCapture log;
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* other = Node::create();
    parent->addChild(child);
    parent->addChild(nullptr);
    parent->addChild(parent);
    // child already belongs to parent. A node has to leave its old parent before it can join
    // another; adding it elsewhere does not move it.
    other->addChild(child);
    // One line for each refused call: the null child, the node added to itself and the child that
    // has a parent. The valid add before them logs nothing under this name.
    EXPECT_EQ(log.count("Node::addChild"), 3u);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

// ---- transforms ----

struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    // When set, position places the lower left corner of the content; otherwise it places the
    // anchor point.
    bool ignoreAnchor;
    // The same point twice: local is measured from the lower left corner of the content, world is
    // where it lands.
    Vec2 local, world;
};

class NodeTransform : public ::testing::TestWithParam<TransformCase> {};

// The node has no parent, so its parent space and world space are the same and the world
// conversions test the node's own transform alone.
TEST_P(NodeTransform, MapsALocalPointToTheParent) {
    const TransformCase& c = GetParam();
    HeadlessHarness harness;
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    const Vec2 world = node->convertToWorldSpace(c.local);
    // Rotation goes through sines and cosines in floating point, so results are compared within a
    // small tolerance.
    EXPECT_NEAR(world.x, c.world.x, 1e-3);
    EXPECT_NEAR(world.y, c.world.y, 1e-3);
    // Starts from the expected world point, not the computed one, so an error in the forward
    // mapping cannot hide an equal one in the inverse.
    const Vec2 back = node->convertToNodeSpace(c.world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// The order is: subtract the anchor point, scale, rotate, add the position. For
// "ScaleAboutTheAnchor" the anchor point is (50,25), so (0,0) becomes (-50,-25), scaled
// (-100,-75), and at (10,20) it ends at (-90,-55). For "RotationAboutTheAnchor" (100,25) becomes
// (50,0), a clockwise quarter turn makes it (0,-50), and the position brings it to (10,-30).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        TransformCase{"Identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, false, {1, 2}, {1, 2}},
        TransformCase{"AnchorSitsOnPosition",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      1,
                      1,
                      0,
                      false,
                      {50, 25},
                      {10, 20}},
        TransformCase{"CornerFromCentreAnchor",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      1,
                      1,
                      0,
                      false,
                      {0, 0},
                      {-40, -5}},
        TransformCase{"ScaleAboutTheAnchor",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      2,
                      3,
                      0,
                      false,
                      {0, 0},
                      {-90, -55}},
        TransformCase{
            "RotationIsClockwiseXAxis", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        TransformCase{
            "RotationIsClockwiseYAxis", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {0, 1}, {1, 0}},
        TransformCase{"RotationAboutTheAnchor",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      1,
                      1,
                      90,
                      false,
                      {100, 25},
                      {10, -30}},
        TransformCase{"Rotation45WithScale",
                      {0, 0},
                      {0, 0},
                      {1, 1},
                      2,
                      2,
                      45,
                      false,
                      {1, 0},
                      {1.41421356f, -1.41421356f}},
        TransformCase{"IgnoreAnchorPlacesByCorner",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      1,
                      1,
                      0,
                      true,
                      {0, 0},
                      {10, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeTransformChain, ParentsComposeAndConversionsRoundTrip) {
    HeadlessHarness harness;
    Node* root = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    Node* mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(30);
    mid->setContentSize({40, 20});
    // With a size of 40 by 20 this puts the anchor point at (10,15), off centre on both axes, so
    // mixing up the axes or leaving out the anchor shows in the results below.
    mid->setAnchorPoint({0.25f, 0.75f});
    Node* leaf = Node::create();
    leaf->setPosition(5, -7);
    leaf->setScale(0.5f, 1.5f);
    leaf->setRotation(-110);
    leaf->setContentSize({8, 8});
    leaf->setAnchorPoint({1, 0});
    root->addChild(mid);
    mid->addChild(leaf);

    Node* plain = Node::create();
    plain->setPosition(10, 0);
    root->addChild(plain);
    // The parent's scale applies to the child's position as well: 100 + 2 * 10 = 120, and y stays
    // at 100.
    EXPECT_EQ(plain->convertToWorldSpace({0, 0}), Vec2(120, 100));

    for (Vec2 p : {Vec2(0, 0), Vec2(3, -4), Vec2(250, 17), Vec2(-80, 400)}) {
        const Vec2 there = leaf->convertToWorldSpace(p);
        const Vec2 back = leaf->convertToNodeSpace(there);
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        // Here p is taken as a world point and goes the other way round, so both orders of the two
        // conversions must cancel out.
        const Vec2 worldBack = leaf->convertToWorldSpace(leaf->convertToNodeSpace(p));
        EXPECT_NEAR(worldBack.x, p.x, 1e-3);
        EXPECT_NEAR(worldBack.y, p.y, 1e-3);
    }
    // The anchor of a node is its origin in the AR variants.
    const Vec2 anchorWorld = mid->convertToWorldSpaceAR({0, 0});
    // A node's position is where its anchor lies in its parent's space, so the parent alone can
    // give the expected point: (10,0) under root is (120,100). The rotation of mid does not
    // matter, since it turns about that very point.
    const Vec2 expectedAnchor = root->convertToWorldSpace(mid->getPosition());
    EXPECT_NEAR(anchorWorld.x, expectedAnchor.x, 1e-3);
    EXPECT_NEAR(anchorWorld.y, expectedAnchor.y, 1e-3);
    const Vec2 ar = mid->convertToNodeSpaceAR(anchorWorld);
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);
    // Moving an ancestor moves the leaf with it.
    const Vec2 before = leaf->convertToWorldSpace({0, 0});
    // The conversions above have already run, so a transform kept from them would give the old
    // place here.
    root->setPosition(150, 100);
    const Vec2 after = leaf->convertToWorldSpace({0, 0});
    // The shift is 50 and not 100: root's scale acts on what lies inside it, not on its own
    // position.
    EXPECT_NEAR(after.x - before.x, 50, 1e-3);
    EXPECT_NEAR(after.y - before.y, 0, 1e-3);
}

struct BoxCase {
    const char* name;
    float scale, rotation;
    // The upright rectangle around the scaled and turned content, in the parent's coordinates.
    Rect box;
};

class NodeBoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(NodeBoundingBox, CoversTheContentInTheParentSpace) {
    const BoxCase& c = GetParam();
    HeadlessHarness harness;
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 20);
    node->setScale(c.scale);
    node->setRotation(c.rotation);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), c.box.minX(), 1e-3);
    EXPECT_NEAR(box.minY(), c.box.minY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
}

// The centre of the 100 by 50 content sits at (10,20). "Plain" therefore starts at (10 - 50, 20 -
// 25) = (-40,-5). A quarter turn swaps the sides to 50 by 100, so "Rotated90" starts at (10 - 25,
// 20 - 50) = (-15,-30).
INSTANTIATE_TEST_SUITE_P(Cases, NodeBoundingBox,
                         ::testing::Values(BoxCase{"Plain", 1, 0, {-40, -5, 100, 50}},
                                           BoxCase{"Scaled", 2, 0, {-90, -30, 200, 100}},
                                           BoxCase{"Rotated90", 1, 90, {-15, -30, 50, 100}},
                                           BoxCase{"Rotated180", 1, 180, {-40, -5, 100, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- appearance ----

TEST(NodeAppearance, OpacityCascadesDownTheTree) {
    HeadlessHarness harness;
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    root->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value is the node's own times its parent's displayed value, over 255: 128 *
    // 128 / 255 is 64.25, kept as 64. The own value, read just before, stays as it was set.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);
    grandChild->setOpacity(51);
    // 51 * 64 / 255 is 12.8, and the fraction is dropped, not rounded.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 12);

    // A node added to a faded parent picks up the fade at once.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);

    // The switch governs what a node hands down, not what it takes: child still shows root's fade
    // at 64, while the nodes below it go back to their own 51 and 255.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 51);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    root->setOpacity(255);
    // Only root changed, two levels up; late now shows child's 128 undimmed.
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST(NodeAppearance, ColourCascadesDownTheTree) {
    HeadlessHarness harness;
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
    // Each channel is multiplied on its own: 128 * 255 / 255, 255 * 128 / 255 and 255 * 0 / 255.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
}

TEST(NodeAppearance, AChildMovedToAnotherParentTakesThatParentsOpacityAndColour) {
    HeadlessHarness harness;
    Node* faded = Node::create();
    faded->setOpacity(100);
    faded->setColor({0, 0, 0});
    Node* clear = Node::create();
    // The new parent hands down nothing, so the child's displayed values have to be reset on the
    // move even though there is no fade or colour to apply.
    clear->setCascadeOpacityEnabled(false);
    clear->setCascadeColorEnabled(false);
    Node* child = Node::create();
    faded->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);
    // Leaving the parent drops the parent's reference. This one keeps the child alive until clear
    // holds it, after which it is given back.
    child->retain();
    child->removeFromParent();
    clear->addChild(child);
    child->release();
    EXPECT_EQ(child->getDisplayedOpacity(), 255) << "the old parent's fade must not stick";
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
}

TEST(NodeAppearance, EveryDepthOfAMovedOrRefadedSubtreeShowsItsNewOpacityAndColour) {
    HeadlessHarness harness;
    // faded → top → middle → leaf; a second, clear parent to move top to.
    Node* faded = Node::create();
    Node* clear = Node::create();
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    faded->addChild(top);
    top->addChild(middle);
    middle->addChild(leaf);
    middle->setOpacity(128);
    middle->setColor({128, 255, 255});
    faded->setOpacity(0);
    faded->setColor({255, 0, 255});
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
    // leaf itself is white, so it shows middle's (128,255,255) with the green taken out by faded.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 0, 255));
    // Under a parent at 0 a middle node's own change shows nowhere below it...
    middle->setOpacity(200);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
    // ...until the parent shows again, at every depth.
    faded->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);

    // Under this fade middle would show 200 * 51 / 255 = 40, so the 200 expected after the move
    // proves that nothing of the old parent is left.
    faded->setOpacity(51);
    top->retain();
    top->removeFromParent();
    clear->addChild(top);
    top->release();
    EXPECT_EQ(middle->getDisplayedOpacity(), 200);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 255, 255));
}

TEST(NodeAppearance, VisibilityOfTheTree) {
    HeadlessHarness harness;
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    EXPECT_TRUE(child->isVisibleInTree());
    root->setVisible(false);
    // isVisible gives the node's own flag, which a hidden parent leaves alone; isVisibleInTree
    // takes the ancestors into account.
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

// Draws are visited in order: children below zero, the node, the rest; an
// invisible node hides its whole subtree.
class DrawLogNode : public Node {
public:
    static DrawLogNode* create(std::string name, std::vector<std::string>* log) {
        auto* node = new DrawLogNode(std::move(name), log);
        node->autorelease();
        return node;
    }
    // Paints nothing. It notes that the visit reached this node, and the transform it was given,
    // for the test to read after the frame.
    void draw(Renderer&, const AffineTransform& nodeToWorld) override {
        log_->push_back(getName());
        lastWorld_ = nodeToWorld;
    }
    AffineTransform lastWorld_;

private:
    DrawLogNode(std::string name, std::vector<std::string>* log) : log_(log) {
        setName(std::move(name));
    }
    // Borrowed from the test, which must keep it alive for as long as this node may be drawn.
    std::vector<std::string>* log_;
};

TEST(NodeVisit, DrawsBackChildrenThenTheNodeThenFrontChildren) {
    HeadlessHarness harness;
    std::vector<std::string> drawn;
    Scene* scene = test_support::runEmptyScene();
    auto* root = DrawLogNode::create("root", &drawn);
    scene->addChild(root);
    // front is added before back, so the expected order can come only from z.
    root->addChild(DrawLogNode::create("front", &drawn), 1);
    root->addChild(DrawLogNode::create("back", &drawn), -1);
    root->addChild(DrawLogNode::create("zero", &drawn), 0);
    auto* hidden = DrawLogNode::create("hidden", &drawn);
    hidden->addChild(DrawLogNode::create("underHidden", &drawn));
    hidden->setVisible(false);
    // With z 2 hidden would come between front and moved. Neither it nor its visible child may
    // appear in the log.
    root->addChild(hidden, 2);
    auto* moved = DrawLogNode::create("moved", &drawn);
    moved->setPosition(7, 9);
    root->addChild(moved, 3);
    root->setPosition(100, 0);
    harness.runFrames(1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "zero", "front", "moved"}));
    // moved lies at (7,9) within root at (100,0), so draw must receive the transform of the whole
    // chain and not just the node's own.
    EXPECT_EQ(moved->lastWorld_.apply({0, 0}), Vec2(107, 9));
}

// ---- life-cycle ----

TEST(NodeLifeCycle, AddingASubtreeToARunningParentEntersItParentFirst) {
    EventLog log;  // outlives the harness, whose reset still logs
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    // Brings the frame count to 2, the number after the @ in the entries expected below.
    harness.runFrames(2);
    auto* parent = TracedNode::create("p", &log);
    parent->addChild(TracedNode::create("c", &log));
    EXPECT_TRUE(log.empty()) << "nothing runs outside the scene";
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    // Two passes over the subtree, parent first in each: every node gets "enter" before the first
    // gets "entered". Both happen inside addChild, with no frame needed.
    EXPECT_EQ(log, (EventLog{"p:enter@2", "c:enter@2", "p:entered@2", "c:entered@2"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    auto* late = TracedNode::create("late", &log);
    parent->addChild(late);
    // Only the new node is told; its parent, already running, does not enter a second time.
    EXPECT_EQ(log, (EventLog{"late:enter@2", "late:entered@2"}));

    log.clear();
    parent->removeFromParent();
    // Leaving mirrors entering: the whole subtree hears that the exit starts before the first node
    // has exited.
    EXPECT_EQ(log, (EventLog{"p:exitStart@2", "c:exitStart@2", "late:exitStart@2", "p:exit@2",
                             "c:exit@2", "late:exit@2"}));
    log.clear();
    harness.runFrames(1);  // the pool let go of them: parent first, then its children
    EXPECT_EQ(log, (EventLog{"p:gone", "c:gone", "late:gone"}));
}

TEST(NodeLifeCycle, RemovalWithoutCleanUpKeepsActionsTimersAndListenersForTheReturn) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    // Between the removal and the return no parent holds the node while frames run, so the test
    // needs a reference of its own.
    node->retain();
    scene->addChild(node);
    int ticks = 0, touches = 0;
    // A tenth of a second is six frames, so the node moves 10 units a frame and is half-way after
    // three.
    node->runAction(MoveBy::create(0.1f, {60, 0}));
    // An interval of 0 fires once in every frame, which makes ticks a count of the frames in which
    // the timer was active.
    node->schedule([&](float) { ++ticks; }, 0.f, "each");
    auto* listener = TouchListener::create();
    // The comma expression counts the touch and then returns false, so the listener does not claim
    // it.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, false; };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener, node);
    harness.runFrames(3);
    harness.tap({1, 1});
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(touches, 1);

    node->removeFromParent(false);
    harness.runFrames(5);
    harness.tap({1, 1});
    // None of the five frames outside the scene moved the node, ran its timer or delivered the
    // tap.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(touches, 1);

    scene->addChild(node);
    harness.runFrames(3);
    harness.tap({1, 1});
    // The move picks up where it stopped and takes its remaining three frames, without being
    // started again.
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(touches, 2);
    node->release();
}

TEST(NodeLifeCycle, RemovalWithCleanUpStopsEverythingForGood) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    Node* child = Node::create();
    node->addChild(child);
    node->retain();
    scene->addChild(node);
    int ticks = 0, touches = 0;
    // All the work hangs on the child while the parent is what gets removed, so the clean-up has
    // to reach down the subtree.
    child->runAction(MoveBy::create(0.1f, {60, 0}));
    child->schedule([&](float) { ++ticks; }, 0.f, "each");
    auto* listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches, false; };
    listener->retain();  // to look at it after the dispatcher lets go
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener, child);
    harness.runFrames(3);
    // Without an argument, removal cleans up, in contrast to the false passed in the test before.
    node->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("each"));
    EXPECT_FALSE(listener->isRegistered());
    // The child comes back with its parent, but its action, timer and listener are gone: it stays
    // at 30, where three frames of 10 units had brought it.
    scene->addChild(node);
    harness.runFrames(3);
    harness.tap({1, 1});
    EXPECT_NEAR(child->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(touches, 0);
    listener->release();
    node->release();
}

// ---- pause ----

class Updating : public Node {
public:
    static Updating* create() {
        auto* node = new Updating();
        node->autorelease();
        return node;
    }
    // Runs only once scheduleUpdate has been called on the node, so a count of 0 can also mean
    // that it was never scheduled.
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST(NodePause, APausedNodeStopsItsOwnWorkButNotItsChildren) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Updating* parent = Updating::create();
    Updating* child = Updating::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentTimer = 0, childTimer = 0, parentTouches = 0, childTouches = 0;
    for (Updating* n : {parent, child}) {
        n->scheduleUpdate();
        n->runAction(MoveBy::create(1.f, {60, 0}));
        auto* listener = TouchListener::create();
        // The callback outlives this pass of the loop, so it captures by value a pointer to a
        // counter that lives as long as the test.
        int* touches = n == parent ? &parentTouches : &childTouches;
        listener->onTouchBegan = [touches](Touch*, Event*) { return ++*touches, false; };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener, n);
    }
    // Both nodes use the key "t": a key belongs to its node, so the two timers do not replace each
    // other.
    parent->schedule([&](float) { ++parentTimer; }, 0.f, "t");
    child->schedule([&](float) { ++childTimer; }, 0.f, "t");

    parent->pause();
    EXPECT_TRUE(parent->isPaused());
    // A paused node is not active although it is still part of the running scene.
    EXPECT_FALSE(parent->isActive());
    harness.runFrames(6);
    harness.tap({1, 1});
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(parentTimer, 0);
    EXPECT_EQ(parent->getPositionX(), 0.f);
    EXPECT_EQ(parentTouches, 0);
    EXPECT_EQ(child->updates, 6);
    EXPECT_EQ(childTimer, 6);
    // 60 units in one second is one unit a frame, so six frames give 6. The child gets its full
    // share while its parent stands still.
    EXPECT_NEAR(child->getPositionX(), 6, 1e-3);
    EXPECT_EQ(childTouches, 1);

    parent->resume();
    harness.runFrames(6);
    harness.tap({1, 1});
    // Exactly the six frames since resume: the updates and timer calls missed during the pause are
    // not made up for.
    EXPECT_EQ(parent->updates, 6);
    EXPECT_EQ(parentTimer, 6);
    EXPECT_NEAR(parent->getPositionX(), 6, 1e-3) << "no time accrued while paused";
    EXPECT_EQ(parentTouches, 1);
}

}  // namespace
}  // namespace engine
