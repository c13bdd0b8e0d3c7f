#pragma once

// Helpers for the render-side suites: a temporary asset root with small
// pictures and text files written into it, and a clean slate of caches.

#include "engine/base/AutoreleasePool.h"
#include "engine/math/Color.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/Font.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace render_test {

// A temporary folder as the asset root; caches are emptied on both ends so
// no test sees another's frames or textures.
class AssetFolder {
public:
    AssetFolder() {
        clearCaches();
        Files::shared().reset();
        Files::shared().setAssetRoot(folder_.path());
    }
    ~AssetFolder() {
        clearCaches();
        Files::shared().reset();
    }

    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_ / name; }

    void writeText(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = folder_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // A w × h picture of one straight-alpha colour.
    void writePng(const std::string& name, int w, int h, Color4B c) const {
        Image image;
        image.width = w;
        image.height = h;
        image.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            image.rgba[i] = c.r;
            image.rgba[i + 1] = c.g;
            image.rgba[i + 2] = c.b;
            image.rgba[i + 3] = c.a;
        }
        const std::filesystem::path p = folder_ / name;
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(image.savePng(p.string()));
    }

    static void clearCaches() {
        AutoreleasePool::current().drain();
        SpriteFrameCache::shared().removeAll();
        FontCache::shared().removeAll();
        TextureCache::shared().removeAll();
    }

private:
    platform_test::TempFolder folder_;
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace render_test
}  // namespace engine
