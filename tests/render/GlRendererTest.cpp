#include "render/GlTestSupport.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace sc = desktop::showcase;
using gl_test::near;
using gl_test::rgb;

// Batched as on a graphics chip (four textures a call), so that these small
// scenes draw through the programs of several textures.
class GlRendererTest : public gl_test::GlFixture {
protected:
    GlRendererTest() { rendererOptions_.maxBatchTextures = 4; }

    static Sprite* sprite(const char* frame, Vec2 at, int z = 0) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        s->setPosition(at);
        s->setLocalZOrder(z);
        return s;
    }
    static LayerColor* rect(Color4B c, Rect r) {
        LayerColor* l = LayerColor::create(c, r.size.width, r.size.height);
        l->setPosition(r.origin);
        return l;
    }
    // A clip with an alpha threshold draws with the renderer now in use: its
    // program is loaded (from the cache, where there is one) when first drawn.
    // The stencil's left half is faint (alpha 64), its right half solid;
    // content shows only over the solid half.
    void expectThresholdClipDraws() {
        std::vector<uint8_t> stencilPixels;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                stencilPixels.insert(stencilPixels.end(),
                                     {255, 255, 255, uint8_t(x < 16 ? 64 : 255)});
        TextureCache::shared().addTexture(
            Texture2D::createWithPixels("test:stencil", 32, 32, stencilPixels));
        Sprite* stencil =
            Sprite::createWithSpriteFrame(SpriteFrame::create("test:stencil", Rect(0, 0, 32, 32)));
        stencil->setScale(4);
        stencil->setPosition(240, 600);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(rect(Color4B(255, 0, 0, 255), Rect(0, 0, 480, 800)));
        Scene* scene = Scene::create();
        scene->addChild(rect(Color4B(0, 200, 0, 255), Rect(0, 0, 480, 800)));
        scene->addChild(sprite(sc::kPanelFrame, {240, 400}));
        scene->addChild(clip);
        const Image frame = render(scene);
        EXPECT_TRUE(near(at(frame, {10, 10}), Color4B(0, 200, 0, 255)));
        EXPECT_TRUE(near(at(frame, {240, 400}), Color4B(200, 200, 200, 255)));
        EXPECT_TRUE(
            near(at(frame, {270, 600}), Color4B(255, 0, 0, 255), 1));  // over the solid half
        EXPECT_TRUE(near(at(frame, {210, 600}), Color4B(0, 200, 0, 255), 1));  // the faint half
        EXPECT_TRUE(near(at(frame, {240, 700}), Color4B(0, 200, 0, 255), 1));  // outside
        keep(frame, "program-cache-threshold");
    }
};

struct BatchCase {
    const char* name;
    // One letter per sprite: p = pieces atlas, u = interface atlas, a–c =
    // three small pictures of their own.
    const char* frames;
    uint32_t drawCalls;
};

// A draw call takes the draws of up to four textures in draw order; the
// fifth texture starts the next one.
const BatchCase kBatchCases[] = {
    {"OneAtlas", "pppppppppppppppppppp", 1},
    {"TwoRuns", "ppppppppppuuuuuuuuuu", 1},
    {"Alternating", "pupupu", 1},
    {"FourTextures", "puabpuabpuab", 1},
    {"FifthTextureStartsAnother", "puabc", 2},
    {"TheNextKeepsWhatFollows", "puabcpuab", 3},
};

class BatchingTest : public GlRendererTest, public ::testing::WithParamInterface<BatchCase> {
protected:
    static Sprite* own(char name) {
        const std::string key = std::string("test:own-") + name;
        if (!TextureCache::shared().getTextureForKey(key))
            TextureCache::shared().addTexture(
                Texture2D::createWithPixels(key, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)));
        return Sprite::createWithSpriteFrame(SpriteFrame::create(key, Rect(0, 0, 8, 8)));
    }
};

TEST_P(BatchingTest, DrawCallsTakeUpToFourTexturesInOrder) {
    Scene* scene = Scene::create();
    const std::string frames = GetParam().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        Sprite* s = frames[i] == 'p'   ? sprite(sc::kPieceFrames[i % 4], {})
                    : frames[i] == 'u' ? sprite(sc::kPanelFrame, {})
                                       : own(frames[i]);
        s->setPosition(20.f + i * 20, 400);
        scene->addChild(s);
    }
    render(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, GetParam().drawCalls);
    EXPECT_EQ(renderer_->lastFrameStats().vertices, frames.size() * 4);
}

INSTANTIATE_TEST_SUITE_P(Runs, BatchingTest, ::testing::ValuesIn(kBatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Quads draw with fixed indices until a run takes in triangles; then the quads
// on both sides of them must still land where they belong, in one draw call.
TEST_F(GlRendererTest, ProgressTrianglesJoinTheRunOfQuadsAroundThem) {
    const Color4B bg(0, 0, 100, 255), grey(200, 200, 200, 255);
    Scene* scene = Scene::create();
    scene->addChild(rect(bg, Rect(0, 0, 480, 800)));
    scene->addChild(sprite(sc::kPanelFrame, {60, 600}));
    scene->addChild(sprite(sc::kPanelFrame, {60, 400}));
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName(sc::kPanelFrame));
    bar->setType(ProgressType::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(240, 400);
    scene->addChild(bar);
    scene->addChild(sprite(sc::kPanelFrame, {420, 400}));
    scene->addChild(sprite(sc::kPanelFrame, {420, 200}));
    const Image frame = render(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u);  // the background's and the atlas
    struct P {
        Vec2 at;
        Color4B c;
    };
    const P probes[] = {
        {{60, 600}, grey},  {{60, 400}, grey},  {{225, 400}, grey},  // the bar's filled half
        {{255, 400}, bg},                                            // its empty half
        {{420, 400}, grey}, {{420, 200}, grey}, {{420, 600}, bg},   {{60, 200}, bg},
    };
    for (const P& p : probes)
        EXPECT_TRUE(near(at(frame, p.at), p.c)) << "at (" << p.at.x << ", " << p.at.y << ")";
    keep(frame, "mixed-run-failed");
}

// Additive and alpha draws of different textures share one draw call and
// blend as they would in calls of their own.
TEST_F(GlRendererTest, AdditiveSpritesJoinTheBatchAndAddLight) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(100, 0, 0, 255), Rect(0, 0, 480, 800)));
    Sprite* glow = sprite(sc::kPanelFrame, {240, 400});
    glow->setBlendMode(BlendMode::Additive);
    glow->setColor(Color3B(0, 100, 255));
    glow->setOpacity(255);
    scene->addChild(glow);
    scene->addChild(sprite(sc::kPanelFrame, {100, 100}));
    const Image frame = render(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u);
    // Grey 200 × (0, 100/255, 1) added to (100, 0, 0).
    EXPECT_TRUE(near(at(frame, {240, 400}), Color4B(100, 78, 200, 255)));
    // The alpha sprite drawn after it covers the background.
    EXPECT_TRUE(near(at(frame, {100, 100}), Color4B(200, 200, 200, 255)));
    keep(frame, "additive-failed");
}

TEST_F(GlRendererTest, NestedClipsIntersectAndInvertedClipsCutHoles) {
    const Color4B bg(0, 0, 0, 255), red(255, 0, 0, 255), green(0, 255, 0, 255);
    Scene* scene = Scene::create();
    scene->addChild(rect(bg, Rect(0, 0, 480, 800)));
    // Outer: shows only x in [100, 300]. Inner: shows only y in [300, 500].
    ClippingNode* outer = ClippingNode::create(rect(red, Rect(100, 0, 200, 800)));
    ClippingNode* inner = ClippingNode::create(rect(red, Rect(0, 300, 480, 200)));
    inner->addChild(rect(green, Rect(0, 0, 480, 800)));
    outer->addChild(inner);
    scene->addChild(outer);
    // Inverted: a red band everywhere but a hole at [350, 450] × [100, 200].
    ClippingNode* holed = ClippingNode::create(rect(red, Rect(350, 100, 100, 100)));
    holed->setInverted(true);
    holed->addChild(rect(red, Rect(300, 50, 180, 200)));
    scene->addChild(holed);
    // After the clips, drawing is unclipped again.
    scene->addChild(rect(Color4B(0, 0, 255, 255), Rect(0, 700, 50, 50)));

    const Image frame = render(scene);
    struct P {
        Vec2 at;
        Color4B c;
    };
    const P probes[] = {
        {{200, 400}, green},  // inside both
        {{50, 400}, bg},      // outside the outer
        {{200, 600}, bg},     // outside the inner
        {{320, 400}, bg},     // outside the outer, inside the inner's band
        {{400, 150}, bg},     // the inverted clip's hole
        {{320, 150}, red},    // around the hole
        {{400, 230}, red},   {{25, 725}, Color4B(0, 0, 255, 255)},
    };
    for (const P& p : probes)
        EXPECT_TRUE(near(at(frame, p.at), p.c, 1)) << "at (" << p.at.x << ", " << p.at.y << ")";
    EXPECT_EQ(renderer_->lastFrameStats().clipLayers, 3u);
    keep(frame, "clips-failed");
}

TEST_F(GlRendererTest, DesignAreaStretchesOverTheWholeWindow) {
    // A renderer goes with its context, before the next one is made.
    Director::getInstance().setRenderer(nullptr);
    window_.close();
    openWindow(240, 600);  // half as wide, three quarters as high: exact fit
    if (IsSkipped()) return;
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(0, 0, 0, 255), Rect(0, 0, 480, 800)));
    scene->addChild(
        rect(Color4B(255, 255, 255, 255), Rect(240, 400, 240, 400)));  // top-right quarter
    const Image frame = render(scene);
    ASSERT_EQ(frame.width, 240);
    ASSERT_EQ(frame.height, 600);
    EXPECT_TRUE(near(at(frame, {300, 500}), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(at(frame, {200, 500}), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(at(frame, {300, 380}), Color4B(0, 0, 0, 255)));
    // The pixel just right of the middle column is the quarter's edge.
    EXPECT_EQ(frame.at(121, 10)[0], 255);
    EXPECT_EQ(frame.at(118, 10)[0], 0);
    EXPECT_EQ(frame.at(200, 301)[0], 0);
    EXPECT_EQ(frame.at(200, 298)[0], 255);
    // Touches map back through the same fit.
    Vec2 design = Director::getInstance().frameToDesign({120, 150});
    EXPECT_FLOAT_EQ(design.x, 240);
    EXPECT_FLOAT_EQ(design.y, 600);
}

TEST_F(GlRendererTest, OldRendererGoingAfterANewContextLeavesTheNewOneWhole) {
    render(Scene::create());
    // The window (and its context) goes first; a new one comes; only then is
    // the old renderer replaced, with the new context current.
    window_.close();
    openWindow(480, 800);
    if (IsSkipped()) return;
    expectThresholdClipDraws();
}

TEST_F(GlRendererTest, DroppingUnusedTexturesFreesTheirGlTextures) {
    Scene* scene = Scene::create();
    scene->addChild(sprite(sc::kPanelFrame, {100, 100}));
    render(scene);
    Texture2D* page =
        SpriteFrameCache::shared().getSpriteFrameByName(sc::kPanelFrame)->getTexture();
    const GLuint name = page->getBackendHandle();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    // The decoded picture goes once GL has it; GL's copy is counted.
    EXPECT_TRUE(page->getPixels().empty());
    const uint64_t pageBytes = static_cast<uint64_t>(page->getPixelsWide()) *
                               static_cast<uint64_t>(page->getPixelsHigh()) * 4;
    const GlTextureBytes before = renderer_->textureBytes();
    EXPECT_GE(before.resident, pageBytes);
    EXPECT_EQ(before.residentPeak, before.resident);
    // The scene ends: its frames and then their pages go.
    Director::getInstance().reset();
    SpriteFrameCache::shared().removeUnusedSpriteFrames();
    EXPECT_GE(TextureCache::shared().removeUnusedTextures(), 1u);
    EXPECT_EQ(TextureCache::shared().getTextureForKey("showcase/ui.png"), nullptr);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(renderer_->textureBytes().resident, before.resident - pageBytes);
    EXPECT_EQ(renderer_->textureBytes().residentPeak, before.residentPeak);
}

// A picture file of a size no power of two: left half green, right half
// orange, as the baker's pages now are.
constexpr int kOddWide = 90, kOddHigh = 50;
constexpr const char* kOddPicture = "odd.png";
const Color4B kOddLeft(40, 200, 60, 255), kOddRight(240, 140, 20, 255);

class PictureRendererTest : public GlRendererTest {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Image odd;
        odd.width = kOddWide;
        odd.height = kOddHigh;
        for (int y = 0; y < kOddHigh; ++y)
            for (int x = 0; x < kOddWide; ++x) {
                const Color4B c = x < kOddWide / 2 ? kOddLeft : kOddRight;
                odd.rgba.insert(odd.rgba.end(), {c.r, c.g, c.b, c.a});
            }
        ASSERT_TRUE(odd.savePng(folder_ / kOddPicture));
    }
    static Sprite* picture(Vec2 at) {
        Sprite* s = Sprite::create(kOddPicture);
        s->setPosition(at);
        s->setScale(2);
        return s;
    }
    static Texture2D* cached(const char* key) {
        return TextureCache::shared().getTextureForKey(key);
    }
    static uint64_t bytesOf(const Texture2D* t) {
        return static_cast<uint64_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
    }
};

TEST_F(PictureRendererTest, PicturesOfAnySizeDrawClampedAndWithoutMipmaps) {
    Scene* scene = Scene::create();
    scene->addChild(picture({240, 400}));
    const Image frame = render(scene);
    // Scaled twice: 180 × 100 design units around the middle.
    EXPECT_TRUE(near(at(frame, {170, 400}), kOddLeft));
    EXPECT_TRUE(near(at(frame, {310, 400}), kOddRight));
    EXPECT_TRUE(near(at(frame, {240, 460}), Color4B(0, 0, 0, 255)));
    // A texture that is no power of two is complete in ES 2.0 only so.
    glBindTexture(GL_TEXTURE_2D, cached(kOddPicture)->getBackendHandle());
    GLint wrapS = 0, wrapT = 0, minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(minFilter == GL_LINEAR || minFilter == GL_NEAREST) << minFilter;
    keep(frame, "odd-picture");
}

TEST_F(PictureRendererTest, ANewSceneLetsGoOfWhatNothingShowsAndDrawsItAgainWhenShown) {
    Scene* first = Scene::create();
    first->addChild(sprite(sc::kPanelFrame, {100, 100}));
    first->addChild(picture({240, 400}));
    first->addChild(sprite(sc::kPieceFrames[0], {400, 700}));
    render(first);
    Texture2D* ui = cached("showcase/ui.png");
    Texture2D* odd = cached(kOddPicture);
    Texture2D* pieces = cached("showcase/pieces.png");
    ASSERT_TRUE(ui && odd && pieces);
    const GLuint uiName = ui->getBackendHandle(), oddName = odd->getBackendHandle();
    ASSERT_TRUE(glIsTexture(uiName) && glIsTexture(oddName));
    const GlTextureBytes shown = renderer_->textureBytes();

    // A sprite of the interface page that no scene shows still holds it, as
    // a dialog made ahead of time does.
    RefPtr<Sprite> offstage(sprite(sc::kCellFrame, {0, 0}));
    Scene* second = Scene::create();
    second->addChild(sprite(sc::kPieceFrames[1], {400, 700}));
    render(second);
    EXPECT_FALSE(glIsTexture(oddName));
    EXPECT_EQ(odd->getBackendHandle(), 0u);
    EXPECT_EQ(cached(kOddPicture), odd) << "the texture itself stays cached";
    EXPECT_TRUE(glIsTexture(uiName));
    EXPECT_NE(pieces->getBackendHandle(), 0u);
    EXPECT_EQ(renderer_->textureBytes().resident, shown.resident - bytesOf(odd));

    offstage.reset();
    Scene* third = Scene::create();
    third->addChild(sprite(sc::kPieceFrames[2], {400, 700}));
    render(third);
    EXPECT_FALSE(glIsTexture(uiName));
    EXPECT_EQ(ui->getBackendHandle(), 0u);
    EXPECT_EQ(renderer_->textureBytes().resident, shown.resident - bytesOf(odd) - bytesOf(ui));

    // Shown again, both are read from their files and drawn as before.
    Scene* fourth = Scene::create();
    fourth->addChild(sprite(sc::kPanelFrame, {100, 100}));
    fourth->addChild(picture({240, 400}));
    fourth->addChild(sprite(sc::kPieceFrames[3], {400, 700}));
    const Image frame = render(fourth);
    EXPECT_TRUE(near(at(frame, {100, 100}), Color4B(200, 200, 200, 255)));
    EXPECT_TRUE(near(at(frame, {170, 400}), kOddLeft));
    EXPECT_TRUE(near(at(frame, {310, 400}), kOddRight));
    EXPECT_EQ(renderer_->textureBytes().resident, shown.resident);
    EXPECT_EQ(renderer_->textureBytes().uploaded, shown.uploaded + bytesOf(odd) + bytesOf(ui));
    keep(frame, "shown-again");
}

TEST_F(GlRendererTest, GlyphPagesUploadAgainWhenNewCharactersArrive) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("bX", sc::kTrueTypeFont, 40);
    label->setPosition(240, 400);
    scene->addChild(label);
    const GlTextureBytes empty = renderer_->textureBytes();
    render(scene);
    EXPECT_GE(renderer_->lastFrameStats().textureUploads, 1u);
    // Held a byte a pixel (glyphs are white: alpha alone, drawn white of
    // it, samples as four channels), and only the page's rows in use: one
    // row of glyphs, at most 80 pixels high at twice the size, and a clear
    // one, in steps of 64 rows.
    const uint64_t copyBytes = renderer_->textureBytes().resident - empty.resident;
    EXPECT_EQ(copyBytes % TrueTypeFont::kPageSide, 0u);
    EXPECT_GE(copyBytes, uint64_t{TrueTypeFont::kPageSide} * 64);
    EXPECT_LE(copyBytes, uint64_t{TrueTypeFont::kPageSide} * 128);
    harness_.runFrames(1);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0u);
    const GlTextureBytes before = renderer_->textureBytes();
    label->setString("bXaYZ");  // no taller than "bX"
    harness_.runFrames(1);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
    // The copy is sent whole again, held once; the new letters are on the same row.
    EXPECT_EQ(renderer_->textureBytes().uploaded, before.uploaded + copyBytes);
    EXPECT_EQ(renderer_->textureBytes().resident, before.resident);
    Image frame;
    ASSERT_TRUE(renderer_->readPixels(frame));
    // Ink of the new letters right of where "ab" ended.
    int ink = 0;
    for (float x = 250; x < 340; ++x)
        for (float y = 385; y < 415; ++y) ink += at(frame, {x, y}).r > 200;
    EXPECT_GT(ink, 100);
    // A second row of glyphs: the copy grows to hold it, and both rows draw.
    std::string many;
    for (char c = 'A'; c <= 'Z'; ++c) many += c;
    for (char c = 'a'; c <= 'z'; ++c) many += c;
    Label* more = Label::createWithTTF(many, sc::kTrueTypeFont, 40);
    more->setScale(0.2f);
    more->setPosition(240, 200);
    scene->addChild(more);
    harness_.runFrames(1);
    EXPECT_GT(renderer_->textureBytes().resident - empty.resident, copyBytes);
    EXPECT_LT(renderer_->textureBytes().resident - empty.resident,
              uint64_t{TrueTypeFont::kPageSide} * TrueTypeFont::kPageSide);
    ASSERT_TRUE(renderer_->readPixels(frame));
    ink = 0;
    for (float x = 250; x < 340; ++x)
        for (float y = 385; y < 415; ++y) ink += at(frame, {x, y}).r > 200;
    EXPECT_GT(ink, 100) << "the first row still draws from the grown copy";
    keep(frame, "glyph-rows");
}

// A page of two pixels per design unit, as the game's are, 1024 × 512: two
// tiles of one colour (edges repeated one pixel out, then clear, as the
// baker packs them) and a one-pixel checkerboard.
constexpr const char* kDenseSheet = "dense.plist";
constexpr const char* kDensePage = "dense_0.png";
const Color4B kTile(230, 120, 40, 255);

class HalvedPageTest : public GlRendererTest {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Image page;
        page.width = 1024;
        page.height = 512;
        page.rgba.assign(static_cast<size_t>(page.width) * page.height * 4, 0);
        auto put = [&](int x, int y, Color4B c) {
            uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        };
        // Tiles at x 2 and 207 (an odd start), 200 × 200, with their ring.
        for (int x0 : {2, 207})
            for (int y = 1; y <= 202; ++y)
                for (int x = x0 - 1; x <= x0 + 200; ++x) put(x, y, kTile);
        for (int y = 2; y < 130; ++y)
            for (int x = 412; x < 540; ++x) {
                const bool white = (x + y) % 2 == 0;
                put(x, y, white ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255));
            }
        ASSERT_TRUE(page.savePng(folder_ / kDensePage));
        std::ofstream(folder_ / kDenseSheet) << R"({"format": "sweetfall-atlas", "version": 1,
  "pages": [{"image": "dense_0.png", "width": 1024, "height": 512, "scale": 2}],
  "frames": {
    "tile_a": {"page": 0, "x": 2, "y": 2, "w": 200, "h": 200},
    "tile_b": {"page": 0, "x": 207, "y": 2, "w": 200, "h": 200},
    "checker": {"page": 0, "x": 412, "y": 2, "w": 128, "h": 128}
  }
})";
        ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(kDenseSheet));
    }
    static Texture2D* page() { return TextureCache::shared().getTextureForKey(kDensePage); }
    static constexpr uint64_t kFullBytes = 1024 * 512 * 4;
};

TEST_F(HalvedPageTest, APageDrawnAtHalfTheScreensDensityIsHeldAtHalfItsSize) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(0, 0, 0, 255), Rect(0, 0, 480, 800)));
    scene->addChild(sprite("tile_a", {120, 400}));
    const Image frame = render(scene);
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(renderer_->isHalved(page()));
    EXPECT_EQ(renderer_->textureBytes().resident, kFullBytes / 4 + 2 * 2 * 2);  // and the white
    EXPECT_TRUE(near(at(frame, {120, 400}), kTile, 1));
    // Its edges where the page's own would be: 100 design units wide.
    EXPECT_TRUE(near(at(frame, {70.5f, 400}), kTile, 1));
    EXPECT_TRUE(near(at(frame, {69.5f, 400}), Color4B(0, 0, 0, 255), 1));
    keep(frame, "halved-page");
}

// Tiles that meet (board cells) drawn a little smaller than half: where
// they meet the halved page must not let the gap around its frames through.
TEST_F(HalvedPageTest, TilesOfAHalvedPageMeetWithoutASeam) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(0, 0, 0, 255), Rect(0, 0, 480, 800)));
    scene->addChild(sprite("tile_a", {120, 400}));  // first: halves the page
    for (int i = 0; i < 4; ++i) {
        Sprite* s = sprite(i % 2 ? "tile_b" : "tile_a", {0, 0});
        s->setAnchorPoint({0, 0});
        s->setScale(0.96f);
        s->setPosition(20.3f + i * 96.f, 100.6f);
        scene->addChild(s);
    }
    const Image frame = render(scene);
    ASSERT_TRUE(renderer_->isHalved(page()));
    int worst = 0;
    for (int x = 22; x < 400; ++x)
        for (int y : {110, 150, 190}) {
            const Color4B c = at(frame, {x + 0.5f, y + 0.5f});
            worst = std::max(
                {worst, std::abs(c.r - kTile.r), std::abs(c.g - kTile.g), std::abs(c.b - kTile.b)});
        }
    EXPECT_LE(worst, 2);
    keep(frame, "halved-seams");
}

TEST_F(HalvedPageTest, AFrameDrawnLargerDrawsFromItsOwnFullSizeCopy) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(0, 0, 0, 255), Rect(0, 0, 480, 800)));
    scene->addChild(sprite("tile_a", {120, 400}));
    Sprite* checker = sprite("checker", {0, 0});
    checker->setAnchorPoint({0, 0});
    checker->setPosition(300, 300);
    scene->addChild(checker);
    Image frame = render(scene);
    ASSERT_TRUE(renderer_->isHalved(page()));
    // At half: the checkerboard is its average.
    EXPECT_TRUE(near(at(frame, {332.5f, 332.5f}), Color4B(128, 128, 128, 255), 2));
    const GlTextureBytes halved = renderer_->textureBytes();
    // Twice as large, a screen pixel for each of its pixels: black and white again.
    checker->setScale(2);
    harness_.runFrames(1);
    ASSERT_TRUE(renderer_->readPixels(frame));
    int dark = 0, light = 0;
    for (int x = 310; x < 350; ++x) {
        const Color4B c = at(frame, {x + 0.5f, 340.5f});
        dark += c.r < 10;
        light += c.r > 245;
    }
    EXPECT_GE(dark, 18);
    EXPECT_GE(light, 18);
    EXPECT_TRUE(renderer_->isHalved(page()));
    // The copy holds the frame and a pixel around it.
    EXPECT_EQ(renderer_->textureBytes().resident, halved.resident + 130 * 130 * 4);
    keep(frame, "halved-patch");
}

TEST_F(HalvedPageTest, AScreenOfAnotherDensityReadsHalvedPagesAgain) {
    Scene* scene = Scene::create();
    scene->addChild(sprite("tile_a", {120, 400}));
    render(scene);
    ASSERT_TRUE(renderer_->isHalved(page()));
    // Twice the pixels for the same design area: the page is drawn at a
    // screen pixel for each of its own, so it goes to GL whole.
    renderer_->setDrawableSize(960, 1600);
    harness_.runFrames(1);
    EXPECT_FALSE(renderer_->isHalved(page()));
    EXPECT_EQ(renderer_->textureBytes().resident, kFullBytes);
}

// A white-alpha texture (a glyph page: one byte a pixel) draws as white of
// that alpha and is held in GL as alpha alone, a byte a pixel.
TEST_F(GlRendererTest, WhiteAlphaTexturesDrawWhiteOfTheirAlpha) {
    std::vector<uint8_t> alpha(64 * 64, 128);
    for (int x = 0; x < 64; ++x) alpha[x] = 255;  // the top row opaque
    Texture2D* texture = Texture2D::createWhiteWithAlpha("test:white-alpha", 64, 64, alpha);
    TextureCache::shared().addTexture(texture);
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(200, 0, 0, 255), Rect(0, 0, 480, 800)));
    Sprite* s =
        Sprite::createWithSpriteFrame(SpriteFrame::create("test:white-alpha", Rect(0, 0, 64, 64)));
    s->setScale(2);
    s->setPosition(240, 400);
    scene->addChild(s);
    // Drawn next, a picture of four channels is its own colour again.
    scene->addChild(sprite(sc::kPanelFrame, {100, 100}));
    const GlTextureBytes before = renderer_->textureBytes();
    const Image frame = render(scene);
    EXPECT_TRUE(near(at(frame, {240, 400}), Color4B(227, 128, 128, 255), 2));
    EXPECT_TRUE(near(at(frame, {240, 463}), Color4B(255, 255, 255, 255), 2));
    EXPECT_TRUE(near(at(frame, {100, 100}), Color4B(200, 200, 200, 255)));
    // And the white texture of the layer (grey, two bytes a pixel) and the panel's page.
    EXPECT_EQ(renderer_->textureBytes().resident - before.resident,
              64u * 64 + 2 * 2 * 2 + 128 * 128 * 4);
    EXPECT_EQ(texture->getPixels().size(), 64u * 64);  // kept, a byte a pixel
}

// A picture too large to be decoded whole goes to GL in bands: the frame
// shows its pixels exactly.
TEST_F(PictureRendererTest, LargePicturesUploadInBandsPixelForPixel) {
    Image picture;
    picture.width = 400;
    picture.height = 300;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(x * 255 / 399),
                                                     static_cast<uint8_t>(y * 255 / 299),
                                                     static_cast<uint8_t>((x ^ y) & 0xFF), 255});
    ASSERT_TRUE(picture.savePng(folder_ / "large.png"));
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("large.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(40, 250);
    scene->addChild(s);
    const Image frame = render(scene);
    EXPECT_FALSE(renderer_->isHalved(cached("large.png")));
    EXPECT_TRUE(cached("large.png")->getPixels().empty());  // never held decoded
    int worst = 0;
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 3) {
            const uint8_t* want = picture.at(x, y);
            const uint8_t* got = frame.at(40 + x, 800 - 250 - 300 + y);
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(want[c] - got[c]));
        }
    EXPECT_LE(worst, 1);
}

// The textures a draw call takes follow the driver unless asked: a software
// rasteriser reads each of a call's textures in every pixel, so there every
// texture draws in a call of its own; asked, the width holds (at most eight).
TEST_F(BatchingTest, OnTheSoftwareRasteriserEachTextureDrawsInACallOfItsOwn) {
    Director::getInstance().setRenderer(nullptr);
    renderer_ = nullptr;
    GlRendererOptions wide;
    wide.maxBatchTextures = 20;
    EXPECT_EQ(GlRenderer(wide).maxBatchTextures(), 8);
    auto chosen = std::make_unique<GlRenderer>();
    ASSERT_TRUE(chosen->isReady());
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name || !std::strstr(name, "llvmpipe"))
        GTEST_SKIP() << "not Mesa's software rasteriser: " << (name ? name : "no name");
    EXPECT_EQ(chosen->maxBatchTextures(), 1);
    renderer_ = chosen.get();
    Director::getInstance().setRenderer(std::move(chosen));
    Scene* scene = Scene::create();
    const std::string frames = "ppuupa";  // three runs of one texture each
    for (size_t i = 0; i < frames.size(); ++i) {
        Sprite* s = frames[i] == 'p'   ? sprite(sc::kPieceFrames[i % 4], {})
                    : frames[i] == 'u' ? sprite(sc::kPanelFrame, {})
                                       : own(frames[i]);
        s->setPosition(20.f + i * 20, 400);
        scene->addChild(s);
    }
    render(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 4u);
}

// Programs linked once are kept in the cache file and loaded from it by the
// next renderer; a cache that is not one is compiled over.
TEST_F(GlRendererTest, ProgramCacheKeepsLinkedProgramsForTheNextRenderer) {
    Director::getInstance().setRenderer(nullptr);
    renderer_ = nullptr;
    const std::string cache = folder_ / "cache/gl-programs.bin";
    GlRendererOptions options;
    options.programCache = cache;
    {
        GlRenderer first(options);
        ASSERT_TRUE(first.isReady());
        EXPECT_FALSE(first.programsFromCache());
        ASSERT_TRUE(std::filesystem::exists(cache));
    }
    {
        GlRenderer second(options);
        ASSERT_TRUE(second.isReady());
        EXPECT_TRUE(second.programsFromCache());
    }
    std::ofstream(cache, std::ios::trunc) << "sweetfall-gl-programs 1\nsomething else\n";
    auto third = std::make_unique<GlRenderer>(options);
    ASSERT_TRUE(third->isReady());
    EXPECT_FALSE(third->programsFromCache());
    renderer_ = third.get();
    Director::getInstance().setRenderer(std::move(third));
    {
        GlRenderer fourth(options);  // the rewritten cache loads
        EXPECT_TRUE(fourth.programsFromCache());
    }
    // The renderer above was made before `fourth` took the textures' epoch:
    // a renderer made last draws.
    Director::getInstance().setRenderer(nullptr);
    auto drawing = std::make_unique<GlRenderer>(options);
    ASSERT_TRUE(drawing->programsFromCache());
    renderer_ = drawing.get();
    Director::getInstance().setRenderer(std::move(drawing));
    expectThresholdClipDraws();
}

}  // namespace
}  // namespace engine
