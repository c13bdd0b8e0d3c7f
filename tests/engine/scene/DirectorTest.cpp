/*
 * Drives the Director frame by frame through a headless harness and checks the order of work
 * inside a frame, the timing of scene changes and the mapping from frame to design coordinates.
 * Traced scenes and nodes append their life-cycle events to an EventLog, and the number after "@"
 * is the frame count at that moment, so one comparison checks both order and timing. The
 * SceneChange fixture has already run three frames when a test body starts, which makes frame 4
 * the first one a test runs. The log is written to even while the harness resets the director, so
 * it must be declared before the harness.
 */
#include "engine/scene/Director.h"

#include "engine/EngineTestSupport.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using test_support::at;
using test_support::EventLog;
using test_support::frameNow;
using test_support::TracedNode;
using test_support::TracedScene;

Director& director() {
    return Director::getInstance();
}

// Marks the moment of drawing in the log, so that drawing can be placed among the other steps of a
// frame. The log is borrowed and must outlive the renderer.
class OrderRenderer : public NullRenderer {
public:
    explicit OrderRenderer(EventLog* log) : log_(log) {}
    void beginFrame(Size design, Size frame) override {
        NullRenderer::beginFrame(design, frame);
        log_->push_back("draw");
    }

private:
    EventLog* log_;
};

// Logs its per-frame update, which runs once scheduleUpdate() has been called. The constructor is
// private so that nodes come from create(), already autoreleased; a parent has to take them before
// the pool drains.
class LoggingUpdate : public Node {
public:
    static LoggingUpdate* create(EventLog* log) {
        auto* node = new LoggingUpdate(log);
        node->autorelease();
        return node;
    }
    void update(float) override { log_->push_back("update"); }

private:
    explicit LoggingUpdate(EventLog* log) : log_(log) {}
    EventLog* log_;
};

TEST(DirectorTick, OneFrameRunsItsStepsInTheDocumentedOrder) {
    EventLog log;  // outlives the harness, whose reset still logs
    HeadlessHarness harness;
    director().setRenderer(std::make_unique<OrderRenderer>(&log));
    Scene* scene = test_support::runEmptyScene();
    LoggingUpdate* node = LoggingUpdate::create(&log);
    scene->addChild(node);
    // One frame beforehand gets start-up out of the way; clearing the log then leaves just the
    // events of the frame under test.
    harness.runFrames(1);
    log.clear();

    // Set up one of each, in the reverse of the order they must run in.
    TracedNode::create("loose", &log);  // only the pool holds it
    // The old scene's node still gets its action, update and timer in this frame, because the swap
    // comes after them.
    director().replaceScene(TracedScene::create("next", &log));
    director().getScheduler().performInGameThread([&] { log.push_back("work"); });
    // An interval of 0 makes the timer fire on each frame.
    node->schedule([&](float) { log.push_back("timer"); }, 0.f, "t");
    node->scheduleUpdate();
    node->runAction(CallFunc::create([&] { log.push_back("action"); }));
    harness.runFrames(1);
    // The new scene enters before drawing, so it is the one drawn. The loose node goes last, when
    // the pool is drained at the end of the frame.
    EXPECT_EQ(log, (EventLog{"action", "update", "timer", "work", "next:enter@2", "next:entered@2",
                             "draw", "loose:gone"}));
}

// The move covers 60 units in 0.1 s, which is six frames of 1/60 s. Three frames bring it to 30,
// the stopped ones add nothing, and three more finish it at 60.
TEST(DirectorTick, StopAnimationMakesTickANoOp) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(0.1f, {60, 0}));
    int timer = 0;
    node->schedule([&](float) { ++timer; }, 0.f, "t");
    harness.runFrames(3);

    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    EXPECT_FALSE(director().tick(1.f / 60));
    harness.runFrames(10);
    EXPECT_EQ(director().getTotalFrames(), 3u);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_EQ(timer, 3);
    // The condition is never true, so the call can end only by giving up.
    EXPECT_FALSE(harness.runUntil([] { return false; }, 1.f)) << "no progress while stopped";

    director().startAnimation();
    // This direct tick counts as a frame too: 3 before the stop, 1 here and 2 from the harness
    // make 6.
    EXPECT_TRUE(director().tick(1.f / 60));
    harness.runFrames(2);
    EXPECT_EQ(director().getTotalFrames(), 6u);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(timer, 6);
}

// A negative step must neither run actions backwards nor reduce the game time.
TEST(DirectorTick, NegativeFrameTimesCountAsZero) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(0.1f, {60, 0}));
    harness.runFrames(1, -5.f);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(harness.gameSeconds(), 0.0);
}

// ---- scene changes ----

class SceneChange : public ::testing::Test {
protected:
    // The scene enters at frame 0, and three frames then run, so the frame counter stands at 3
    // when the test body begins.
    void SetUp() override {
        first_ = TracedScene::create("A", &log_);
        first_->addChild(TracedNode::create("a1", &log_));
        director().runWithScene(first_);
        harness_.runFrames(3);
    }

    EventLog log_;  // outlives the harness, whose reset still logs
    HeadlessHarness harness_;
    // Not retained here: the director keeps the scene alive, and the pointer dangles once the
    // scene has been replaced or reset.
    Scene* first_ = nullptr;
};

TEST_F(SceneChange, TheFirstSceneEntersAtOnce) {
    // Parents come before their children, and the whole tree gets "enter" before any of it gets
    // "entered".
    EXPECT_EQ(log_, (EventLog{"A:enter@0", "a1:enter@0", "A:entered@0", "a1:entered@0"}));
    EXPECT_EQ(director().getRunningScene(), first_);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(SceneChange, AFadeRunsItsCallBacksOnExactFrames) {
    log_.clear();
    Scene* second = TracedScene::create("B", &log_);
    second->addChild(TracedNode::create("b1", &log_));
    director().replaceScene(second, 0.5f, {10, 20, 30});
    EXPECT_TRUE(director().isInTransition());
    // The old scene stays the running one until the swap in the middle of the fade.
    EXPECT_EQ(director().getRunningScene(), first_);

    std::vector<int> alpha;
    // Element i of alpha belongs to frame i + 4. The loop runs two frames past the end at 34 to
    // catch callbacks that come late or twice.
    for (int frame = 4; frame <= 36; ++frame) {
        harness_.runFrames(1);
        alpha.push_back(director().getFadeOverlay().a);
        if (frame < 34) {
            EXPECT_TRUE(director().isInTransition()) << frame;
        }
    }
    // 0.25 s to the middle is 15 frames after the fade's first frame; 0.5 s is 30.
    EXPECT_EQ(log_,
              (EventLog{"A:exitStart@4", "a1:exitStart@4", "A:exit@19", "a1:exit@19", "A:gone",
                        "a1:gone", "B:enter@19", "b1:enter@19", "B:entered@34", "b1:entered@34"}));
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), second);
    // The overlay rises to opaque at the swap and falls back to clear.
    EXPECT_EQ(alpha.front(), 0);
    // Frame 19, the swap, is drawn fully opaque, which hides the change of scene.
    EXPECT_EQ(alpha[19 - 4], 255);
    for (int i = 1; i <= 19 - 4; ++i)
        EXPECT_GE(alpha[i], alpha[i - 1]) << "rising, frame " << i + 4;
    // Stops short of frame 34, whose value must be exactly 0 and is checked on its own below.
    for (int i = 19 - 4 + 1; i < 34 - 4; ++i)
        EXPECT_LE(alpha[i], alpha[i - 1]) << "falling, frame " << i + 4;
    EXPECT_EQ(alpha[34 - 4], 0);
}

TEST_F(SceneChange, TheFadeColourIsTheOneAsked) {
    director().replaceScene(Scene::create(), 0.5f, {10, 20, 30});
    // Sixteen frames are 4 to 19, so the last one is the swap, where the overlay is opaque.
    harness_.runFrames(16);
    const Color4B overlay = director().getFadeOverlay();
    EXPECT_EQ(overlay.r, 10);
    EXPECT_EQ(overlay.g, 20);
    EXPECT_EQ(overlay.b, 30);
    EXPECT_EQ(overlay.a, 255);
}

// Input is cut off from the fade's first scene step until its last one, not from the call to
// replaceScene().
TEST_F(SceneChange, TouchesAndKeysAreDroppedDuringTheFade) {
    Scene* second = Scene::create();
    int touches = 0, keys = 0;
    auto* touch = TouchListener::create();
    // The comma expression counts the touch and then returns true to claim it.
    touch->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    director().getEventDispatcher().addListenerWithFixedPriority(touch, -1);
    auto* key = KeyListener::create();
    key->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    director().getEventDispatcher().addListenerWithFixedPriority(key, 1);

    director().replaceScene(second, 0.5f);
    harness_.tap({10, 10});  // before the scene step: still on
    EXPECT_EQ(touches, 1);
    // Covers frames 4 to 33, on both sides of the swap, so the new scene gets no input either
    // before it has fully entered.
    for (int frame = 4; frame < 34; ++frame) {
        harness_.runFrames(1);
        harness_.tap({10, 10});
        harness_.keyReleased(KeyCode::Back);
    }
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 0);
    harness_.runFrames(1);  // frame 34: the fade ends
    harness_.tap({10, 10});
    harness_.keyReleased(KeyCode::Back);
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(keys, 1);
}

// A node added after the swap enters at once, since its parent has entered, but its "entered" call
// waits for the end of the fade along with the scene's.
TEST_F(SceneChange, ANodeAddedToTheNewSceneMidFadeFinishesEnteringWithIt) {
    Scene* second = Scene::create();
    director().replaceScene(second, 0.5f);
    harness_.runFrames(20);  // past the swap (frame 19)
    log_.clear();
    second->addChild(TracedNode::create("late", &log_));
    EXPECT_EQ(log_, (EventLog{"late:enter@23"}));
    // Runs on to frame 38, well past the end at 34, so a second "entered" call would show up in
    // the log.
    harness_.runFrames(15);
    EXPECT_EQ(log_, (EventLog{"late:enter@23", "late:entered@34"}));
}

TEST_F(SceneChange, AReplaceWithoutFadeHappensInTheNextSceneStep) {
    log_.clear();
    Scene* second = TracedScene::create("B", &log_);
    director().replaceScene(second);
    EXPECT_TRUE(director().isInTransition());
    // The request alone calls nothing on either scene; the whole change happens inside frame 4.
    EXPECT_TRUE(log_.empty());
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"A:exitStart@4", "a1:exitStart@4", "A:exit@4", "a1:exit@4", "A:gone",
                              "a1:gone", "B:enter@4", "B:entered@4"}));
    EXPECT_EQ(director().getRunningScene(), second);
    EXPECT_FALSE(director().isInTransition());
}

// A fade of 1 s would swap 30 frames after its first, at frame 34. The second request comes at
// frame 8, so A has to leave and B enter fully within that call, before C is queued for frame 9.
TEST_F(SceneChange, ASecondReplaceDuringAFadeFinishesTheFirstAtOnce) {
    log_.clear();
    director().replaceScene(TracedScene::create("B", &log_), 1.f);
    harness_.runFrames(5);
    director().replaceScene(TracedScene::create("C", &log_));
    EXPECT_EQ(log_, (EventLog{"A:exitStart@4", "a1:exitStart@4", "A:exit@8", "a1:exit@8", "A:gone",
                              "a1:gone", "B:enter@8", "B:entered@8"}));
    // Cutting the fade short must also turn input back on, since its normal last step never runs.
    EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    log_.clear();
    harness_.runFrames(1);
    EXPECT_EQ(log_, (EventLog{"B:exitStart@9", "B:exit@9", "B:gone", "C:enter@9", "C:entered@9"}));
    // No remainder of the interrupted fade may cover C.
    EXPECT_EQ(director().getFadeOverlay().a, 0);
}

TEST_F(SceneChange, RunWithSceneWhileRunningReplaces) {
    log_.clear();
    director().runWithScene(TracedScene::create("B", &log_));
    harness_.runFrames(1);
    // The change waits for the next scene step, as replaceScene() does, instead of happening at
    // once as for the first scene.
    EXPECT_EQ(log_.back(), "B:entered@4");
}

// Leaves work, an action, a timer, a fade and a time scale pending at the same time, so that
// reset() has to clear them all. No frame runs in between, so the exit events carry frame 3.
TEST_F(SceneChange, ResetEndsEverythingAndFreesIt) {
    director().getScheduler().performInGameThread([] { FAIL() << "queued work must be dropped"; });
    Node* node = first_->getChildren().front();
    node->runAction(MoveBy::create(5, {1, 1}));
    node->schedule([](float) { FAIL() << "timers must be dropped"; }, 0.f, "t");
    director().replaceScene(Scene::create(), 1.f);
    director().getScheduler().setTimeScale(3.f);
    log_.clear();
    director().reset();
    EXPECT_EQ(log_, (EventLog{"A:exitStart@3", "a1:exitStart@3", "A:exit@3", "a1:exit@3", "A:gone",
                              "a1:gone"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director().getScheduler().getTimeScale(), 1.f);
    EXPECT_EQ(director().getTotalFrames(), 0u);
    // Gives queued work or a timer that survived the reset a chance to run and fail the test.
    harness_.runFrames(2);
}

// ---- screen ----

struct FrameCase {
    // Becomes the last part of the test's name, so it must be unique in the list and contain only
    // characters that GoogleTest accepts there.
    const char* name;
    Size frame;
};

class FrameToDesign : public ::testing::TestWithParam<FrameCase> {};

// Each axis is stretched separately and y is measured from the bottom. On the 1280 × 720 frame the
// probe (0.25, 0.75) is pixel (320, 540): x is 320 * 480 / 1280 = 120 and y is 800 - 540 * 800 /
// 720 = 200.
TEST_P(FrameToDesign, ExactFitMapsEachAxisOnItsOwnAndFlipsY) {
    HeadlessHarness harness;
    const Size f = GetParam().frame;
    director().setFrameSize(f.width, f.height);
    EXPECT_EQ(director().getFrameSize(), f);
    // The visible size does not depend on the frame's shape, because nothing is cropped or
    // letterboxed.
    EXPECT_EQ(director().getVisibleSize(), Size(480, 800));
    struct Probe {
        float fx, fy;  // fractions of the frame, from the top-left
        Vec2 design;
    };
    for (const Probe& p :
         {Probe{0, 0, {0, 800}}, Probe{1, 1, {480, 0}}, Probe{0.5f, 0.5f, {240, 400}},
          Probe{0.25f, 0.75f, {120, 200}}, Probe{1, 0, {480, 800}}}) {
        const Vec2 d = director().frameToDesign({p.fx * f.width, p.fy * f.height});
        EXPECT_NEAR(d.x, p.design.x, 1e-3) << p.fx << "," << p.fy;
        EXPECT_NEAR(d.y, p.design.y, 1e-3) << p.fx << "," << p.fy;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameToDesign,
    ::testing::Values(FrameCase{"Design", {480, 800}}, FrameCase{"Double", {960, 1600}},
                      FrameCase{"Phone1080", {1080, 1920}}, FrameCase{"Phone720", {720, 1280}},
                      FrameCase{"Small", {240, 320}}, FrameCase{"Landscape", {1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

// A size with one bad side is refused as a whole: (100, -1) must not leave a width of 100 behind.
TEST(DirectorScreen, NonPositiveSizesAreIgnored) {
    HeadlessHarness harness;
    director().setFrameSize(0, 100);
    director().setFrameSize(100, -1);
    director().setDesignResolutionSize(0, 0);
    EXPECT_EQ(director().getFrameSize(), Size(480, 800));
    EXPECT_EQ(director().getDesignSize(), Size(480, 800));
}

}  // namespace
}  // namespace engine
