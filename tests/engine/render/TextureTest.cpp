/*
 * Checks how textures get from a picture file, or from bytes in memory, to pixels and backend
 * handles. The file tests write a small picture into a temporary asset root, take the texture from
 * the shared cache and then ask for its size and its pixels as two separate steps. The later tests
 * follow lifetime: when the cache may drop a texture, and when a dying texture reports its backend
 * handle. Caches are shared between tests, so the file tests create an AssetFolder first, and the
 * autorelease pool is drained before anything that depends on who still holds an object.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/Sprite.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using render_test::AssetFolder;

TEST(TextureTest, DecodesPngWithPremultipliedAlpha) {
    AssetFolder assets;
    assets.writePng("a.png", 3, 2, Color4B(200, 100, 50, 128));
    Texture2D* t = TextureCache::shared().addImage("a.png");
    EXPECT_FALSE(t->isLoaded());  // nothing read until a renderer asks
    ASSERT_TRUE(t->load());
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_TRUE(t->getPixels().empty());  // load() reads the size only
    ASSERT_TRUE(t->ensurePixels());
    const auto& p = t->getPixels();
    ASSERT_EQ(p.size(), 3u * 2 * 4);
    // Premultiplying rounds to nearest: 200 * 128 + 127 = 25727, and dividing by 255 gives 100.
    // Green gives 50 in the same way, while alpha stays 128.
    EXPECT_EQ(p[0], (200 * 128 + 127) / 255);
    EXPECT_EQ(p[1], (100 * 128 + 127) / 255);
    EXPECT_EQ(p[3], 128);
}

TEST(TextureTest, DecodesJpeg) {
    AssetFolder assets;
    std::vector<uint8_t> rgb(16 * 8 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 250;  // red
    ASSERT_TRUE(stbi_write_jpg(assets.file("b.jpg").c_str(), 16, 8, 3, rgb.data(), 95));
    Texture2D* t = TextureCache::shared().addImage("b.jpg");
    ASSERT_TRUE(t->load());
    EXPECT_EQ(t->getPixelSize(), Size(16, 8));
    ASSERT_TRUE(t->ensurePixels());
    // JPEG is lossy, so red and green are checked against bounds instead of exact values. The
    // format has no alpha, so that channel must come out as 255.
    EXPECT_GT(t->getPixels()[0], 230);
    EXPECT_LT(t->getPixels()[1], 25);
    EXPECT_EQ(t->getPixels()[3], 255);
}

TEST(TextureTest, MissingOrBrokenFileFailsOnceWithOneLine) {
    struct Case {
        const char* file;
        const char* contents;  // null: no file
        const char* fragment;
    };
    const Case cases[] = {{"none.png", nullptr, "not found"},
                          {"text.png", "hello, not a picture", "not a PNG or JPEG"},
                          {"cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a PNG or JPEG"}};
    for (const Case& c : cases) {
        // A fresh folder per case empties the caches, so a failed texture from the previous case
        // cannot be handed back.
        AssetFolder assets;
        // The text is built from a C string and so ends at the first zero byte: "cut.png" receives
        // just the eight PNG signature bytes.
        if (c.contents) assets.writeText(c.file, c.contents);
        LogCapture log;
        Texture2D* t = TextureCache::shared().addImage(c.file);
        EXPECT_FALSE(t->load()) << c.file;
        // The second call must fail from the remembered state, without another log line.
        EXPECT_FALSE(t->load()) << c.file;
        EXPECT_TRUE(t->hasFailed());
        EXPECT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_EQ(log.count(c.fragment), 1u) << c.file;
    }
}

TEST(TextureTest, ReleasedPixelsAreReadAgainOnDemand) {
    AssetFolder assets;
    assets.writePng("a.png", 2, 2, Color4B(1, 2, 3, 255));
    Texture2D* t = TextureCache::shared().addImage("a.png");
    ASSERT_TRUE(t->load());
    const uint32_t version = t->getVersion();
    t->releasePixels();
    EXPECT_TRUE(t->getPixels().empty());
    EXPECT_TRUE(t->load());  // the size is still known
    EXPECT_TRUE(t->getPixels().empty());
    ASSERT_TRUE(t->ensurePixels());
    // With alpha 255 premultiplying changes nothing, so blue comes back as the 3 that was written.
    EXPECT_EQ(t->getPixels()[2], 3);
    EXPECT_EQ(t->getVersion(), version);  // same picture: no new upload needed
}

TEST(TextureCacheTest, DropsOnlyTexturesNothingElseHolds) {
    AssetFolder assets;
    assets.writePng("a.png", 2, 2, Color4B(255, 255, 255, 255));
    assets.writePng("b.png", 2, 2, Color4B(255, 255, 255, 255));
    TextureCache& cache = TextureCache::shared();
    Sprite* sprite = Sprite::create("a.png");
    // The test's own reference keeps the sprite, and through its frame the texture, alive across
    // the drain below.
    sprite->retain();
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getTexture(), cache.addImage("a.png"));
    cache.addImage("b.png");
    // Until the pool lets go of its references, b.png could still count as held.
    AutoreleasePool::current().drain();
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_NE(cache.getTextureForKey("a.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("b.png"), nullptr);
    // This was the last reference to the sprite; its frame goes with it and leaves a.png held by
    // the cache alone.
    sprite->release();
    EXPECT_EQ(cache.removeUnusedTextures(), 1u);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(TextureTest, BackendHandlesLastOneEpochAndDeadTexturesReportTheirs) {
    std::vector<uint32_t> released;
    // The releaser captures a local vector by reference, so it has to be cleared before the test
    // returns.
    Texture2D::setBackendReleaser([&released](uint32_t h) { released.push_back(h); });
    Texture2D::startNewBackendEpoch();
    Texture2D* a = Texture2D::createWithPixels("a", 1, 1, {1, 2, 3, 4});
    Texture2D* b = Texture2D::createWithPixels("b", 1, 1, {1, 2, 3, 4});
    a->retain();
    b->retain();
    AutoreleasePool::current().drain();  // now only this test holds them
    a->setBackendHandle(11, a->getVersion());
    b->setBackendHandle(12, b->getVersion());
    // The last reference goes, and the handle belongs to the current epoch, so it is passed to the
    // releaser.
    a->release();
    EXPECT_EQ(released, std::vector<uint32_t>{11});
    // A new renderer (a new context): the old names mean nothing any more.
    Texture2D::startNewBackendEpoch();
    EXPECT_EQ(b->getBackendHandle(), 0u);
    // A handle from an earlier epoch is not reported; otherwise the new context might free an
    // unrelated object with the same number.
    b->release();
    EXPECT_EQ(released, std::vector<uint32_t>{11});
    Texture2D::setBackendReleaser(nullptr);
}

}  // namespace
}  // namespace engine
