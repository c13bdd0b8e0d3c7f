/*
 * Writes atlas sheets as JSON text into a test asset folder, loads them into the shared
 * SpriteFrameCache and checks what the cache holds afterwards. The cache is shared by the whole
 * process and the tests compare its size with exact numbers, so they count on starting with an
 * empty one. The asset folder is set up before a sheet is written or loaded. One good sheet serves
 * the tests of geometry, reloading and removal; a table of broken ones drives a parameterised test
 * in which a load must fail as a whole.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/sprites/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using render_test::AssetFolder;

// Page 0 stores its art at scale 2; page 1 gives no scale and so counts as 1. Image paths are
// relative to the sheet's own folder, while frame names are keys that the cache looks up as
// written.
constexpr const char* kGoodSheet = R"({
  "format": "sweetfall-atlas", "version": 1,
  "pages": [{"image": "sym_0.png", "width": 256, "height": 128, "scale": 2},
            {"image": "sub/sym_1.png", "width": 64, "height": 64}],
  "frames": {
    "images/plist/sym/plain.png": {"page": 0, "x": 2, "y": 4, "w": 100, "h": 60},
    "images/plist/sym/turned.png": {"page": 0, "x": 110, "y": 0, "w": 40, "h": 90, "rotated": true},
    "images/plist/sym/trimmed.png": {"page": 1, "x": 0, "y": 0, "w": 20, "h": 30,
                                     "offsetX": 3, "offsetY": -2, "sourceW": 40, "sourceH": 50}
  }
})";

TEST(SpriteFrameCacheTest, LoadsEveryFrameWithItsGeometry) {
    AssetFolder assets;
    assets.writeText("images/plist/sym.plist", kGoodSheet);
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("images/plist/sym.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("images/plist/sym.plist"));
    EXPECT_EQ(cache.size(), 3u);

    SpriteFrame* plain = cache.getSpriteFrameByName("images/plist/sym/plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexturePath(), "images/plist/sym_0.png");  // beside the sheet
    // The rectangle stays in page pixels; the scale enters at the size, 100 / 2 by 60 / 2 = 50 ×
    // 30.
    EXPECT_EQ(plain->getRect(), Rect(2, 4, 100, 60));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_FLOAT_EQ(plain->getScale(), 2.f);
    EXPECT_EQ(plain->getOriginalSize(), Size(50, 30));  // pixels / scale

    SpriteFrame* turned = cache.getSpriteFrameByName("images/plist/sym/turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // Stored 40 × 90 turned: upright 90 wide, 40 high, at scale 2.
    EXPECT_EQ(turned->getOriginalSize(), Size(45, 20));

    SpriteFrame* trimmed = cache.getSpriteFrameByName("images/plist/sym/trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getTexturePath(), "images/plist/sub/sym_1.png");
    // This is the source size from the sheet, not the 20 × 30 kept in the page, so layout can
    // treat the picture as if nothing had been cut away.
    EXPECT_EQ(trimmed->getOriginalSize(), Size(40, 50));
    EXPECT_EQ(trimmed->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trimmed->getTrimmedSize(), Size(20, 30));

    // A sprite made from the frame name measures the untrimmed size.
    Sprite* sprite = Sprite::createWithSpriteFrameName("images/plist/sym/trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 50));
}

TEST(SpriteFrameCacheTest, SheetIsReadOnceAndItsFramesCanBeRemoved) {
    AssetFolder assets;
    assets.writeText("a.plist", kGoodSheet);
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    // Rewriting the file does not matter: a loaded sheet is not read again.
    assets.writeText("a.plist", "not json");
    // Capture begins after the first load, so the empty log speaks for the second call alone:
    // reading the rewritten text would have failed and logged a line.
    LogCapture log;
    EXPECT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    EXPECT_TRUE(log.lines().empty());

    // A frame added by hand belongs to no sheet, so removing the sheet's frames has to leave it in
    // the cache.
    cache.addSpriteFrame(SpriteFrame::create("other.png", Rect(0, 0, 4, 4)), "other");
    cache.removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(cache.hasSpriteFrame("images/plist/sym/plain.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("other"));
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("a.plist"));
}

TEST(SpriteFrameCacheTest, UnusedFramesGoAndUsedOnesStay) {
    AssetFolder assets;
    assets.writeText("a.plist", kGoodSheet);
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    // References still held by the pool would count as uses, so it is drained first; otherwise
    // frames that nobody shows could survive the sweep.
    AutoreleasePool::current().drain();
    Sprite* kept = Sprite::createWithSpriteFrameName("images/plist/sym/plain.png");
    // Holding the sprite holds its frame as well. Of the three frames loaded this one is in use
    // and the other two go, which leaves a size of 1.
    kept->retain();
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.hasSpriteFrame("images/plist/sym/plain.png"));
    kept->release();
}

// One broken sheet and the complaint it must provoke. The table also fixes two rules of the
// format: a sheet may leave out its version, and an unknown version is reported ahead of the
// missing pages.
struct BadSheet {
    const char* name;
    const char* text;
    // A piece of the expected message rather than the whole line, so the wording around it may
    // change.
    const char* logFragment;
};

// Each broken sheet adds nothing and names its problem once.
const BadSheet kBadSheets[] = {
    {"NotJson", "{\"format\": ", "not JSON"},
    {"NotAnObject", "[1, 2]", "must hold a JSON object"},
    {"WrongFormat", R"({"format": "texture-packer", "pages": [], "frames": {}})", "'format'"},
    {"UnknownVersion", R"({"format": "sweetfall-atlas", "version": 2})", "version"},
    {"NoPages", R"({"format": "sweetfall-atlas", "pages": [], "frames": {}})", "'pages'"},
    {"PageWithoutSize",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png"}], "frames": {}})",
     "'width' and 'height'"},
    {"PageOutsideTree",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "../../etc/p.png", "width": 8,
        "height": 8}], "frames": {}})",
     "relative path"},
    {"AbsolutePage",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "/tmp/p.png", "width": 8,
        "height": 8}], "frames": {}})",
     "relative path"},
    {"NegativeScale",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8,
        "scale": -1}], "frames": {}})",
     "'scale'"},
    {"FrameOutsidePage",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8}],
        "frames": {"ok": {"x": 0, "y": 0, "w": 4, "h": 4},
                   "big": {"x": 6, "y": 0, "w": 4, "h": 4}}})",
     "frame 'big' lies outside"},
    {"UnknownPage",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8}],
        "frames": {"f": {"page": 1, "x": 0, "y": 0, "w": 4, "h": 4}}})",
     "names no page"},
    {"MissingRect",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8}],
        "frames": {"f": {"x": 0, "y": 0, "w": 4}}})",
     "'x', 'y', 'w' and 'h'"},
    {"RotatedNotBool",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8}],
        "frames": {"f": {"x": 0, "y": 0, "w": 4, "h": 4, "rotated": 1}}})",
     "'rotated'"},
    {"SourceSmallerThanKept",
     R"({"format": "sweetfall-atlas", "pages": [{"image": "p.png", "width": 8, "height": 8}],
        "frames": {"f": {"x": 0, "y": 0, "w": 4, "h": 4, "sourceW": 2, "sourceH": 8}}})",
     "smaller than the kept"},
};

class BadSheetTest : public ::testing::TestWithParam<BadSheet> {};

TEST_P(BadSheetTest, AddsNothingAndLogsOneLine) {
    AssetFolder assets;
    assets.writeText("bad.plist", GetParam().text);
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("bad.plist"));
    // Loading is all or nothing. In FrameOutsidePage the frame 'ok' fits its 8 × 8 page but 'big'
    // reaches x = 6 + 4 = 10, and neither may be left in the cache.
    EXPECT_EQ(SpriteFrameCache::shared().size(), 0u);
    EXPECT_FALSE(SpriteFrameCache::shared().isSpriteFramesWithFileLoaded("bad.plist"));
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("bad.plist"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(GetParam().logFragment), std::string::npos) << log.lines()[0];
}

// The entry's name becomes part of the test name, so it has to be unique within the table and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sheets, BadSheetTest, ::testing::ValuesIn(kBadSheets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteFrameCacheTest, MissingSheetIsOneLogLine) {
    AssetFolder assets;
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile("images/none.plist"));
    // A missing file is told apart from a broken one by its message, though both make the load
    // return false.
    EXPECT_EQ(log.count("'images/none.plist' not found"), 1u);
}

}  // namespace
}  // namespace engine
