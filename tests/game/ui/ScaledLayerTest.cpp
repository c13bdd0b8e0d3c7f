/*
 * Checks how nodes laid out for a 480 by 800 design are corrected on screens of another shape,
 * where the two axes are stretched by different factors. Each case first sets a frame size and has
 * the static scale values computed again, then builds nodes and maps their corners to pixels. The
 * tables cover a taller and a wider screen than the design, so both directions of the correction
 * are tried. The values are shared by the whole process, which is why the fixture puts the design
 * size back after each test.
 */
#include "game/ui/ScaledLayer.h"

#include "engine/scene/Director.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

namespace {

using Mode = ScaledLayer::ScaleMode;
using engine::Vec2;

// The screen of each case, set before the layer's values are first read.
class ScaledLayerTest : public ::testing::Test {
protected:
    void screen(float w, float h) {
        engine::Director::getInstance().setFrameSize(w, h);
        // The values are computed once and then kept, so without the reset initValues() would go
        // on using those of an earlier screen.
        ScaledLayer::resetValues();
        ScaledLayer::initValues();
    }
    void TearDown() override {
        engine::Director::getInstance().setFrameSize(480, 800);
        // Leaves no computed values behind, so the next reader works them out from the restored
        // frame size.
        ScaledLayer::resetValues();
    }
    // Where a design point of a node ends up on the screen, in pixels.
    static Vec2 onScreen(engine::Node* node, Vec2 local) {
        // World space is still in design units, and the screen stretches each axis by its own
        // factor. At 1080 by 2160 the factors are 2.25 and 2.7, so the design point (480, 800)
        // lands on (1080, 2160).
        const Vec2 design = node->convertToWorldSpace(local);
        return {design.x * ScaledLayer::_scaleX, design.y * ScaledLayer::_scaleY};
    }

    engine::HeadlessHarness harness_;
};

struct RootCase {
    const char* name;
    float screenW, screenH;
    float x, y, scaleX, scaleY;
};

class ScaledLayerRootTest : public ScaledLayerTest,
                            public ::testing::WithParamInterface<RootCase> {};

TEST_P(ScaledLayerRootTest, FitsADialogRootAndCentresIt) {
    const RootCase& c = GetParam();
    screen(c.screenW, c.screenH);
    engine::Node* parent = engine::Node::create();
    engine::Node* root = engine::Node::create();
    root->setContentSize({480, 800});
    ScaledLayer::addRootChild(parent, root);
    EXPECT_EQ(root->getParent(), parent);
    EXPECT_NEAR(root->getPositionX(), c.x, 0.05);
    EXPECT_NEAR(root->getPositionY(), c.y, 0.05);
    EXPECT_NEAR(root->getScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(root->getScaleY(), c.scaleY, 1e-4);
    // Uniform on screen, and centred with equal bars on the long axis.
    const Vec2 low = onScreen(root, {0, 0}), high = onScreen(root, {480, 800});
    // On the tall screen the root covers x 0 to 1080 and y 180 to 1980, so both axes come to 2.25
    // pixels per unit, and 180 pixels stay free at the bottom and at the top.
    EXPECT_NEAR((high.x - low.x) / 480, (high.y - low.y) / 800, 1e-3);
    EXPECT_NEAR(low.x, c.screenW - high.x, 0.5);
    EXPECT_NEAR(low.y, c.screenH - high.y, 0.5);
}

// Tall: the factors are 2.25 and 2.7, so y is scaled by 2.25 / 2.7 = 1 / 1.2, the height becomes
// 666.667 and the root moves up by (800 - 666.667) / 2 = 66.667. Wide: the factors are 2 and 1.5,
// so x is scaled by 0.75, the width becomes 360 and the root moves right by (480 - 360) / 2 = 60.
INSTANTIATE_TEST_SUITE_P(Screens, ScaledLayerRootTest,
                         ::testing::Values(RootCase{"Design", 480, 800, 0, 0, 1, 1},
                                           RootCase{"SameAspect", 1080, 1800, 0, 0, 1, 1},
                                           RootCase{"Tall", 1080, 2160, 0, 66.667f, 1, 1 / 1.2f},
                                           RootCase{"Wide", 960, 1200, 60, 0, 0.75f, 1}),
                         [](const ::testing::TestParamInfo<RootCase>& info) {
                             return info.param.name;
                         });

TEST_F(ScaledLayerTest, TheValuesAreComputedOnce) {
    screen(1080, 2160);
    // The rate is the vertical factor over the horizontal one: (2160 / 800) / (1080 / 480) = 2.7 /
    // 2.25 = 1.2.
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.2f);
    engine::Director::getInstance().setFrameSize(480, 800);
    ScaledLayer::initValues();
    EXPECT_FLOAT_EQ(ScaledLayer::_rateYX, 1.2f) << "a later frame size changes nothing";
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleX, 2.25f);
    EXPECT_FLOAT_EQ(ScaledLayer::_scaleY, 2.7f);
}

struct ScaleCase {
    const char* name;
    float screenW, screenH;
    Mode mode;
    float scaleX, scaleY;  // from a node scaled (2, 1)
};

class ScaledLayerScaleTest : public ScaledLayerTest,
                             public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledLayerScaleTest, CorrectsTheNodesScale) {
    const ScaleCase& c = GetParam();
    screen(c.screenW, c.screenH);
    engine::Node* node = engine::Node::create();
    // An uneven starting scale shows that the correction multiplies what the node already has
    // instead of replacing it.
    node->setScale(2, 1);
    ScaledLayer::adjustNodeScale(node, c.mode);
    EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(node->getScaleY(), c.scaleY, 1e-4);
}

// Fit shrinks the axis that is stretched more, and Fill enlarges the one stretched less. With a
// rate of 1.2, Fit turns y into 1 / 1.2 and Fill turns x into 2 * 1.2 = 2.4. With a rate of 0.75,
// Fit turns x into 2 * 0.75 = 1.5 and Fill turns y into 1 / 0.75.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScaledLayerScaleTest,
    ::testing::Values(ScaleCase{"DesignFit", 480, 800, Mode::Fit, 2, 1},
                      ScaleCase{"TallNone", 1080, 2160, Mode::None, 2, 1},
                      ScaleCase{"TallFit", 1080, 2160, Mode::Fit, 2, 1 / 1.2f},
                      ScaleCase{"TallFill", 1080, 2160, Mode::Fill, 2.4f, 1},
                      ScaleCase{"WideFit", 960, 1200, Mode::Fit, 1.5f, 1},
                      ScaleCase{"WideFill", 960, 1200, Mode::Fill, 2, 1 / 0.75f}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// addChildLayout keeps a wrapped child at its on-screen distance from the
// edge it is anchored to, and uniform.
struct AnchorCase {
    const char* name;
    float screenW, screenH;
    Mode mode;
    ScaledLayer::VerticalAnchor vertical;
    ScaledLayer::HorizontalAnchor horizontal;
};

class ScaledLayerAnchorTest : public ScaledLayerTest,
                              public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(ScaledLayerAnchorTest, KeepsTheDistanceFromTheAnchoredEdge) {
    const AnchorCase& c = GetParam();
    screen(c.screenW, c.screenH);
    ScaledLayer* layer = ScaledLayer::create();
    engine::Node* child = engine::Node::create();
    child->setPosition(50, 50);  // reset by the wrapper
    const Vec2 design(120, 700);
    layer->addChildLayout(child, c.mode, design, c.vertical, c.horizontal, 3);
    engine::Node* wrapper = child->getParent();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getParent(), layer);
    EXPECT_EQ(wrapper->getLocalZOrder(), 3);
    EXPECT_EQ(child->getPosition(), Vec2(0, 0));
    // Fit uses the smaller of the two factors and Fill the larger. The tall screen gives 2.25 or
    // 2.7, the wide one 1.5 or 2.
    const float s = c.mode == Mode::Fit ? std::min(ScaledLayer::_scaleX, ScaledLayer::_scaleY)
                                        : std::max(ScaledLayer::_scaleX, ScaledLayer::_scaleY);
    // Uniform on screen at the scale s.
    const Vec2 a = onScreen(child, {0, 0}), b = onScreen(child, {10, 10});
    EXPECT_NEAR((b.x - a.x) / 10, s, 1e-3);
    EXPECT_NEAR((b.y - a.y) / 10, s, 1e-3);
    using V = ScaledLayer::VerticalAnchor;
    using H = ScaledLayer::HorizontalAnchor;
    // Distances are measured in pixels from the anchored edge and grow with s, not with the factor
    // of that axis. For the tall screen with Fit, the child is (800 - 700) * 2.25 = 225 pixels
    // below the top. An axis anchored to None is not checked.
    if (c.vertical == V::Top) {
        EXPECT_NEAR(c.screenH - a.y, (800 - design.y) * s, 0.05);
    }
    if (c.vertical == V::Bottom) {
        EXPECT_NEAR(a.y, design.y * s, 0.05);
    }
    // On the wide screen with Fit this is (480 - 120) * 1.5 = 540 pixels from the right edge.
    if (c.horizontal == H::Right) {
        EXPECT_NEAR(c.screenW - a.x, (480 - design.x) * s, 0.05);
    }
    if (c.horizontal == H::Left) {
        EXPECT_NEAR(a.x, design.x * s, 0.05);
    }
}

using V = ScaledLayer::VerticalAnchor;
using H = ScaledLayer::HorizontalAnchor;
// Each case anchors along the axis whose scale its mode corrects: vertical for tall with Fit and
// wide with Fill, horizontal for the other two pairs. On that axis s differs from the screen's own
// factor, so a position left uncorrected would miss the expected distance.
INSTANTIATE_TEST_SUITE_P(
    Anchors, ScaledLayerAnchorTest,
    ::testing::Values(AnchorCase{"TallFitTop", 1080, 2160, Mode::Fit, V::Top, H::None},
                      AnchorCase{"TallFitBottom", 1080, 2160, Mode::Fit, V::Bottom, H::None},
                      AnchorCase{"WideFitRight", 960, 1200, Mode::Fit, V::None, H::Right},
                      AnchorCase{"WideFitLeft", 960, 1200, Mode::Fit, V::None, H::Left},
                      AnchorCase{"TallFillRight", 1080, 2160, Mode::Fill, V::None, H::Right},
                      AnchorCase{"WideFillTop", 960, 1200, Mode::Fill, V::Top, H::None}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return info.param.name; });

TEST_F(ScaledLayerTest, OnTheDesignScreenAWrappedChildStaysWhereItWasPut) {
    screen(480, 800);
    ScaledLayer* layer = ScaledLayer::create();
    engine::Node* child = engine::Node::create();
    layer->addChildLayout(child, Mode::Fit, {240, 380}, V::Top, H::Right, 1);
    // Both factors are 1 here, so even with two anchors set the wrapper sits exactly at the design
    // position, with no correction to position or scale.
    EXPECT_EQ(child->getParent()->getPosition(), Vec2(240, 380));
    EXPECT_EQ(child->getParent()->getScaleX(), 1);
    EXPECT_EQ(child->getParent()->getScaleY(), 1);
}

}  // namespace
