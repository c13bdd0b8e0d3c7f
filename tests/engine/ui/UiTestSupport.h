#pragma once

// The UI suites' assets: the fixture layouts, sheet, font and particle files
// under tests/fixtures/ui (found as a search path), and the pictures they
// name, drawn into a temporary asset root as blocks of one colour each, so a
// screenshot can be checked pixel by pixel.

#include "engine/math/Color.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace ui_test {

// Colours of the generated pictures.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 200, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kOrange{255, 128, 0, 255};
constexpr Color4B kGrey{128, 128, 128, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kTick{0, 100, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};
constexpr Color4B kCyan{0, 255, 255, 255};
// The fixture's background panel.
constexpr Color4B kBackground{20, 30, 90, 255};

inline std::string fixtureFolder() {
    return (std::filesystem::path(SWEETFALL_SOURCE_DIR) / "tests" / "fixtures" / "ui").string();
}

struct Block {
    int x, y, w, h;  // pixels, y down
    Color4B color;
};

inline void writePicture(const std::string& path, int w, int h, const std::vector<Block>& blocks) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (const Block& b : blocks)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = b.color.r, p[1] = b.color.g, p[2] = b.color.b, p[3] = b.color.a;
            }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(image.savePng(path)) << path;
}

// A temporary asset root holding the pictures and the DejaVu font; the
// fixture folder behind it as a search path; the sheet loaded.
class UiAssets {
public:
    UiAssets() {
        const std::string root = folder_.path();
        writePicture(root + "/images/ui.png", 256, 256,
                     {{0, 0, 60, 60, kRed},
                      {0, 64, 40, 40, kWhite},
                      {0, 128, 24, 24, kTick},
                      {64, 0, 120, 50, kYellow},
                      {64, 64, 120, 50, kOrange},
                      {64, 128, 120, 50, kGrey},
                      {0, 192, 200, 20, kMagenta}});
        writePicture(root + "/images/green.png", 60, 60, {{0, 0, 60, 60, kGreen}});
        writePicture(root + "/images/blue.png", 60, 60, {{0, 0, 60, 60, kBlue}});
        writePicture(root + "/images/row.png", 180, 60, {{0, 0, 180, 60, kCyan}});
        writePicture(root + "/images/ring.png", 80, 80, {{0, 0, 80, 80, kWhite}});
        writePicture(root + "/images/big.png", 200, 200, {{0, 0, 200, 200, kYellow}});
        writePicture(root + "/fonts/digits.png", 64, 32, {{0, 0, 60, 12, kWhite}});
        std::filesystem::copy_file(render_test::kDejaVu, root + "/fonts/DejaVuSans.ttf");
        Files::shared().addSearchPath(fixtureFolder());
        loaded_ = SpriteFrameCache::shared().addSpriteFramesWithFile("images/ui.plist");
    }

    bool ok() const { return loaded_; }
    const std::string& root() const { return folder_.path(); }
    void writeText(const std::string& name, const std::string& text) const {
        folder_.writeText(name, text);
    }

private:
    render_test::AssetFolder folder_;
    bool loaded_ = false;
};

}  // namespace ui_test
}  // namespace engine
