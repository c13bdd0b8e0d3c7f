/*
 * Checks how a sprite turns a frame into a drawable quad, and how a plain colour layer builds its
 * own. For a sprite, texMapping() gives the picture's rectangle in content space and a texture
 * coordinate for each corner; buildQuad() carries that rectangle through a transform and adds
 * colour and opacity. Both take the page size as an argument, so the tests write no image file.
 * Corners run bottom-left, bottom-right, top-left, top-right, and the expected values depend on
 * that order.
 */
#include "engine/sprites/Sprite.h"

#include "engine/render/RenderTestSupport.h"
#include "engine/sprites/LayerColor.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Powers of two keep the divisions in px() exact in float.
constexpr Size kPage{256, 128};

struct QuadCase {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    // Left empty, the untrimmed size comes from the rectangle itself, taken upright: 40 × 90
    // stored turned gives 90 × 40.
    Size original;
    float scale;
    bool flipX, flipY;
    Rect expectedRect;   // where the picture lands in content space
    Vec2 expectedUv[4];  // bottom-left, bottom-right, top-left, top-right
};

// Turns page pixels into texture coordinates. Rows count down from the top of the page, so a
// bottom corner has the larger y: 4 + 60 = 64 in the plain case.
Vec2 px(float x, float y) {
    return {x / kPage.width, y / kPage.height};
}

// In Trimmed the left edge is (40 - 20) / 2 + 3 = 13 and the lower edge (50 - 30) / 2 - 2 = 8. A
// flip mirrors within the untrimmed size, so the rectangle moves too: 40 - 13 - 20 = 7 across, or
// 50 - 8 - 30 = 12 up. The texture corners swap in pairs at the same time.
const QuadCase kQuadCases[] = {
    {"Plain",
     {2, 4, 100, 60},
     false,
     {},
     {},
     1,
     false,
     false,
     {0, 0, 100, 60},
     {px(2, 64), px(102, 64), px(2, 4), px(102, 4)}},
    // Stored 40 × 90 turned clockwise: the upright top edge is the stored right edge.
    {"Rotated",
     {110, 0, 40, 90},
     true,
     {},
     {},
     1,
     false,
     false,
     {0, 0, 90, 40},
     {px(110, 0), px(110, 90), px(150, 0), px(150, 90)}},
    // Kept 20 × 30 of 40 × 50, its centre 3 right and 2 down of the untrimmed centre.
    {"Trimmed",
     {0, 0, 20, 30},
     false,
     {3, -2},
     {40, 50},
     1,
     false,
     false,
     {13, 8, 20, 30},
     {px(0, 30), px(20, 30), px(0, 0), px(20, 0)}},
    {"TrimmedFlippedX",
     {0, 0, 20, 30},
     false,
     {3, -2},
     {40, 50},
     1,
     true,
     false,
     {7, 8, 20, 30},
     {px(20, 30), px(0, 30), px(20, 0), px(0, 0)}},
    {"TrimmedFlippedY",
     {0, 0, 20, 30},
     false,
     {3, -2},
     {40, 50},
     1,
     false,
     true,
     {13, 12, 20, 30},
     {px(0, 0), px(20, 0), px(0, 30), px(20, 30)}},
    {"RotatedFlippedX",
     {110, 0, 40, 90},
     true,
     {},
     {},
     1,
     true,
     false,
     {0, 0, 90, 40},
     {px(110, 90), px(110, 0), px(150, 90), px(150, 0)}},
    // Art at twice the design size shows at half.
    {"Scale2",
     {2, 4, 100, 60},
     false,
     {},
     {},
     2,
     false,
     false,
     {0, 0, 50, 30},
     {px(2, 64), px(102, 64), px(2, 4), px(102, 4)}},
};

class SpriteQuadTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(SpriteQuadTest, PictureLandsWhereTheFrameSays) {
    const QuadCase& c = GetParam();
    render_test::AssetFolder assets;
    SpriteFrame* frame =
        SpriteFrame::create("page.png", c.rect, c.rotated, c.offset, c.original, c.scale);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);

    SpriteTexMapping m;
    ASSERT_TRUE(sprite->texMapping(kPage, m));
    EXPECT_EQ(m.rect, c.expectedRect);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.uv[i].x, c.expectedUv[i].x, 1e-6) << "corner " << i;
        EXPECT_NEAR(m.uv[i].y, c.expectedUv[i].y, 1e-6) << "corner " << i;
    }

    // The quad is the mapped rectangle carried by the node's transform.
    AffineTransform t;
    // Maps (x, y) to (y + 100, 200 - x), so the corner (100, 60) lands on (160, 100).
    t.a = 0, t.b = -1, t.c = 1, t.d = 0, t.tx = 100, t.ty = 200;  // a clockwise quarter turn
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(40);
    Vertex2D q[4];
    ASSERT_TRUE(sprite->buildQuad(t, kPage, q));
    const Vec2 corners[4] = {{c.expectedRect.minX(), c.expectedRect.minY()},
                             {c.expectedRect.maxX(), c.expectedRect.minY()},
                             {c.expectedRect.minX(), c.expectedRect.maxY()},
                             {c.expectedRect.maxX(), c.expectedRect.maxY()}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 expected = t.apply(corners[i]);
        EXPECT_NEAR(q[i].pos.x, expected.x, 1e-4);
        EXPECT_NEAR(q[i].pos.y, expected.y, 1e-4);
        EXPECT_EQ(q[i].color, Color4B(10, 20, 30, 40));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, SpriteQuadTest, ::testing::ValuesIn(kQuadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteQuadTest, UvAtInterpolatesAcrossTheKeptPart) {
    render_test::AssetFolder assets;
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create("page.png", Rect(110, 0, 40, 90), true));
    SpriteTexMapping m;
    ASSERT_TRUE(sprite->texMapping(kPage, m));
    // The upright centre is the stored centre whatever the turn.
    const Vec2 mid = m.uvAt({45, 20});
    // (45, 20) is the middle of the upright 90 × 40 picture; in the page that is x = 110 + 40 / 2
    // and y = 0 + 90 / 2.
    EXPECT_NEAR(mid.x, 130 / 256.f, 1e-6);
    EXPECT_NEAR(mid.y, 45 / 128.f, 1e-6);
}

TEST(SpriteQuadTest, NoFrameNoQuad) {
    render_test::AssetFolder assets;
    Sprite* sprite = Sprite::create();
    Vertex2D q[4];
    EXPECT_FALSE(sprite->buildQuad(AffineTransform::identity(), kPage, q));
}

TEST(LayerColorTest, CoversItsSizeInItsColourAndFollowsTintAndFade) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 200), 100, 50);
    EXPECT_EQ(layer->getContentSize(), Size(100, 50));
    Node* parent = Node::create();
    parent->addChild(layer);
    // Set after the layer was added, so the values have to reach a child that is already there.
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    AffineTransform t;
    t.tx = 5;
    t.ty = 7;
    Vertex2D q[4];
    layer->buildQuad(t, q);
    EXPECT_EQ(q[0].pos, Vec2(5, 7));
    EXPECT_EQ(q[3].pos, Vec2(105, 57));
    // The parent's tint and fade multiply in per channel: green is 20 × 0 / 255 = 0, and alpha 200
    // × 128 / 255 rounds down to 100.
    EXPECT_EQ(q[0].color, Color4B(10, 0, 30, 200 * 128 / 255));
}

}  // namespace
}  // namespace engine
