// The two bitmap fonts load through the engine and hold every glyph the game
// prints: all of printable ASCII and any other character a game literal holds.
#include "AssetTestSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/sprites/Font.h"

#include <gtest/gtest.h>

namespace {

using namespace asset_test;

// Code points of a UTF-8 string (invalid bytes are taken as they are).
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; a stray continuation byte counts as a
        // character of its own. For the bytes C3 A9, C3 >> 5 is 6, so the length is 2, the mask 1F
        // leaves 3, and (3 << 6) | 29 gives E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        // A sequence cut off by the end of the string stops here; i then passes the size and ends
        // the outer loop.
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

class BitmapFontTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Files::shared().setAssetRoot(tree().string()); }
};

TEST_P(BitmapFontTest, HasEveryGlyphTheGamePrints) {
    // Capturing starts before the font is requested, so that complaints from loading it are seen.
    // The front() in the message below is evaluated only on failure, when there is a line to show.
    engine::LogCapture log;
    engine::BitmapFont* font = engine::FontCache::shared().getBitmapFont(GetParam());
    ASSERT_NE(font, nullptr) << GetParam();
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    std::set<uint32_t> needed;
    for (uint32_t c = 32; c <= 126; ++c) needed.insert(c);
    for (const Literal& lit : gameLiterals()) {
        for (uint32_t cp : codepoints(lit.text)) {
            // Literals are raw source text, so an escape such as \n arrives as a backslash and a
            // letter, both already in the ASCII set. Control codes and DEL need no glyph.
            if (cp >= 32 && cp != 127) needed.insert(cp);
        }
    }
    ASSERT_GE(font->getPageCount(), 1u);
    for (uint32_t cp : needed) {
        const engine::Glyph* g = font->getGlyph(cp);
        ASSERT_NE(g, nullptr) << GetParam() << " lacks U+" << std::hex << cp;
        EXPECT_GT(g->advance, 0) << GetParam() << " glyph " << cp;
        // A space may have an empty picture, but it still needs an advance to separate words.
        if (cp != ' ') {
            EXPECT_GT(g->rect.size.width * g->rect.size.height, 0) << GetParam() << " glyph " << cp;
        }
    }
    // Drawn large: labels show it at 0.33-0.6 scale.
    EXPECT_GT(font->getLineHeight(), 40);
}

INSTANTIATE_TEST_SUITE_P(Fonts, BitmapFontTest,
                         ::testing::Values("Font/fnt_common.fnt", "Font/fnt_commen.fnt"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names cannot contain slashes or dots, so "Font/fnt_common.fnt"
                             // becomes "fnt_common". The stems must differ, as duplicate names are
                             // rejected.
                             return fs::path(info.param).stem().string();
                         });

TEST(TrueTypeFont, TextWidgetsFontLoads) {
    // This test does not use the fixture, so it sets the asset root itself.
    engine::Files::shared().setAssetRoot(tree().string());
    engine::LogCapture log;
    EXPECT_NE(engine::FontCache::shared().getTrueTypeFont("Font/Comfortaa-Bold.ttf", 24), nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(fs::is_regular_file(tree() / "Font/LICENSE-font.txt"));
}

}  // namespace
