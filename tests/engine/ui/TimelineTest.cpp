/*
 * Checks that a timeline shows the right property values at each chosen frame, plays and loops its
 * ranges, calls back at their ends and finds the nodes its tracks name. The fixture loads a
 * layout, puts its root in a scene and runs the layout's timeline on that root; from then on each
 * harness frame moves a playing timeline on by one frame at normal speed. The checks read the
 * nodes themselves, so they see what the timeline wrote to the tree. The fixture's timeline spans
 * frames 0 to 60, with "idle" on 0..30 and "open" on 31..60. The tests at the end build small
 * timelines in code to pin down node look-up and opacity rounding.
 */
#include "engine/ui/Timeline.h"

#include "engine/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;

// Loads the layout and starts its timeline before each test. SetUp and the two helpers are public
// because the lambdas in the frame table are not members and reach the nodes through a
// TimelineTest reference.
class TimelineTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(assets_.ok());
        scene_ = test_support::runEmptyScene();
        Layout layout = LayoutReader::loadWithTimeline("dialog/Fixture.csb");
        // A plain pointer: the layout's own reference ends with SetUp, so the root has to be in
        // the scene by then to stay alive. The timeline is different, as timeline_ holds a
        // reference of its own.
        root_ = layout.root.get();
        timeline_ = layout.timeline;
        scene_->addChild(root_);
        root_->runAction(timeline_.get());
    }

    Node* node(const char* path) { return findNodeByPath(root_, path); }
    Vec2 framePosition() { return node("spr_frame")->getPosition(); }

protected:
    // Members are destroyed in reverse order, so the timeline reference and the assets go before
    // the harness. Keep the harness first.
    HeadlessHarness harness_;
    ui_test::UiAssets assets_;
    Scene* scene_ = nullptr;
    Node* root_ = nullptr;
    RefPtr<Timeline> timeline_;  // held: a test takes it off the root
};

// The easing curves, written out here rather than taken from Easing.
double sineInOut(double t) {
    // Runs from 0 to 1, slow at both ends. At t = 1/3, cos(60°) is 0.5, so the result is 0.25 and
    // the x at frame 10 is 80 + 60 * 0.25 = 95; at t = 0.5 it is exactly half-way.
    return -0.5 * (std::cos(kPiD * t) - 1);
}
// Goes past 1 before settling on it. u runs from -1 to 0, which gives 0 at t = 0 and 1 at t = 1;
// at t = 21/29 it gives about 1.073.
double backOut(double t) {
    const double s = 1.70158, u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
// Swings around 1 with a fading sine; period is the length of one swing as a share of the whole
// time. At t = 0 the sine is -1 and the result 0. For t = 9/29 and period 0.3 it gives about
// 0.886.
double elasticOut(double t, double period) {
    return std::pow(2.0, -10 * t) * std::sin((t - period / 4) * 2 * kPiD / period) + 1;
}

// The value of a track at a chosen frame: shown by gotoFrameAndPause.
struct FrameCase {
    const char* what;
    int frame;
    // Takes the fixture rather than an expected value, so that one table can hold checks on
    // different nodes and properties.
    std::function<void(TimelineTest&)> check;
};

// Found by googletest through the namespace of FrameCase, so it has to stay in that namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.what << " (frame " << c.frame << ")";
}

class TimelineFrameTest : public TimelineTest, public ::testing::WithParamInterface<FrameCase> {};

// Positions and scales on a key are compared exactly, because easing must not disturb them there;
// eased values between keys get a tolerance. The spr_frame position goes from x 80 at frame 0 to
// 140 at frame 30 and back to 80 at frame 60.
const FrameCase kFrameCases[] = {
    {"position at its first key", 0,
     [](TimelineTest& t) { EXPECT_EQ(t.framePosition(), Vec2(80, 700)); }},
    {"position a third of the way, sine in-out", 10,
     [](TimelineTest& t) {
         EXPECT_NEAR(t.framePosition().x, 80 + 60 * sineInOut(1.0 / 3), 1e-3);
         EXPECT_EQ(t.framePosition().y, 700);
     }},
    {"position half-way, sine in-out", 15,
     [](TimelineTest& t) { EXPECT_NEAR(t.framePosition().x, 110, 1e-3); }},
    {"position exactly on the middle key", 30,
     [](TimelineTest& t) { EXPECT_EQ(t.framePosition(), Vec2(140, 700)); }},
    {"position half-way back, linear from the middle key", 45,
     [](TimelineTest& t) { EXPECT_EQ(t.framePosition(), Vec2(110, 700)); }},
    {"position exactly on the last key", 60,
     [](TimelineTest& t) { EXPECT_EQ(t.framePosition(), Vec2(80, 700)); }},
    {"scale before its first key holds the first key", 20,
     [](TimelineTest& t) {
         // The first scale key is at frame 31, so frame 20 has no key before it to start from and
         // shows that first key's value.
         EXPECT_EQ(t.node("spr_frame")->getScaleX(), 1.f);
         EXPECT_EQ(t.node("spr_frame")->getScaleY(), 1.f);
     }},
    {"scale eased out at rate 2, per axis", 40,
     [](TimelineTest& t) {
         // The scale runs over frames 31 to 60, so frame 40 is 9/29 of the way. Easing out at rate
         // 2 takes the square root, about 0.557, giving about 1.557 across (1 towards 2) and 0.721
         // up (1 towards 0.5).
         const double e = std::sqrt(9.0 / 29);
         EXPECT_NEAR(t.node("spr_frame")->getScaleX(), 1 + e, 1e-5);
         EXPECT_NEAR(t.node("spr_frame")->getScaleY(), 1 - 0.5 * e, 1e-5);
     }},
    {"scale exactly on the end key", 60,
     [](TimelineTest& t) {
         EXPECT_EQ(t.node("spr_frame")->getScaleX(), 2.f);
         EXPECT_EQ(t.node("spr_frame")->getScaleY(), 0.5f);
     }},
    {"opacity half-way, linear", 15,
     [](TimelineTest& t) { EXPECT_EQ(t.node("img_icon")->getOpacity(), 155); }},
    {"opacity a third of the way, rounded", 10,
     [](TimelineTest& t) { EXPECT_EQ(t.node("img_icon")->getOpacity(), 188); }},
    {"opacity after its last key", 45,
     [](TimelineTest& t) { EXPECT_EQ(t.node("img_icon")->getOpacity(), 55); }},
    {"rotation back-out, overshooting", 52,
     [](TimelineTest& t) {
         // Frame 52 is 21 frames into the 29 from 31 to 60. The result is about 96.5 degrees, and
         // the check that it exceeds 90 makes sure this frame really lies in the overshoot.
         const double expected = 90 * backOut(21.0 / 29);
         EXPECT_GT(expected, 90);
         EXPECT_NEAR(t.node("img_icon")->getRotation(), expected, 1e-3);
     }},
    {"rotation exactly on the end key", 60,
     [](TimelineTest& t) { EXPECT_EQ(t.node("img_icon")->getRotation(), 90.f); }},
    {"visible holds until the next key", 14,
     [](TimelineTest& t) { EXPECT_TRUE(t.node("spr_file")->isVisible()); }},
    {"visible switches on its key", 15,
     [](TimelineTest& t) { EXPECT_FALSE(t.node("spr_file")->isVisible()); }},
    {"visible just before the key that shows it", 29,
     [](TimelineTest& t) { EXPECT_FALSE(t.node("spr_file")->isVisible()); }},
    {"visible back on", 30, [](TimelineTest& t) { EXPECT_TRUE(t.node("spr_file")->isVisible()); }},
    {"colour half-way, rounded", 15,
     [](TimelineTest& t) { EXPECT_EQ(t.node("lbl_title")->getColor(), Color3B(255, 128, 128)); }},
    {"colour on the end key", 30,
     [](TimelineTest& t) { EXPECT_EQ(t.node("lbl_title")->getColor(), Color3B(255, 0, 0)); }},
    {"sprite frame before its switch", 44,
     [](TimelineTest& t) {
         EXPECT_EQ(dynamic_cast<Sprite*>(t.node("spr_anim"))->getPictureName(),
                   "images/ui/red.png");
     }},
    {"sprite frame on its switch", 45,
     [](TimelineTest& t) {
         auto* s = dynamic_cast<Sprite*>(t.node("spr_anim"));
         EXPECT_EQ(s->getPictureName(), "images/ui/box.png");
         EXPECT_EQ(s->getContentSize(), Size(40, 40));
     }},
    {"a nested path, elastic out", 40,
     [](TimelineTest& t) {
         // Frame 40 is again 9/29 of the way, here from 0.8 to 1.2: 0.8 + 0.4 * 0.886 is about
         // 1.155. The path has two parts, so the node is found below a child of the root.
         EXPECT_NEAR(t.node("nodeBtnPlay/btn_play")->getScaleX(),
                     0.8 + 0.4 * elasticOut(9.0 / 29, 0.3), 1e-4);
     }},
};

TEST_P(TimelineFrameTest, ShowsTheValueOfTheFrame) {
    // Somewhere else first, so the frame under test must set everything itself.
    timeline_->gotoFrameAndPause(GetParam().frame < 30 ? 50 : 5);
    // The jump goes across frame 30: frames below it are reached from 50, the others from 5. At
    // frame 29, for example, spr_file was visible at 50 and has to be hidden again.
    timeline_->gotoFrameAndPause(GetParam().frame);
    EXPECT_EQ(timeline_->getCurrentFrame(), GetParam().frame);
    EXPECT_FALSE(timeline_->isPlaying());
    GetParam().check(*this);
}

// The descriptions contain spaces, which googletest does not allow in test names, so the index is
// used. It is the row in the table, not the frame: "Frame1" is the case at frame 10.
INSTANTIATE_TEST_SUITE_P(Fixture, TimelineFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return "Frame" + std::to_string(info.index); });

TEST_F(TimelineTest, PlayingShowsTheSameValuesAsGoingToEachFrame) {
    // A second copy of the layout, set frame by frame, is the reference.
    Layout reference = LayoutReader::loadWithTimeline("dialog/Fixture.csb");
    scene_->addChild(reference.root.get());
    reference.root->runAction(reference.timeline.get());
    // The reference stays paused and moves only when told to, so a harness frame advances just the
    // timeline under test.
    timeline_->gotoFrameAndPlay(0, false);
    for (int f = 1; f <= 60; ++f) {
        harness_.runFrames(1);
        ASSERT_EQ(timeline_->getCurrentFrame(), f);
        reference.timeline->gotoFrameAndPause(f);
        for (const char* path : {"spr_frame", "img_icon", "spr_file", "lbl_title"}) {
            Node* a = node(path);
            Node* b = findNodeByPath(reference.root.get(), path);
            // Compared exactly, with no tolerance: playing and jumping have to reach the same
            // number for a frame. ASSERT stops at the first frame that differs instead of
            // reporting the rest too.
            ASSERT_EQ(a->getPosition(), b->getPosition()) << path << " at frame " << f;
            ASSERT_EQ(a->getScaleX(), b->getScaleX()) << path << " at frame " << f;
            ASSERT_EQ(a->getRotation(), b->getRotation()) << path << " at frame " << f;
            ASSERT_EQ(a->getOpacity(), b->getOpacity()) << path << " at frame " << f;
            ASSERT_EQ(a->isVisible(), b->isVisible()) << path << " at frame " << f;
            ASSERT_EQ(a->getColor(), b->getColor()) << path << " at frame " << f;
        }
    }
}

// Playing "idle" starts at frame 0 and needs 30 harness frames to arrive at 30, so nothing may be
// called after 29. The animation's own callback comes before the last-frame one, which already
// reads 30 as the current frame.
TEST_F(TimelineTest, OneShotPlayEndsOnItsLastFrameWithTheCallbacks) {
    std::vector<std::string> calls;
    timeline_->setAnimationEndCallback("idle", [&] { calls.push_back("idle"); });
    timeline_->setAnimationEndCallback("open", [&] { calls.push_back("open"); });
    timeline_->setLastFrameCallback(
        [&] { calls.push_back("last@" + std::to_string(timeline_->getCurrentFrame())); });
    ASSERT_TRUE(timeline_->play("idle", false));
    EXPECT_EQ(timeline_->getCurrentFrame(), 0);
    harness_.runFrames(29);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(timeline_->getCurrentFrame(), 29);
    harness_.runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"idle", "last@30"}));
    EXPECT_FALSE(timeline_->isPlaying());
    EXPECT_EQ(framePosition(), Vec2(140, 700));
    // Further frames must neither move a finished timeline nor call back a second time.
    harness_.runFrames(20);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);
    // The timeline stays on the root, ready to play again.
    EXPECT_EQ(root_->getNumberOfRunningActions(), 1u);

    // A play by frames over another range is not that animation.
    calls.clear();
    // With no end given, play goes on to the timeline's last frame, 50 + 10 = 60. "open" ends on
    // that frame too, yet its callback stays silent because it was not played by name.
    timeline_->gotoFrameAndPlay(50, false);
    harness_.runFrames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"last@60"}));
}

TEST_F(TimelineTest, LoopingPlayCallsBackEveryRound) {
    int ends = 0;
    timeline_->setAnimationEndCallback("open", [&] { ++ends; });
    ASSERT_TRUE(timeline_->play("open", true));
    // "open" starts at 31, so 29 frames bring it to 60. The end frame is shown and reported before
    // the loop turns round.
    harness_.runFrames(29);
    EXPECT_EQ(timeline_->getCurrentFrame(), 60);
    EXPECT_EQ(ends, 1);
    // The end and the start are one moment of the loop: on with start + 1.
    harness_.runFrames(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 32);
    EXPECT_TRUE(timeline_->isPlaying());
    // One frame went on the step to 32, and 28 more reach 60, so a round is 29 frames long, the
    // same as the first pass.
    harness_.runFrames(28);
    EXPECT_EQ(timeline_->getCurrentFrame(), 60);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(node("spr_frame")->getScaleX(), 2.f);
}

TEST_F(TimelineTest, CallbackCanStartTheNextAnimation) {
    // As the booster bag does: "Big" once, then "idle" in a loop.
    timeline_->setAnimationEndCallback("open", [&] { timeline_->play("idle", true); });
    timeline_->play("open", false);
    harness_.runFrames(29);
    // The callback runs inside the update that ends "open". What it starts has to survive the rest
    // of that update: "idle" is playing and still on its first frame, not stopped or moved on.
    EXPECT_EQ(timeline_->getPlayingAnimation(), "idle");
    EXPECT_EQ(timeline_->getCurrentFrame(), 0);
    EXPECT_EQ(framePosition(), Vec2(80, 700));
    harness_.runFrames(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 1);
    EXPECT_TRUE(timeline_->isLooping());
}

TEST_F(TimelineTest, SpeedAndFrameRangesAndBadArguments) {
    timeline_->setTimeSpeed(2);
    timeline_->play("idle", false);
    // At double speed 15 harness frames cover 30 timeline frames, exactly the length of "idle".
    harness_.runFrames(15);
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);
    EXPECT_FALSE(timeline_->isPlaying());

    // Back to normal speed, so that the frame counts below match harness frames one to one.
    timeline_->setTimeSpeed(1);
    LogCapture log;
    EXPECT_FALSE(timeline_->play("closed", true));
    EXPECT_EQ(log.count("no animation named 'closed'"), 1u);
    EXPECT_EQ(timeline_->getCurrentFrame(), 30);  // nothing changed
    // Frames outside the timeline are brought inside, with a line.
    timeline_->gotoFrameAndPlay(55, 99, false);
    EXPECT_EQ(log.count("outside 0..60"), 1u);
    // The end of 99 was brought down to 60, so playing from 55 is over after 5 frames.
    harness_.runFrames(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 60);
    EXPECT_FALSE(timeline_->isPlaying());
}

TEST_F(TimelineTest, RunsAsAnActionOfTheRoot) {
    timeline_->play("idle", true);
    harness_.runFrames(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 5);
    // Pausing the root holds the timeline.
    root_->pause();
    harness_.runFrames(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 5);
    root_->resume();
    // Time spent paused is not made up: the next frame shown is 6, not 11.
    harness_.runFrames(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 6);
    // So does the timeline's own pause.
    timeline_->pause();
    harness_.runFrames(3);
    EXPECT_EQ(timeline_->getCurrentFrame(), 6);
    timeline_->resume();
    harness_.runFrames(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 7);
    // Stopping the root's actions removes it; nothing moves after that.
    root_->stopAllActions();
    EXPECT_EQ(root_->getNumberOfRunningActions(), 0u);
    // The timeline can still be asked after its removal because the fixture holds a reference to
    // it.
    EXPECT_EQ(timeline_->getTarget(), nullptr);
    const Vec2 before = framePosition();
    harness_.runFrames(10);
    EXPECT_EQ(framePosition(), before);
}

TEST_F(TimelineTest, FrameChosenBeforeRunningIsShownOnRun) {
    // Takes the fixture's own timeline off first, so that only the new one can move these nodes.
    root_->stopAllActions();
    Timeline* t = LayoutReader::loadTimeline("dialog/Fixture.csb");
    t->gotoFrameAndPause(30);
    EXPECT_EQ(framePosition(), Vec2(80, 700));  // no target yet
    // With no target, the chosen frame is only remembered. Running the action finds the nodes and
    // shows frame 30 at once, without a harness frame in between.
    root_->runAction(t);
    EXPECT_EQ(framePosition(), Vec2(140, 700));
}

TEST_F(TimelineTest, ValuesOutsideATracksKeysAreLeftToTheGame) {
    timeline_->play("open", true);
    // The visibility track ended at frame 30; the game may hide the node.
    EXPECT_TRUE(node("spr_file")->isVisible());
    node("spr_file")->setVisible(false);
    node("img_icon")->setOpacity(10);
    // The first round takes 29 frames and the second another 29, so 60 frames end at frame 33,
    // early in the third. The rotation is already well away from 0 there, which the last check
    // relies on.
    harness_.runFrames(60);  // more than two rounds
    EXPECT_FALSE(node("spr_file")->isVisible());
    EXPECT_EQ(node("img_icon")->getOpacity(), 10);
    // A track that moves in this range keeps moving.
    EXPECT_NE(node("img_icon")->getRotation(), 0.f);
}

TEST_F(TimelineTest, CloneIsIndependentAndARemovedNodeIsSafe) {
    Layout other = LayoutReader::loadWithTimeline("dialog/Fixture.csb");
    scene_->addChild(other.root.get());
    // The clone has its own target and current frame. Run on the other root, it moves the nodes of
    // that tree, so the two timelines can stand at 30 and 0 at the same time.
    Timeline* copy = timeline_->clone();
    other.root->runAction(copy);
    copy->gotoFrameAndPause(30);
    timeline_->gotoFrameAndPause(0);
    EXPECT_EQ(findNodeByPath(other.root.get(), "spr_frame")->getPosition(), Vec2(140, 700));
    EXPECT_EQ(framePosition(), Vec2(80, 700));

    // The game takes an animated node away while the timeline plays.
    timeline_->play("idle", true);
    harness_.runFrames(3);
    node("spr_frame")->removeFromParent();
    // Frame 3 plus 40 is 43, and a round of "idle" is 30 frames, so the timeline ends at 13: it
    // keeps its time although one of its tracks has lost its node.
    harness_.runFrames(40);
    EXPECT_EQ(root_->getChildByName("spr_frame"), nullptr);
    EXPECT_EQ(timeline_->getCurrentFrame(), 13);
}

// A timeline stopped and started again on its node: which node of the name
// its track names takes the key, after the tree changed in between.
struct RestartCase {
    // Also used as the test's name, so letters, digits and underscores only.
    const char* name;
    // Passed to setKeepsNodesWhenStopped: whether the timeline holds on to the nodes it found when
    // it is stopped, or looks them up by path at the next start.
    bool keepsNodes;
    bool renameOld;  // the first "a" is renamed "b" (it stays below the root)
    bool dropOld;    // the first "a" leaves the tree
    bool oldMoves;   // whether the first "a" takes the key again
};

// Keeping nodes makes a rename harmless, since the name is not looked up again. It does not help a
// node that has left the tree: then the path is searched anew and the new "a" takes the key.
const RestartCase kRestartCases[] = {
    {"KeptUnchanged", true, false, false, true},
    {"KeptRenamedStaysWithItsNode", true, true, false, true},
    {"KeptRemovedIsFoundAgain", true, false, true, false},
    {"NotKeptRenamedIsFoundAgain", false, true, false, false},
    {"NotKeptRemovedIsFoundAgain", false, false, true, false},
};

class TimelineRestartTest : public ::testing::TestWithParam<RestartCase> {};

TEST_P(TimelineRestartTest, StartsOnTheNodesOfItsPaths) {
    const RestartCase& c = GetParam();
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* root = Node::create();
    scene->addChild(root);
    // Held by a reference, because some cases take it out of the tree and its position is read
    // afterwards.
    RefPtr<Node> old = Node::create();
    old->setName("a");
    root->addChild(old.get());
    TimelineData data;
    data.duration = 10;
    TimelineTrack track;
    track.nodePath = "a";
    // A single key at frame 0. The property is left at its default, which the position checks show
    // to be the position, so the key puts its node at (5, 6).
    track.keys.push_back(TimelineKey{0, {5, 6, 0}, "", {}});
    data.tracks.push_back(track);
    RefPtr<Timeline> timeline = Timeline::create(data);
    timeline->setKeepsNodesWhenStopped(c.keepsNodes);
    root->runAction(timeline.get());
    timeline->gotoFrameAndPlay(0, false);
    ASSERT_EQ(old->getPosition(), Vec2(5, 6));

    root->stopAllActions();
    // Clears what the first run wrote, so that (5, 6) at the end can only come from the second
    // start.
    old->setPosition(0, 0);
    if (c.renameOld) old->setName("b");
    if (c.dropOld) old->removeFromParent();
    Node* fresh = Node::create();
    fresh->setName("a");
    // Added after the old node, so while both are called "a" the old one comes first.
    root->addChild(fresh);
    // Here the frame is chosen before the timeline has a target, the other way round from the
    // first start; running it then shows the key.
    timeline->gotoFrameAndPlay(0, false);
    root->runAction(timeline.get());
    EXPECT_EQ(old->getPosition(), c.oldMoves ? Vec2(5, 6) : Vec2(0, 0));
    // The first child of the name, when the old one is gone or renamed.
    EXPECT_EQ(fresh->getPosition(), c.oldMoves ? Vec2(0, 0) : Vec2(5, 6));
}

INSTANTIATE_TEST_SUITE_P(Restarts, TimelineRestartTest, ::testing::ValuesIn(kRestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks the nodes up before the first start and renames the node in between, so the name alone can
// no longer lead to it. The position then tells whether the start used the earlier look-up or made
// a new one.
TEST(TimelineNodesFoundAheadTest, FirstStartTakesTheNodesFoundBeforeIt) {
    HeadlessHarness harness;
    Scene* scene = test_support::runEmptyScene();
    Node* root = Node::create();
    scene->addChild(root);
    Node* found = Node::create();
    found->setName("a");
    root->addChild(found);
    TimelineData data;
    data.duration = 10;
    TimelineTrack track;
    track.nodePath = "a";
    track.keys.push_back(TimelineKey{0, {5, 6, 0}, "", {}});
    data.tracks.push_back(track);
    for (bool keeps : {true, false}) {
        RefPtr<Timeline> timeline = Timeline::create(data);
        timeline->setKeepsNodesWhenStopped(keeps);
        timeline->findNodesBelow(root);
        // Renamed after the look-up: only a timeline that kept its nodes
        // still moves it; the other one finds nothing of that name.
        found->setName("b");
        found->setPosition(0, 0);
        timeline->gotoFrameAndPlay(0, false);
        root->runAction(timeline.get());
        EXPECT_EQ(found->getPosition(), keeps ? Vec2(5, 6) : Vec2(0, 0)) << keeps;
        // Ends this timeline and gives the node its name back, so that the second pass starts from
        // the same tree and can find "a" again.
        root->stopAllActions();
        found->setName("a");
    }
}

// Runs one opacity key per value and reads the result from the node. 0.49999997f is the telling
// one: adding 0.5f to it in float gives exactly 1, so rounding by adding a half and cutting off
// would show 1 where lround gives 0.
TEST(TimelineOpacityTest, AnOpacityKeyRoundsAsLroundAndClampsToAByte) {
    // Halves, values a hair either side of them, the ends of the byte and
    // beyond: each shows as the clamped lround of the key.
    const float values[] = {0.f,     -0.f,    0.49999997f, 0.5f,   1.5f,   2.5f,   127.49999f,
                            127.5f,  254.49998f, 254.5f, 255.f,  255.4f, 255.5f, 300.f,
                            -0.4f,   -0.5f,   -3.f,        1e-30f, 77.25f};
    for (float v : values) {
        HeadlessHarness harness;
        Scene* scene = test_support::runEmptyScene();
        Node* root = Node::create();
        scene->addChild(root);
        TimelineData data;
        data.duration = 10;
        TimelineTrack track;
        // The track is given no node path, so its key applies to the root the timeline runs on,
        // and that is the node read below.
        track.property = TimelineProperty::Opacity;
        track.keys.push_back(TimelineKey{0, {v, 0, 0}, "", {}});
        data.tracks.push_back(track);
        RefPtr<Timeline> timeline = Timeline::create(data);
        timeline->gotoFrameAndPlay(0, false);
        root->runAction(timeline.get());
        // lround takes halves away from zero: 2.5 becomes 3, where rounding to even would give 2.
        // The clamp comes after the rounding and in long, so 255.5 becomes 256 and then 255, and
        // -0.5 becomes -1 and then 0, with no wrap-around in a byte.
        const long expected = std::clamp(std::lround(v), 0L, 255L);
        EXPECT_EQ(root->getOpacity(), expected) << v;
        root->stopAllActions();
    }
}

}  // namespace
}  // namespace engine
