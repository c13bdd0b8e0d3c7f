/*
 * Checks widgets in two ways: by the draw calls of a frame, and by the size, colour and opacity
 * that their inner label or progress timer reports. The fixture loads generated pictures and runs
 * an empty scene without a window. A test that needs drawing adds its widget to that scene and
 * calls drawOneFrame, which swaps in a renderer that turns draw calls into words in a vector. The
 * other checks read the widget directly, mostly without a frame.
 */
#include "engine/ui/Widget.h"

#include "engine/EngineTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Writes what is drawn, in order, as short words.
class RecordingRenderer : public Renderer {
public:
    // The vector is borrowed, so it must outlive the renderer's last frame.
    explicit RecordingRenderer(std::vector<std::string>* out) : out_(out) {}
    // Clearing here means the list holds the latest frame, not a sum of frames.
    void beginFrame(Size, Size) override { out_->clear(); }
    void drawSprite(const Sprite& s, const AffineTransform&) override {
        out_->push_back("sprite " + s.getPictureName());
    }
    void drawLabel(const Label& l, const AffineTransform&) override {
        out_->push_back("label " + l.getString());
    }
    void drawLayerColor(const LayerColor& l, const AffineTransform&) override {
        // The colour is written without the opacity, so a half-transparent layer gives the same
        // word as an opaque one.
        const Color3B c = l.getDisplayedColor();
        out_->push_back("layer " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                        std::to_string(c.b));
    }
    void drawProgress(const ProgressTimer&, const AffineTransform&) override {
        out_->push_back("progress");
    }
    void beginClip(float, bool) override { out_->push_back("clip"); }
    void beginClipContent() override { out_->push_back("content"); }
    void endClip() override { out_->push_back("end clip"); }

private:
    std::vector<std::string>* out_;
};

class WidgetTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a sheet that
    // did not load.
    void SetUp() override {
        ASSERT_TRUE(assets_.ok());
        scene_ = test_support::runEmptyScene();
    }

    // The renderer writes into a local vector, so it is taken out of the director before the
    // vector is returned; a later frame would otherwise write through a dangling pointer.
    std::vector<std::string> drawOneFrame() {
        std::vector<std::string> drawn;
        Director::getInstance().setRenderer(std::make_unique<RecordingRenderer>(&drawn));
        harness_.runFrames(1);
        Director::getInstance().setRenderer(nullptr);
        return drawn;
    }

    // Declared before the assets, so it is built first and destroyed after them.
    HeadlessHarness harness_;
    ui_test::UiAssets assets_;
    Scene* scene_ = nullptr;
};

TEST_F(WidgetTest, PartsDrawWithTheWidgetInChildOrderAndClipTheChildren) {
    Panel* panel = Panel::create(Size(100, 100));
    panel->setBackgroundColor(Color3B(1, 2, 3));
    panel->setClippingEnabled(true);
    scene_->addChild(panel);
    Sprite* under = Sprite::create("images/green.png");
    panel->addChild(under, -1);
    Button* button = Button::create("images/ui/btn_normal.png", "images/ui/btn_pressed.png");
    button->setTitleFont("fonts/DejaVuSans.ttf", 20);
    button->setTitleText("Go");
    panel->addChild(button);
    // Added before the red one but drawn after it: the z-order decides, not the order of adding.
    // Below zero comes before the button's own picture and title, above zero after them.
    button->addChild(Sprite::create("images/blue.png"), 1);
    button->addChild(Sprite::create("images/ui/red.png"), -1);
    const std::vector<std::string> expected = {
        "clip",
        "layer 255,255,255",  // the clip rectangle
        "content",
        "layer 1,2,3",  // the background, below every child
        "sprite images/green.png",
        "sprite images/ui/red.png",         // the button's child below zero
        "sprite images/ui/btn_normal.png",  // its picture (the pressed one is hidden)
        "label Go",
        "sprite images/blue.png",
        "end clip",
    };
    EXPECT_EQ(drawOneFrame(), expected);
    // Only the authored children are children.
    EXPECT_EQ(button->getChildrenCount(), 2u);
    EXPECT_EQ(panel->getChildrenCount(), 2u);
}

TEST_F(WidgetTest, PartsTakeTheWidgetsColourAndOpacity) {
    Node* parent = Node::create();
    scene_->addChild(parent);
    Text* text = Text::create("abc", "fonts/DejaVuSans.ttf", 20);
    text->setTextColor(Color3B(255, 128, 0));
    parent->addChild(text);
    parent->setOpacity(128);
    text->setColor(Color3B(128, 255, 255));
    Label* label = text->getLabel();
    // Opacities multiply over 255. The parent's 128 reaches the label unchanged through an opaque
    // text; once the text is at 128 too, 128 * 128 / 255 gives 64. Colours multiply per channel:
    // (255, 128, 0) with (128, 255, 255) gives (128, 128, 0).
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getDisplayedColor(), Color3B(128, 128, 0));
    text->setOpacity(128);
    EXPECT_EQ(label->getDisplayedOpacity(), 64);

    Panel* panel = Panel::create(Size(10, 10));
    panel->setBackgroundColor(Color3B(200, 100, 50), 128);
    parent->addChild(panel);
    ASSERT_TRUE(panel->hasBackgroundColor());
    std::vector<std::string> drawn = drawOneFrame();
    // The background at half of the panel's (cascaded) half opacity is still drawn.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "layer 200,100,50"), drawn.end());
    panel->clearBackgroundColor();
    drawn = drawOneFrame();
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "layer 200,100,50"), drawn.end());
}

TEST_F(WidgetTest, TextSizeFollowsTheString) {
    Text* text = Text::create("a", "fonts/DejaVuSans.ttf", 20);
    const float one = text->getContentSize().width;
    text->setString("aaaa");
    // The size is new as soon as setString returns, with no frame between. Three widths is a loose
    // lower bound for four letters, so the check does not depend on exact spacing.
    EXPECT_GT(text->getContentSize().width, 3 * one);
    EXPECT_EQ(text->getContentSize(), text->getLabel()->getContentSize());
    EXPECT_EQ(text->getString(), "aaaa");
}

struct PercentCase {
    float set, shown;
};

TEST_F(WidgetTest, LoadingBarClampsAndGrowsFromItsSide) {
    LoadingBar* bar = LoadingBar::create("images/ui/bar.png", 30);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_EQ(bar->getProgressTimer()->getType(), ProgressType::Bar);
    EXPECT_EQ(bar->getProgressTimer()->getBarChangeRate(), Vec2(1, 0));
    // Values outside 0 to 100 are clamped, not refused: -5 reads back as 0 and 150 as 100. The
    // widget and its timer must agree.
    for (PercentCase c : {PercentCase{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}}) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.shown) << c.set;
        EXPECT_EQ(bar->getProgressTimer()->getPercentage(), c.shown) << c.set;
    }
    // The midpoint's x is the side the bar grows from, 0 for left and 1 for right; the change rate
    // (1, 0) lets the percentage alter the width alone.
    EXPECT_EQ(bar->getProgressTimer()->getMidpoint(), Vec2(0, 0.5f));
    bar->setDirection(LoadingBarDirection::Right);
    EXPECT_EQ(bar->getProgressTimer()->getMidpoint(), Vec2(1, 0.5f));
    // A set size stretches the bar's picture.
    bar->setContentSize(Size(100, 40));
    // The picture is 200 by 20, so 100 / 200 gives 0.5 and 40 / 20 gives 2. The position is the
    // centre of the new size.
    EXPECT_EQ(bar->getProgressTimer()->getScaleX(), 0.5f);
    EXPECT_EQ(bar->getProgressTimer()->getScaleY(), 2.f);
    EXPECT_EQ(bar->getProgressTimer()->getPosition(), Vec2(50, 20));
}

TEST_F(WidgetTest, MissingPictureGivesAnEmptyWidgetAndOneLine) {
    // Must exist before the widget is created, since the message is logged during create.
    LogCapture log;
    ImageView* image = ImageView::create("images/nothing.png");
    EXPECT_EQ(image->getContentSize(), Size());
    EXPECT_EQ(log.count("images/nothing.png"), 1u);
    scene_->addChild(image);
    harness_.runFrames(1);  // and draws nothing without trouble
}

}  // namespace
}  // namespace engine
