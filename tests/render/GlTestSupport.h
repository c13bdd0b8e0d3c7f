#pragma once

// Real frames for tests: an offscreen window (SDL's offscreen video driver on
// Mesa) with the GL renderer installed in the director, the showcase assets
// in a temporary folder, and pixel probes in design coordinates.

#include "desktop/Showcase.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace engine {
namespace gl_test {

class GlFixture : public ::testing::Test {
protected:
    // The window may be smaller or larger than the design area: exact fit.
    void openWindow(int width, int height) {
        desktop::WindowOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        std::string error;
        if (!window_.open(options, error)) {
            // The only reason to skip: this machine cannot make a GL ES context.
            GTEST_SKIP() << "no OpenGL ES 2.0 context offscreen: " << error;
        }
        auto renderer = std::make_unique<GlRenderer>(rendererOptions_);
        ASSERT_TRUE(renderer->isReady()) << renderer->error();
        renderer_ = renderer.get();
        int dw = 0, dh = 0;
        window_.drawableSize(dw, dh);
        renderer_->setDrawableSize(dw, dh);
        Director& d = Director::getInstance();
        d.setFrameSize(static_cast<float>(width), static_cast<float>(height));
        d.setRenderer(std::move(renderer));
    }

    void SetUp() override {
        ASSERT_TRUE(folder_.ok());
        Files::shared().reset();
        SpriteFrameCache::shared().removeAll();
        FontCache::shared().removeAll();
        TextureCache::shared().removeAll();
        std::string error;
        ASSERT_TRUE(desktop::showcase::writeAssets(folder_.path(), error)) << error;
        Files::shared().setAssetRoot(folder_.path());
        ASSERT_TRUE(desktop::showcase::loadSheets());
        openWindow(480, 800);
    }

    void TearDown() override {
        Director::getInstance().reset();
        SpriteFrameCache::shared().removeAll();
        FontCache::shared().removeAll();
        TextureCache::shared().removeAll();
        // GL objects go while the context is still there.
        Director::getInstance().setRenderer(nullptr);
        window_.close();
        Files::shared().reset();
    }

    // Runs `frames` frames of the scene and returns the last one.
    Image render(Scene* scene, int frames = 1) {
        Director::getInstance().runWithScene(scene);
        harness_.runFrames(frames);
        Image image;
        EXPECT_TRUE(renderer_->readPixels(image));
        return image;
    }

    // The pixel under a design point.
    static Color4B at(const Image& image, Vec2 design) {
        const int x = static_cast<int>(design.x * image.width / 480.f);
        const int y = image.height - 1 - static_cast<int>(design.y * image.height / 800.f);
        const uint8_t* p =
            image.at(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
        return {p[0], p[1], p[2], p[3]};
    }

    // Keeps a screenshot of a failing test beside the test binary to look at.
    static void keep(const Image& image, const std::string& name) {
        if (::testing::Test::HasFailure()) image.savePng(name + ".png");
    }

    HeadlessHarness harness_;
    platform_test::TempFolder folder_;
    desktop::Window window_;
    // The driver's own choice unless a suite asks for another (set before SetUp).
    GlRendererOptions rendererOptions_;
    GlRenderer* renderer_ = nullptr;
};

// Colour equality within a tolerance, printed readably on failure.
inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
               << "), want (" << int(expected.r) << ", " << int(expected.g) << ", "
               << int(expected.b) << ") ± " << tolerance;
    return ::testing::AssertionSuccess();
}

inline Color4B rgb(const unsigned char c[3]) {
    return {c[0], c[1], c[2], 255};
}

}  // namespace gl_test
}  // namespace engine
