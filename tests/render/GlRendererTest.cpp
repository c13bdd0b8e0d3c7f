#include "render/GlTestSupport.h"

#include <GLES2/gl2.h>

namespace engine {
namespace {

namespace sc = desktop::showcase;
using gl_test::near;
using gl_test::rgb;

class GlRendererTest : public gl_test::GlFixture {
protected:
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
};

struct BatchCase {
    const char* name;
    const char* frames;  // one letter per sprite: p = pieces atlas, u = interface atlas
    uint32_t drawCalls;
};

// Draw calls follow runs of one atlas in draw order, however long.
const BatchCase kBatchCases[] = {
    {"OneAtlas", "pppppppppppppppppppp", 1},
    {"TwoRuns", "ppppppppppuuuuuuuuuu", 2},
    {"Alternating", "pupupu", 6},
    {"RunsOfThree", "pppuuuppp", 3},
};

class BatchingTest : public GlRendererTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchingTest, OneDrawCallPerRunOfOneTexture) {
    Scene* scene = Scene::create();
    const std::string frames = GetParam().frames;
    for (size_t i = 0; i < frames.size(); ++i)
        scene->addChild(sprite(frames[i] == 'p' ? sc::kPieceFrames[i % 4] : sc::kPanelFrame,
                               Vec2(20.f + i * 20, 400)));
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
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);  // the background, then the atlas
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

TEST_F(GlRendererTest, AdditiveSpritesBreakTheBatchAndAddLight) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(100, 0, 0, 255), Rect(0, 0, 480, 800)));
    Sprite* glow = sprite(sc::kPanelFrame, {240, 400});
    glow->setBlendMode(BlendMode::Additive);
    glow->setColor(Color3B(0, 100, 255));
    glow->setOpacity(255);
    scene->addChild(glow);
    scene->addChild(sprite(sc::kPanelFrame, {100, 100}));
    const Image frame = render(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3u);
    // Grey 200 × (0, 100/255, 1) added to (100, 0, 0).
    EXPECT_TRUE(near(at(frame, {240, 400}), Color4B(100, 78, 200, 255)));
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
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B(0, 200, 0, 255), Rect(0, 0, 480, 800)));
    scene->addChild(sprite(sc::kPanelFrame, {240, 400}));
    const Image frame = render(scene);
    EXPECT_TRUE(near(at(frame, {10, 10}), Color4B(0, 200, 0, 255)));
    EXPECT_TRUE(near(at(frame, {240, 400}), Color4B(200, 200, 200, 255)));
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
    Label* label = Label::createWithTTF("ab", sc::kTrueTypeFont, 40);
    label->setPosition(240, 400);
    scene->addChild(label);
    render(scene);
    EXPECT_GE(renderer_->lastFrameStats().textureUploads, 1u);
    harness_.runFrames(1);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 0u);
    const GlTextureBytes before = renderer_->textureBytes();
    label->setString("abXYZ");
    harness_.runFrames(1);
    EXPECT_EQ(renderer_->lastFrameStats().textureUploads, 1u);
    // The page is sent whole again but held once, in two channels: glyphs
    // are white, so luminance and alpha sample the same as four.
    const uint64_t pageBytes = uint64_t{TrueTypeFont::kPageSide} * TrueTypeFont::kPageSide * 2;
    EXPECT_EQ(renderer_->textureBytes().uploaded, before.uploaded + pageBytes);
    EXPECT_EQ(renderer_->textureBytes().resident, before.resident);
    Image frame;
    ASSERT_TRUE(renderer_->readPixels(frame));
    // Ink of the new letters right of where "ab" ended.
    int ink = 0;
    for (float x = 250; x < 340; ++x)
        for (float y = 385; y < 415; ++y) ink += at(frame, {x, y}).r > 200;
    EXPECT_GT(ink, 100);
}

}  // namespace
}  // namespace engine
