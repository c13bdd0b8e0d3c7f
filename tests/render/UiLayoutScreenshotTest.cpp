/*
 * Renders one fixture layout offscreen and compares it with what its widgets should leave on
 * screen. Pictures, clipping and partial fills are probed at single points, while text is judged
 * by counting ink, since the exact pixels of a glyph are no stable target. The asset root is
 * replaced after the base set-up, so the layout is loaded in the test body and not earlier.
 */
#include "render/GlTestSupport.h"

#include "engine/ui/LayoutReader.h"
#include "engine/ui/UiTestSupport.h"

#include <memory>

namespace engine {
namespace {

using gl_test::near;

// The fixture layout of every node type, drawn offscreen by the GL renderer
// and checked at chosen pixels.
class UiLayoutScreenshotTest : public gl_test::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // A skip or fatal failure in the base set-up only returns from that call, so this override
        // has to stop by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        // Our own asset root in place of the showcase's.
        assets_ = std::make_unique<ui_test::UiAssets>();
        ASSERT_TRUE(assets_->ok());
    }
    void TearDown() override {
        GlFixture::TearDown();
        // Released last, so the asset root outlives whatever the base class tears down.
        assets_.reset();
    }

    std::unique_ptr<ui_test::UiAssets> assets_;
};

struct Probe {
    const char* what;
    Vec2 at;
    Color4B expected;
};

TEST_F(UiLayoutScreenshotTest, FixtureLayoutPixels) {
    Scene* scene = Scene::create();
    scene->addChild(LayoutReader::load("dialog/Fixture.csb"));
    const Image frame = render(scene, 2);
    ASSERT_EQ(frame.width, 480);
    using namespace ui_test;
    // Here y grows upwards. Neighbouring probes pin an edge between them: the third list row is
    // cyan at y 65 and gone at y 55, so the view's lower edge must cut it in between.
    const Probe probes[] = {
        {"background panel", {20, 790}, kBackground},
        {"sprite from a sheet frame", {80, 700}, kRed},
        {"beside it", {80, 740}, kBackground},
        {"sprite from a picture file", {200, 700}, kGreen},
        {"image", {320, 700}, kBlue},
        {"button: normal picture", {185, 580}, kYellow},
        {"button in a node, scaled", {270, 510}, kYellow},
        {"the button's own child over its picture", {208, 520}, kTick},
        {"check box: box", {65, 440}, kWhite},
        {"check box: its tick, selected", {80, 450}, kTick},
        {"loading bar: filled half", {160, 380}, kMagenta},
        {"loading bar: empty half", {320, 380}, kBackground},
        {"radial 25 %: swept quarter", {440, 350}, kWhite},
        {"radial 25 %: unswept", {400, 350}, kBackground},
        {"radial 25 %: unswept below", {440, 310}, kBackground},
        {"nested layout's sprite", {240, 300}, kTick},
        {"clipping panel: child inside", {350, 245}, kYellow},
        {"clipping panel: child clipped left", {290, 245}, kBackground},
        {"clipping panel: child clipped right", {420, 245}, kBackground},
        {"list: first row", {120, 180}, kCyan},
        {"list: margin shows its background", {120, 145}, {0, 0, 0, 255}},
        {"list: background beside the rows", {25, 180}, {0, 0, 0, 255}},
        {"list: third row, inside the view", {120, 65}, kCyan},
        {"list: third row, clipped below the view", {120, 55}, kBackground},
        {"scroll view: top of its content", {370, 180}, kBlue},
        {"scroll view: transparent view", {370, 140}, kBackground},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(at(frame, p.at), p.expected))
            << p.what << " at (" << p.at.x << ", " << p.at.y << ")";

    // Text: white ink in the title's and the score's boxes, but not a block.
    auto ink = [&frame](Rect box) {
        int n = 0;
        // The upper bounds are excluded, so a 160 by 30 box gives 4800 samples.
        for (float y = box.minY(); y < box.maxY(); ++y)
            for (float x = box.minX(); x < box.maxX(); ++x)
                n += near(at(frame, {x, y}), kWhite, 40) ? 1 : 0;
        return n;
    };
    const int title = ink(Rect(160, 755, 160, 30));
    EXPECT_GT(title, 150);
    // Half of the 4800 samples is 2400; a solid white box would pass the lower bound but fails
    // here.
    EXPECT_LT(title, 160 * 30 / 2);
    const int score = ink(Rect(370, 435, 60, 30));  // "123" at twice its size
    EXPECT_GT(score, 100);
    // The button's black title over its picture.
    int dark = 0;
    // One row of 40 samples through the letters; the wide tolerance also accepts dark pixels
    // blended with the yellow picture.
    for (float x = 220; x < 260; ++x) dark += near(at(frame, {x, 600}), {0, 0, 0, 255}, 60);
    EXPECT_GT(dark, 2);
    keep(frame, "ui-layout");
}

}  // namespace
}  // namespace engine
