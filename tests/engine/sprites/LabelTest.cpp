/*
 * Tests text from font data to laid-out glyphs, for bitmap and TrueType fonts, and the UTF-8
 * decoder. The bitmap tests write a tiny three-glyph font into a temporary asset folder, so
 * positions, sizes and texture coordinates can be worked out by hand and compared exactly. Broken
 * or missing fonts must give no font and a single log line, which LogCapture counts; it has to
 * exist before the call that logs. The TrueType tests check plausible ranges and ink on the page,
 * since exact shapes depend on the font file.
 */
#include "engine/sprites/Label.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/sprites/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using render_test::AssetFolder;

// Three glyphs on a 64 × 32 page: 'A' 10 wide, 'B' 8 wide, space advance only.
constexpr const char* kFont = R"(info face="Test" size=20 bold=0
common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0
page id=0 file="test.png"
chars count=3
char id=65 x=0 y=0 width=10 height=14 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15
char id=66 x=12 y=0 width=8 height=14 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15
char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
kernings count=1
kerning first=65 second=66 amount=-2
)";

// Puts the font and its page picture in place before each test; the picture's 64 × 32 matches
// scaleW and scaleH in the font text.
class BitmapLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets_.writeText("fonts/test.fnt", kFont);
        assets_.writePng("fonts/test.png", 64, 32, Color4B(255, 255, 255, 255));
    }
    AssetFolder assets_;
};

TEST_F(BitmapLabelTest, ReadsTheFontFile) {
    BitmapFont* font = FontCache::shared().getBitmapFont("fonts/test.fnt");
    // Stops the test here on failure, because the lines below dereference the font.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getGlyphCount(), 3u);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 20);
    EXPECT_FLOAT_EQ(font->getBase(), 16);
    ASSERT_EQ(font->getPageCount(), 1u);
    EXPECT_EQ(font->getPage(0)->getKey(), "fonts/test.png");  // beside the .fnt
    const Glyph* a = font->getGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, Rect(0, 0, 10, 14));
    EXPECT_EQ(a->offset, Vec2(1, 2));
    EXPECT_FLOAT_EQ(a->advance, 12);
    // Kerning belongs to an ordered pair: the file lists A before B only, so B before A gets 0.
    EXPECT_FLOAT_EQ(font->getKerning('A', 'B'), -2);
    EXPECT_FLOAT_EQ(font->getKerning('B', 'A'), 0);
    EXPECT_EQ(font->getGlyph('Z'), nullptr);
}

// Follows the pen through "AB A": A starts at 0, B at 12 - 2 = 10, the space at 19 and the last A
// at 24. Each quad adds its glyph's xoffset to the pen, which gives left edges of 1, 10 and 25.
// Vertically a quad's lower edge is 20 - 2 - 14 = 4, with y pointing up.
TEST_F(BitmapLabelTest, LaysGlyphsOutWithOffsetsAdvancesAndKerning) {
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AB A");
    ASSERT_NE(label->getFont(), nullptr);
    // A: 12, kern -2, B: 9, space 5, A 12 → 36 wide; one line of 20.
    EXPECT_EQ(label->getContentSize(), Size(36, 20));
    const auto& q = label->getGlyphQuads();
    ASSERT_EQ(q.size(), 3u);  // the space draws nothing
    // Top of the line is y = 20; 'A' sits 2 below it and 1 right of the pen.
    EXPECT_EQ(q[0].local, Rect(1, 4, 10, 14));
    EXPECT_EQ(q[1].local, Rect(10, 4, 8, 14));
    EXPECT_EQ(q[2].local, Rect(25, 4, 10, 14));
    // The picture comes from B's place on the page (x = 12), which has nothing to do with where
    // the pen put it (x = 10).
    EXPECT_EQ(q[1].texRect, Rect(12, 0, 8, 14));

    std::vector<Vertex2D> v;
    label->setColor(Color3B(1, 2, 3));
    label->buildQuads(AffineTransform::identity(), 0, Size(64, 32), v);
    // Four vertices for each of the three visible glyphs.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].pos, Vec2(1, 4));
    EXPECT_EQ(v[0].uv, Vec2(0, 14 / 32.f));  // bottom-left of the glyph picture
    // Vertex 3 is the corner opposite vertex 0. Texture v runs down the page while y runs up, so
    // the top of the glyph has v = 0.
    EXPECT_EQ(v[3].uv, Vec2(10 / 64.f, 0));
    EXPECT_EQ(v[0].color, Color4B(1, 2, 3, 255));
}

TEST_F(BitmapLabelTest, LinesAlignWithinTheWidestLine) {
    struct Case {
        TextAlign align;
        float secondLineX;
    };
    // "AB" is 19 wide (12 - 2 + 9), "B" is 9: 10 to spare on the second line.
    const Case cases[] = {{TextAlign::Left, 0}, {TextAlign::Center, 5}, {TextAlign::Right, 10}};
    // The line break makes no quad, so q[2] is the B of the second line. Its xoffset is 0, which
    // makes its left edge the start of that line: (19 - 9) / 2 = 5 when centred.
    for (const Case& c : cases) {
        Label* label = Label::createWithBMFont("fonts/test.fnt", "AB\nB");
        label->setAlignment(c.align);
        EXPECT_EQ(label->getContentSize(), Size(19, 40));
        const auto& q = label->getGlyphQuads();
        ASSERT_EQ(q.size(), 3u);
        EXPECT_FLOAT_EQ(q[2].local.minX(), c.secondLineX);
        EXPECT_FLOAT_EQ(q[2].local.minY(), 4);  // the second line is the lower one
        // Two lines make the label 40 high, so the first line's glyphs sit at 40 - 2 - 14 = 24.
        EXPECT_FLOAT_EQ(q[0].local.minY(), 24);
    }
}

TEST_F(BitmapLabelTest, MissingCharacterIsSkippedWithOneLogLine) {
    LogCapture log;
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AZA");
    // Changing the text lays it out again, with two more Zs; the character must still be reported
    // only once over both layouts.
    label->setString("AZZA");
    EXPECT_EQ(label->getGlyphQuads().size(), 2u);
    EXPECT_EQ(log.count("no character U+005A"), 1u);
}

TEST(LabelFallbackTest, MissingFontLogsOnceAndKeepsAPlausibleSize) {
    AssetFolder assets;
    LogCapture log;
    Label* a = Label::createWithBMFont("fonts/none.fnt", "1234");
    Label* b = Label::createWithBMFont("fonts/none.fnt", "12");
    EXPECT_EQ(a->getFont(), nullptr);
    // Without a font there are no advances to add up, yet the size must still grow with the text,
    // so that four characters are wider than two.
    EXPECT_GT(a->getContentSize().width, b->getContentSize().width);
    EXPECT_EQ(log.count("'fonts/none.fnt' not found"), 1u);
}

// One broken font text; name becomes part of the test's name and logFragment must appear in the
// message.
struct BadFont {
    const char* name;
    const char* text;
    const char* logFragment;
};

// Each row breaks one rule. In GlyphOutsidePage the glyph runs from x = 4 to 4 + 8 = 12 on a page
// 8 wide; in PageIdTooBig one page allows only id 0; in PageWithoutFile two pages are promised and
// only page 0 is named.
const BadFont kBadFonts[] = {
    {"NoCommon", "info face=x\nchar id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1",
     "'char' before 'common'"},
    {"EmptyFile", "", "no 'common' line"},
    {"CommonWithoutSize", "common lineHeight=10 base=8\n", "'common' needs"},
    {"PageOutsideTree",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"../x.png\"",
     "relative path"},
    {"PageIdTooBig",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=1 file=\"x.png\"",
     "'page' needs"},
    {"PageWithoutFile",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=2\npage id=0 file=\"x.png\"",
     "page 1 has no file"},
    {"GlyphOutsidePage",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"x.png\"\n"
     "char id=65 x=4 y=0 width=8 height=4 xoffset=0 yoffset=0 xadvance=8",
     "char 65 lies outside"},
    {"GlyphNotANumber",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"x.png\"\n"
     "char id=65 x=zero y=0 width=8 height=4 xoffset=0 yoffset=0 xadvance=8",
     "'char' needs"},
    {"BadKerning",
     "common lineHeight=10 base=8 scaleW=8 scaleH=8 pages=1\npage id=0 file=\"x.png\"\n"
     "kerning first=65 amount=1",
     "'kerning' needs"},
};

class BadFontTest : public ::testing::TestWithParam<BadFont> {};

// The text is parsed directly, with no file behind it; "bad.fnt" is just the name that the message
// has to carry.
TEST_P(BadFontTest, GivesNoFontAndOneLine) {
    AssetFolder assets;
    LogCapture log;
    EXPECT_EQ(BitmapFont::createWithText(GetParam().text, "bad.fnt"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("bad.fnt"), std::string::npos);
    EXPECT_NE(log.lines()[0].find(GetParam().logFragment), std::string::npos) << log.lines()[0];
}

// The names come from the table, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Fonts, BadFontTest, ::testing::ValuesIn(kBadFonts),
                         [](const auto& info) { return std::string(info.param.name); });

// Glyphs are drawn larger than their design size by kOversample, while the label's size stays in
// design units; that is why a 24-point line must measure between 24 and 36 whatever the factor.
TEST(TrueTypeLabelTest, RasterisesGlyphsOntoAPageAndMeasuresInDesignUnits) {
    AssetFolder assets;
    Label* label = Label::createWithTTF("Hi 7", render_test::kDejaVu, 24);
    Font* font = label->getFont();
    ASSERT_NE(font, nullptr) << "needs " << render_test::kDejaVu << " (fonts-dejavu-core)";
    EXPECT_FLOAT_EQ(font->getScale(), TrueTypeFont::kOversample);
    // About one line of a 24-point font, in design units.
    EXPECT_GE(label->getContentSize().height, 24);
    EXPECT_LT(label->getContentSize().height, 36);
    EXPECT_GT(label->getContentSize().width, 24);
    ASSERT_EQ(label->getGlyphQuads().size(), 3u);  // H, i, 7; the space has no picture
    // The glyphs' pictures are on the page: ink where they are, nothing elsewhere.
    Texture2D* page = font->getPage(0);
    ASSERT_NE(page, nullptr);
    const Rect r = label->getGlyphQuads()[0].texRect;
    // The page keeps one byte a pixel: white glyphs, their coverage.
    ASSERT_EQ(page->getPixelFormat(), PixelFormat::WhiteAlpha);
    const auto& px = page->getPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(TrueTypeFont::kPageSide) * TrueTypeFont::kPageSide);
    unsigned ink = 0;
    // Counts the pixels of the H that are more than half covered. More than a fifth of its box
    // must be inked, which a blank picture or a wrong rectangle would not reach.
    for (int y = static_cast<int>(r.minY()); y < r.maxY(); ++y)
        for (int x = static_cast<int>(r.minX()); x < r.maxX(); ++x)
            ink += px[static_cast<size_t>(y) * TrueTypeFont::kPageSide + x] > 128;
    EXPECT_GT(ink, r.size.width * r.size.height / 5);
    // The last pixel of the page: three glyphs come nowhere near filling it, so it must still be
    // empty.
    EXPECT_EQ(px[static_cast<size_t>(TrueTypeFont::kPageSide - 1) * TrueTypeFont::kPageSide +
                 TrueTypeFont::kPageSide - 1],
              0);
    // Same file and size: the same font, so labels share pages.
    EXPECT_EQ(Label::createWithTTF("x", render_test::kDejaVu, 24)->getFont(), font);
}

// The file exists here but its contents are no font, unlike the missing-file case above.
TEST(TrueTypeLabelTest, NotAFontIsOneLogLine) {
    AssetFolder assets;
    assets.writeText("fonts/fake.ttf", "this is not a font file at all");
    LogCapture log;
    Label* label = Label::createWithTTF("x", "fonts/fake.ttf", 20);
    EXPECT_EQ(label->getFont(), nullptr);
    EXPECT_EQ(log.count("not a TrueType font"), 1u);
}

struct Utf8Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> codepoints;
};

// Each byte that cannot be part of a valid sequence becomes its own U+FFFD, so a cut-off
// three-byte sequence with two bytes left gives two. C3 A9 is 3 × 64 + 41 = 0xE9. C0 AF would give
// 0x2F, which fits in one byte, and ED A0 80 would give the surrogate 0xD800; both are refused.
TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    const Utf8Case cases[] = {
        {"Ascii", "Ab1", {'A', 'b', '1'}},
        {"TwoBytes", "\xC3\xA9", {0xE9}},
        {"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},
        {"FourBytes", "\xF0\x9F\x8D\xAC", {0x1F36C}},
        {"Truncated", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
        {"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"StrayContinuation", "\x80x", {0xFFFD, 'x'}},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(decodeUtf8(c.text), c.codepoints) << c.name;
}

}  // namespace
}  // namespace engine
