#include "render/GlTestSupport.h"

namespace engine {
namespace {

namespace sc = desktop::showcase;
using gl_test::near;
using gl_test::rgb;

// Batched as on a graphics chip (four textures a call).
class ShowcaseScreenshotTest : public gl_test::GlFixture {
protected:
    ShowcaseScreenshotTest() { rendererOptions_.maxBatchTextures = 4; }
};

struct Probe {
    const char* what;
    Vec2 at;
    Color4B expected;
    int tolerance;
};

Vec2 cellPoint(int row, int col, Vec2 fromCentre) {
    return sc::boardCellCentre(row, col) + fromCentre;
}

TEST_F(ShowcaseScreenshotTest, PixelsShowStencilBlendTransformAndText) {
    const Image frame = render(sc::createScene(), 2);
    ASSERT_EQ(frame.width, 480);
    ASSERT_EQ(frame.height, 800);
    const Color4B background = rgb(sc::kBackground);
    const Color4B fill = rgb(sc::kBoardFill);
    // 200 grey tinted red at half opacity over the background.
    const float a = 128 / 255.f;
    const Color4B tinted(static_cast<uint8_t>(200 * a + sc::kBackground[0] * (1 - a) + 0.5f),
                         static_cast<uint8_t>(sc::kBackground[1] * (1 - a) + 0.5f),
                         static_cast<uint8_t>(sc::kBackground[2] * (1 - a) + 0.5f), 255);
    const Probe probes[] = {
        {"background", {20, 780}, background, 0},
        // Open cells show the fill and their piece; closed cells show nothing of either.
        {"open cell (0,0): its piece", cellPoint(0, 0, {0, 0}), rgb(sc::kPieceColors[0]), 4},
        {"open cell (0,0): the fill", cellPoint(0, 0, {-20, 20}), fill, 2},
        {"closed cell (0,1): piece clipped", cellPoint(0, 1, {0, 0}), background, 2},
        {"closed cell (0,1): fill clipped", cellPoint(0, 1, {-20, 20}), background, 2},
        {"open cell (1,1): its piece", cellPoint(1, 1, {0, 0}),
         rgb(sc::kPieceColors[(7 + 3 + 7) % 4]), 4},
        {"closed cell (2,3)", cellPoint(2, 3, {15, -15}), background, 2},
        // The stencil's transparent margin (alpha below the threshold) leaves a gap.
        {"open cell margin", cellPoint(0, 0, {-29.5f, 0}), background, 2},
        {"outside the board", {sc::kBoardOrigin.x - 10, 300}, background, 0},
        // 25 %: 12 to 3 o'clock of the magenta ring frame.
        {"radial: swept quarter", sc::kRadialAt + Vec2(20, 20), {255, 0, 255, 255}, 2},
        {"radial: top-left unswept", sc::kRadialAt + Vec2(-20, 20), background, 2},
        {"radial: bottom-right unswept", sc::kRadialAt + Vec2(20, -20), background, 2},
        // The rotated frame stands upright: red on top, blue below.
        {"rotated: top", sc::kRotatedAt + Vec2(0, 20), {255, 0, 0, 255}, 2},
        {"rotated: bottom", sc::kRotatedAt + Vec2(0, -20), {0, 0, 255, 255}, 2},
        // The trimmed frame's kept square sits 10 right and 10 up of the centre.
        {"trimmed: kept part", sc::kTrimmedAt + Vec2(25, 25), {0, 255, 255, 255}, 2},
        {"trimmed: cut border", sc::kTrimmedAt + Vec2(-15, -15), background, 2},
        {"tint and opacity", sc::kTintedAt, tinted, 3},
        // z 2 over z 1, though added first.
        {"overlap: red on top", sc::kOverlapAt + Vec2(10, 0), rgb(sc::kPieceColors[0]), 4},
        {"overlap: blue beside", sc::kOverlapAt + Vec2(40, 0), rgb(sc::kPieceColors[2]), 4},
        {"bar: filled half", sc::kBarAt + Vec2(-40, 0), {200, 200, 200, 255}, 2},
        {"bar: empty half", sc::kBarAt + Vec2(40, 0), background, 2},
        {"above the title", sc::kTitleAt + Vec2(0, 40), background, 0},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(at(frame, p.at), p.expected, p.tolerance))
            << p.what << " at (" << p.at.x << ", " << p.at.y << ")";

    // The labels' ink: white (bitmap font) and the caption's yellow in their boxes.
    auto countInk = [&frame](Rect box, Color4B ink) {
        int n = 0;
        for (float y = box.minY(); y < box.maxY(); ++y)
            for (float x = box.minX(); x < box.maxX(); ++x)
                n += near(at(frame, {x, y}), ink, 30) ? 1 : 0;
        return n;
    };
    const int titleInk = countInk(Rect(sc::kTitleAt.x - 100, sc::kTitleAt.y - 16, 200, 32),
                                  Color4B(255, 255, 255, 255));
    EXPECT_GT(titleInk, 600) << "the bitmap-font title has too little ink";
    EXPECT_LT(titleInk, 200 * 32 / 2) << "the title is a block, not letters";
    const int captionInk = countInk(Rect(sc::kCaptionAt.x - 160, sc::kCaptionAt.y - 12, 320, 24),
                                    Color4B(255, 230, 120, 255));
    EXPECT_GT(captionInk, 400) << "the TrueType caption has too little ink";
    keep(frame, "showcase-failed");
}

TEST_F(ShowcaseScreenshotTest, ShowcaseBatchesByAtlas) {
    render(sc::createScene(), 2);
    // Up to four textures a call, in draw order; the clip breaks the run
    // where its stencil starts, where its content starts and where it ends.
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 4u);
    EXPECT_EQ(renderer_->lastFrameStats().clipLayers, 1u);
}

}  // namespace
}  // namespace engine
