// The baked sprite sheets: each loads through the engine's frame cache, its
// pages are PNGs no larger than 2048 and cut to their frames, every frame
// lies inside its page and no two frames overlap. The six piece colours must
// differ in shape, not only in hue.
#include "AssetTestSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>

namespace {

using namespace asset_test;

struct Rect {
    int page, x, y, w, h;
};

class SheetTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { engine::Files::shared().setAssetRoot(tree().string()); }
};

// As the baker packs (tools/baker/SheetPacker.h): a frame is followed by two
// pixels of gap, and a page ends at most one step past its farthest frame.
constexpr int kPadding = 2;
constexpr int kPageStep = 8;

TEST_P(SheetTest, PagesAndFramesAreSound) {
    const std::string sheet = GetParam();
    rapidjson::Document doc;
    const std::string text = readText(tree() / sheet);
    ASSERT_FALSE(doc.Parse(text.c_str()).HasParseError()) << sheet;
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("pages") && doc.HasMember("frames")) << sheet;
    EXPECT_STREQ(doc["format"].GetString(), "sweetfall-atlas");
    std::vector<std::pair<int, int>> pages;
    for (const auto& p : doc["pages"].GetArray()) {
        const int w = p["width"].GetInt(), h = p["height"].GetInt();
        EXPECT_TRUE(w % kPageStep == 0 && h % kPageStep == 0 && w <= 2048 && h <= 2048)
            << sheet << " page " << w << "x" << h;
        EXPECT_GT(p["scale"].GetDouble(), 0);
        const fs::path image = (tree() / sheet).parent_path() / p["image"].GetString();
        int iw = 0, ih = 0, comp = 0;
        ASSERT_TRUE(stbi_info(image.string().c_str(), &iw, &ih, &comp)) << image;
        EXPECT_EQ(iw, w) << image;
        EXPECT_EQ(ih, h) << image;
        pages.emplace_back(w, h);
    }
    ASSERT_FALSE(pages.empty()) << sheet;
    std::vector<Rect> rects;
    for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
        const auto& f = it->value;
        const Rect r{f["page"].GetInt(), f["x"].GetInt(), f["y"].GetInt(), f["w"].GetInt(),
                     f["h"].GetInt()};
        ASSERT_GE(r.page, 0);
        ASSERT_LT(r.page, static_cast<int>(pages.size())) << it->name.GetString();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= pages[r.page].first &&
                    r.y + r.h <= pages[r.page].second)
            << it->name.GetString() << " lies outside its page";
        EXPECT_GE(f["sourceW"].GetInt(), r.w) << it->name.GetString();
        EXPECT_GE(f["sourceH"].GetInt(), r.h) << it->name.GetString();
        rects.push_back(r);
    }
    // Every page is as small as its frames allow: an empty band along the
    // right or bottom edge is memory the device holds for nothing.
    std::vector<std::pair<int, int>> reach(pages.size(), {0, 0});
    for (const Rect& r : rects) {
        reach[r.page].first = std::max(reach[r.page].first, r.x + r.w + kPadding);
        reach[r.page].second = std::max(reach[r.page].second, r.y + r.h + kPadding);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_LT(pages[i].first, reach[i].first + kPageStep)
            << sheet << " page " << i << " is wider than its frames need";
        EXPECT_LT(pages[i].second, reach[i].second + kPageStep)
            << sheet << " page " << i << " is higher than its frames need";
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& a = rects[i];
            const Rect& b = rects[j];
            const bool overlap = a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w &&
                                 a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << sheet << ": frames " << i << " and " << j << " overlap";
        }
    }
}

TEST_P(SheetTest, LoadsIntoTheFrameCacheWithoutComplaint) {
    const std::string sheet = GetParam();
    engine::LogCapture log;
    ASSERT_TRUE(engine::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet)) << sheet;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    rapidjson::Document doc;
    const std::string text = readText(tree() / sheet);
    doc.Parse(text.c_str());
    for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
        EXPECT_TRUE(engine::SpriteFrameCache::shared().hasSpriteFrame(it->name.GetString()))
            << it->name.GetString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest, ::testing::ValuesIn(sheetFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).stem().string();
                         });

// The silhouette of a frame: its alpha, thresholded, on a 64 x 64 grid of
// the untrimmed picture.
std::vector<bool> silhouette(const std::string& name) {
    const std::string sheet = "images/plist/img_tex_symbol.plist";
    rapidjson::Document doc;
    const std::string text = readText(tree() / sheet);
    doc.Parse(text.c_str());
    const auto& f = doc["frames"][name.c_str()];
    const auto& page = doc["pages"][f["page"].GetInt()];
    const fs::path image = (tree() / sheet).parent_path() / page["image"].GetString();
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(image.string().c_str(), &w, &h, &comp, 4);
    std::vector<bool> grid(64 * 64, false);
    if (!px) return grid;
    const int fx = f["x"].GetInt(), fy = f["y"].GetInt(), fw = f["w"].GetInt(),
              fh = f["h"].GetInt();
    const double sw = f["sourceW"].GetDouble(), sh = f["sourceH"].GetDouble();
    // Top-left of the kept rectangle inside the untrimmed picture.
    const double left = sw / 2 + f["offsetX"].GetDouble() - fw / 2.0;
    const double top = sh / 2 - f["offsetY"].GetDouble() - fh / 2.0;
    for (int gy = 0; gy < 64; ++gy) {
        for (int gx = 0; gx < 64; ++gx) {
            const int sx = static_cast<int>((gx + 0.5) * sw / 64 - left);
            const int sy = static_cast<int>((gy + 0.5) * sh / 64 - top);
            if (sx < 0 || sy < 0 || sx >= fw || sy >= fh) continue;
            grid[gy * 64 + gx] = px[((fy + sy) * w + fx + sx) * 4 + 3] > 128;
        }
    }
    stbi_image_free(px);
    return grid;
}

// Colour-blind players tell the pieces apart by outline: any two of the six
// plain pieces must overlap well short of the same shape.
TEST(PieceShapes, SixColoursHaveSixSilhouettes) {
    std::vector<std::vector<bool>> shapes;
    for (int c = 1; c <= 6; ++c) {
        shapes.push_back(
            silhouette("images/plist/tex_symbol/candy_1_" + std::to_string(c) + ".png"));
        ASSERT_GT(std::count(shapes.back().begin(), shapes.back().end(), true), 1000)
            << "colour " << c;
    }
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            int both = 0, either = 0;
            for (size_t i = 0; i < shapes[a].size(); ++i) {
                both += shapes[a][i] && shapes[b][i];
                either += shapes[a][i] || shapes[b][i];
            }
            const double iou = static_cast<double>(both) / either;
            EXPECT_LT(iou, 0.88) << "colours " << a + 1 << " and " << b + 1
                                 << " share a silhouette (" << iou << ")";
        }
    }
}

}  // namespace
