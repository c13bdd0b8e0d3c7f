/*
 * Drives buttons and a check box with synthetic touches through a headless harness and checks
 * clicks, reported touch events and looks. The fixture loads a layout, attaches recorders to its
 * OK button and puts a listener on the scene behind it; touches that arrive there show that the
 * widgets let them pass. Tests send touches and then compare the counters, which keep adding up
 * over a test. Further tests cover transforms, clipping, removal from inside a handler and
 * disabled parents.
 */
#include "engine/ui/Button.h"

#include "engine/EngineTestSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/LayerColor.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

const char* name(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began:
            return "began";
        case TouchEventType::Moved:
            return "moved";
        case TouchEventType::Ended:
            return "ended";
        case TouchEventType::Cancelled:
            return "cancelled";
    }
    return "?";
}

// A scene with the fixture's OK button (120 × 50 around (240, 600)) and a
// listener behind everything that claims every touch it is shown.
class ButtonTest : public ::testing::Test {
protected:
    // A failed assertion here makes the test framework skip the test body, so tests may use
    // button_ without checking it.
    void SetUp() override {
        ASSERT_TRUE(assets_.ok());
        scene_ = test_support::runEmptyScene();
        Node* root = LayoutReader::load("dialog/Fixture.csb");
        scene_->addChild(root);
        button_ = root->getChildByName<Button>("btn_ok");
        ASSERT_NE(button_, nullptr);
        record(button_);
        behind_ = TouchListener::create();
        behind_->onTouchBegan = [this](Touch*, Event*) {
            ++behindTouches_;
            return true;
        };
        // Tied to the scene itself, which lies below its descendants in drawing order, so a button
        // in front is asked first and this listener gets what no widget swallows.
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            behind_.get(), scene_);
    }

    // May be called for several widgets in one test; they share the counters. The callbacks hold
    // this, so they must not fire after the fixture is gone.
    void record(Widget* widget) {
        widget->addTouchEventListener(
            [this](Widget*, TouchEventType type) { events_.push_back(name(type)); });
        widget->addClickEventListener([this](Widget*) { ++clicks_; });
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the assets
    // and the listener.
    HeadlessHarness harness_;
    ui_test::UiAssets assets_;
    // Plain pointers, not owned here: the scene tree keeps the button alive, and a test that takes
    // it out has to hold its own reference.
    Scene* scene_ = nullptr;
    Button* button_ = nullptr;
    RefPtr<TouchListener> behind_;
    int behindTouches_ = 0;
    int clicks_ = 0;
    std::vector<std::string> events_;
};

// What is fed in, as opposed to the TouchEventType the button reports. The two can differ: an
// Ended outside the button comes out as "cancelled".
enum class Phase { Began, Moved, Ended, Cancelled };
struct Step {
    Phase phase;
    Vec2 at;
};

struct ClickCase {
    const char* name;
    std::vector<Step> steps;
    bool enabled, touchEnabled, swallow;
    int clicks;
    std::vector<std::string> events;
    // One for each began touch that reached the listener behind; 0 means that the button kept the
    // touch to itself.
    int behindTouches;
};

// The test framework finds this through the type's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonClickTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// The button covers x 180 to 300 and y 575 to 625: (290, 620) is just inside a corner, (400, 600)
// is 100 past the right edge.
constexpr Vec2 kInside{240, 600}, kInsideToo{290, 620}, kOutside{400, 600};

// A click needs a touch that both starts and ends on the button. Leaving and coming back still
// clicks; a press that begins outside isn't the button's, even if it ends inside. A disabled or
// touch-disabled button doesn't claim the touch, so the listener behind sees it.
const ClickCase kClickCases[] = {
    {"PressAndReleaseInside",
     {{Phase::Began, kInside}, {Phase::Ended, kInsideToo}},
     true,
     true,
     true,
     1,
     {"began", "ended"},
     0},
    {"PressInsideReleaseOutside",
     {{Phase::Began, kInside}, {Phase::Moved, kOutside}, {Phase::Ended, kOutside}},
     true,
     true,
     true,
     0,
     {"began", "moved", "cancelled"},
     0},
    {"ReleasedOutsideWithoutAMove",
     {{Phase::Began, kInside}, {Phase::Ended, kOutside}},
     true,
     true,
     true,
     0,
     {"began", "cancelled"},
     0},
    {"OutAndBackInBeforeRelease",
     {{Phase::Began, kInside},
      {Phase::Moved, kOutside},
      {Phase::Moved, kInsideToo},
      {Phase::Ended, kInsideToo}},
     true,
     true,
     true,
     1,
     {"began", "moved", "moved", "ended"},
     0},
    {"TouchCancelledBySystem",
     {{Phase::Began, kInside}, {Phase::Cancelled, kInside}},
     true,
     true,
     true,
     0,
     {"began", "cancelled"},
     0},
    {"PressOutside",
     {{Phase::Began, kOutside}, {Phase::Ended, kInside}},
     true,
     true,
     true,
     0,
     {},
     1},
    {"DisabledDoesNothing",
     {{Phase::Began, kInside}, {Phase::Ended, kInside}},
     false,
     true,
     true,
     0,
     {},
     1},
    {"NotTouchEnabled",
     {{Phase::Began, kInside}, {Phase::Ended, kInside}},
     true,
     false,
     true,
     0,
     {},
     1},
    {"NotSwallowingLetsTheTouchThrough",
     {{Phase::Began, kInside}, {Phase::Ended, kInside}},
     true,
     true,
     false,
     1,
     {"began", "ended"},
     1},
};

TEST_P(ButtonClickTest, SyntheticTouches) {
    const ClickCase& c = GetParam();
    button_->setEnabled(c.enabled);
    button_->setTouchEnabled(c.touchEnabled);
    button_->setSwallowTouches(c.swallow);
    for (const Step& s : c.steps) {
        switch (s.phase) {
            case Phase::Began:
                harness_.touchBegan(s.at);
                break;
            case Phase::Moved:
                harness_.touchMoved(s.at);
                break;
            case Phase::Ended:
                harness_.touchEnded(s.at);
                break;
            case Phase::Cancelled:
                harness_.touchCancelled(s.at);
                break;
        }
        harness_.runFrames(1);
    }
    EXPECT_EQ(clicks_, c.clicks);
    EXPECT_EQ(events_, c.events);
    EXPECT_EQ(behindTouches_, c.behindTouches);
    // However the touch ended, even by a cancel, the pressed look must be gone.
    EXPECT_FALSE(button_->isHighlighted());
}

INSTANTIATE_TEST_SUITE_P(Touches, ButtonClickTest, ::testing::ValuesIn(kClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, LookFollowsPressEnabledAndBright) {
    Sprite* normal = button_->getNormalSprite();
    Sprite* pressed = button_->getPressedSprite();
    Sprite* disabled = button_->getDisabledSprite();
    EXPECT_EQ(button_->getShownSprite(), normal);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    harness_.touchBegan(kInside);
    EXPECT_TRUE(button_->isHighlighted());
    EXPECT_EQ(button_->getShownSprite(), pressed);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The slight zoom, of the picture and the title, not of the node.
    EXPECT_FLOAT_EQ(pressed->getScaleX(), 1 + Button::kDefaultZoom);
    EXPECT_FLOAT_EQ(button_->getTitleLabel()->getScaleX(), 1 + Button::kDefaultZoom);
    EXPECT_EQ(button_->getScaleX(), 1.f);
    // Dragging off the button drops the pressed look at once, before the touch is over.
    harness_.touchMoved(kOutside);
    EXPECT_EQ(button_->getShownSprite(), normal);
    EXPECT_EQ(normal->getScaleX(), 1.f);
    harness_.touchEnded(kOutside);

    button_->setEnabled(false);
    EXPECT_EQ(button_->getShownSprite(), disabled);
    button_->setEnabled(true);
    // The button is enabled again, so the disabled picture now comes from the bright flag alone.
    button_->setBright(false);
    EXPECT_EQ(button_->getShownSprite(), disabled);
    // Not bright is a look only: it still clicks.
    harness_.tap(kInside);
    EXPECT_EQ(clicks_, 1);

    // Without a disabled picture the normal one is greyed.
    button_->loadTextureDisabled("");
    EXPECT_EQ(button_->getShownSprite(), normal);
    EXPECT_EQ(normal->getColor(), Button::kDisabledTint);
    // Turning bright on again must also take the grey tint off the normal picture.
    button_->setBright(true);
    EXPECT_EQ(normal->getColor(), Color3B::white());
}

// Hit tests go through the whole transform: a button in a node turned 90°
// clockwise and doubled covers 100 × 240 around (240, 400).
struct HitCase {
    Vec2 at;
    bool hit;
};

// Turning 120 × 50 by 90° and doubling it gives x 190 to 290 and y 280 to 520. (340, 400) would be
// hit if the rotation were ignored, since the doubled button would then reach x = 360; (285, 515)
// and (295, 525) lie on the two sides of a corner.
TEST_F(ButtonTest, HitTestFollowsTheTransform) {
    Node* turned = Node::create();
    turned->setPosition(240, 400);
    turned->setRotation(90);
    turned->setScale(2);
    scene_->addChild(turned);
    Button* b = Button::create("images/ui/btn_normal.png");
    record(b);
    turned->addChild(b);
    const HitCase cases[] = {
        {{240, 400}, true},  {{285, 400}, true},  {{240, 515}, true},  {{240, 285}, true},
        {{300, 400}, false}, {{240, 530}, false}, {{340, 400}, false}, {{195, 400}, true},
        {{180, 400}, false}, {{285, 515}, true},  {{295, 525}, false},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(b->hitTest(c.at), c.hit) << c.at.x << ", " << c.at.y;
        // clicks_ runs on over the loop, so each tap is judged by the difference.
        const int before = clicks_;
        harness_.tap(c.at);
        EXPECT_EQ(clicks_ - before, c.hit ? 1 : 0) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(ButtonTest, ClippingAncestorsHideThePartOutside) {
    // A clipping panel and a clipping node, each 100 × 100 (the node's
    // stencil at its origin), away from the fixture's widgets; a button half
    // outside each.
    Panel* panel = Panel::create(Size(100, 100));
    panel->setPosition(40, 250);
    panel->setClippingEnabled(true);
    ClippingNode* clip = ClippingNode::create(LayerColor::create(Color4B(), 100, 100));
    clip->setPosition(250, 400);
    for (Node* holder : {static_cast<Node*>(panel), static_cast<Node*>(clip)}) {
        scene_->addChild(holder);
        Button* b = Button::create("images/ui/btn_normal.png");
        b->setPosition(100, 50);  // spans 40..160 across the holder
        record(b);
        holder->addChild(b);
        const Vec2 origin = holder->getPosition();
        const int clicks = clicks_, behind = behindTouches_;
        harness_.tap(origin + Vec2(80, 50));  // inside the clip
        EXPECT_EQ(clicks_, clicks + 1);
        // hitTest() looks at the button's shape and not at the clip: 130 lies within 40..160. The
        // clip ends at 100, which isClippedOut() has to report, and a touch needs both answers.
        EXPECT_TRUE(b->hitTest(origin + Vec2(130, 50)));
        EXPECT_TRUE(b->isClippedOut(origin + Vec2(130, 50)));
        harness_.tap(origin + Vec2(130, 50));  // on the button, but clipped away
        EXPECT_EQ(clicks_, clicks + 1);
        // A press on the clipped part goes on to what lies behind instead of vanishing.
        EXPECT_EQ(behindTouches_, behind + 1);
    }
}

TEST_F(ButtonTest, HandlerMayRemoveTheButtonAndItWorksWhenAddedAgain) {
    Node* parent = button_->getParent();
    // removeFromParent() drops the parent's reference; this one keeps the button alive for the
    // checks and for adding it back.
    RefPtr<Button> keep(button_);
    // Takes the place of the click handler from record(): if both ran, the first tap would count
    // 2.
    button_->addClickEventListener([this](Widget* sender) {
        ++clicks_;
        sender->removeFromParent();  // as a close button's dialog does
    });
    harness_.tap(kInside);
    harness_.runFrames(1);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(button_->getParent(), nullptr);
    harness_.tap(kInside);
    EXPECT_EQ(clicks_, 1);
    // 1 and not 2: the button swallowed the first tap, and the second found nothing in front of
    // the listener.
    EXPECT_EQ(behindTouches_, 1);
    // A dialog shown again: the removed button's clean-up dropped its listener.
    parent->addChild(button_);
    // The click handler survived the removal, so this tap counts and takes the button out once
    // more.
    harness_.tap(kInside);
    EXPECT_EQ(clicks_, 2);
}

TEST_F(ButtonTest, CheckBoxTogglesBeforeItsListenersRun) {
    Node* root = button_->getParent();
    auto* box = root->getChildByName<CheckBox>("chk_sound");
    ASSERT_NE(box, nullptr);
    std::vector<std::string> seen;
    // Both callbacks note the state they see. The select listener must run first, and both must
    // already see the new value.
    box->addEventListener([&](CheckBox* sender, bool selected) {
        seen.push_back(std::string("select:") + (selected ? "on" : "off"));
    });
    box->addClickEventListener([&](Widget*) {
        seen.push_back(std::string("click:") + (box->isSelected() ? "on" : "off"));
    });
    ASSERT_TRUE(box->isSelected());
    const Vec2 at = box->getPosition();
    harness_.tap(at);
    EXPECT_EQ(seen, (std::vector<std::string>{"select:off", "click:off"}));
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getCrossSprite()->isVisible());
    harness_.tap(at);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getCrossSprite()->isVisible());
    // Set in code: no listener.
    seen.clear();
    box->setSelected(false);
    EXPECT_TRUE(seen.empty());
    // Released outside: no toggle.
    harness_.touchBegan(at);
    // 100 to the right is well clear of the box, which is 40 wide around the press point.
    harness_.touchEnded(at + Vec2(100, 0));
    EXPECT_FALSE(box->isSelected());
    // Disabled: no toggle, no listener.
    box->setEnabled(false);
    harness_.tap(at);
    EXPECT_FALSE(box->isSelected());
    // The list was last cleared before setSelected(), so this covers the release outside as well.
    EXPECT_TRUE(seen.empty());
}

TEST_F(ButtonTest, DisabledParentWidgetDisablesItsChildren) {
    Panel* panel = Panel::create(Size(480, 800));
    scene_->addChild(panel);
    Button* b = Button::create("images/ui/btn_normal.png");
    b->setPosition(100, 100);
    record(b);
    panel->addChild(b);
    // The button's own flag isn't touched: it has to follow the panel both ways, off and on again.
    panel->setEnabled(false);
    harness_.tap({100, 100});
    EXPECT_EQ(clicks_, 0);
    panel->setEnabled(true);
    harness_.tap({100, 100});
    EXPECT_EQ(clicks_, 1);
}

}  // namespace
}  // namespace engine
