#pragma once

// The game itself on real frames: the baked asset tree, a fresh store and
// the catalogue loaded, an offscreen window; the colour families the
// screenshot tests probe for.

#include "render/GlTestSupport.h"

#include "desktop/DesktopApp.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameState.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ScaledLayer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace gl_test {

class GameGlFixture : public GlFixture {
protected:
    // The baked tree, or with `catalogue` a tree of links to it whose level
    // catalogue is that one; then a new store, the catalogue and the window.
    void openGame(const std::string& catalogue = "") {
        ASSERT_TRUE(data_.ok());
        Files::shared().reset();
        SpriteFrameCache::shared().removeAll();
        FontCache::shared().removeAll();
        TextureCache::shared().removeAll();
        desktop::LaunchOptions options;
        options.dataDir = data_.path();
        desktop::configureFiles(options);
        if (!catalogue.empty()) {
            namespace fs = std::filesystem;
            const fs::path baked = Files::shared().assetRoot(),
                           root = fs::path(data_.path()) / "assets";
            fs::create_directories(root / "level");
            for (const fs::directory_entry& entry : fs::directory_iterator(baked))
                if (entry.path().filename() != "level")
                    fs::create_directory_symlink(entry.path(), root / entry.path().filename());
            std::ofstream(root / "level" / "levels.json") << catalogue;
            options.assetDir = root.string();
            Files::shared().reset();
            desktop::configureFiles(options);
        }
        ASSERT_TRUE(Files::shared().exists("level/levels.json"))
            << "no baked asset tree at '" << Files::shared().assetRoot() << "'";
        GameData::destroyInstance();
        KeyValueStore::shared().open({data_.path() + "/store.sqlite"});
        LevelManager::getInstance()->load();
        ScaledLayer::resetValues();
        openWindow(480, 800);
    }

    // What every game test leaves behind it; suites reset their own
    // singletons first.
    void TearDown() override {
        Director::getInstance().reset();
        // The pools hold textures: they go while the GL context exists.
        SpawnManager::getInstance()->clear();
        OpenLevelDialog::gameSceneFactory = nullptr;
        GameState::_isLevelScene = true;
        GameData::destroyInstance();
        KeyValueStore::shared().close();
        GlFixture::TearDown();
    }

    // The frame drawn so far, kept in SWEETFALL_SCREENSHOT_DIR when set.
    Image frame(const char* name) {
        Image image;
        EXPECT_TRUE(renderer_->readPixels(image));
        if (const char* dir = std::getenv("SWEETFALL_SCREENSHOT_DIR"))
            image.savePng(std::string(dir) + "/" + name + ".png");
        return image;
    }

    static Vec2 centreOf(const Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    platform_test::TempFolder data_;
};

// Colour families, loose enough for shading and anti-aliasing.
inline bool greenish(Color4B c) {
    return c.g > c.r + 40 && c.g > c.b + 40;
}
inline bool reddish(Color4B c) {
    return c.r > c.g + 60 && c.r > c.b + 40;
}
inline bool bluish(Color4B c) {
    return c.b > c.r + 40 && c.b > c.g + 20;
}

inline ::testing::AssertionResult is(bool (*family)(Color4B), const char* name, Color4B c) {
    if (family(c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") is not " << name;
}

}  // namespace gl_test
}  // namespace engine
