// Every baked particle file parses with the engine's reader and names a
// texture the tree holds.
#include "AssetTestSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/sprites/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

using namespace asset_test;

// The error-code overload turns a missing folder into an empty list instead of an exception, which
// the size check in the test then reports. Directory iteration has no set order, so sorting keeps
// runs comparable.
std::vector<std::string> particleFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tree() / "effect/particle", ec)) {
        if (e.path().extension() == ".plist")
            files.push_back("effect/particle/" + e.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ParticleFiles, EveryFileLoadsAndItsTextureExists) {
    engine::Files::shared().setAssetRoot(tree().string());
    const std::vector<std::string> files = particleFiles();
    // Without this floor an empty folder would skip the loop and pass.
    ASSERT_GE(files.size(), 2u);
    for (const std::string& f : files) {
        // Made anew for each file, so a logged line counts against the file being loaded.
        engine::LogCapture log;
        engine::ParticleConfig config;
        EXPECT_TRUE(engine::loadParticleConfig(f, config)) << f;
        EXPECT_TRUE(log.lines().empty()) << f << ": " << log.lines().front();
        EXPECT_FALSE(config.texture.empty()) << f;
        // The texture path starts at the tree root, not at the particle file's folder.
        EXPECT_TRUE(fs::is_regular_file(tree() / config.texture))
            << f << " names " << config.texture;
        EXPECT_GT(config.totalParticles, 0) << f;
    }
}

}  // namespace
