/*
 * Checks that going to the background stops the frame loop and the music, and that coming back
 * restores only what was running before. The fixture puts a recording audio engine and a scene
 * into the engine's shared objects, and the tests then switch the lifecycle and read the director,
 * the audio engine and the list its two hooks fill.
 */
#include "desktop/AppLifecycle.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace desktop {
namespace {

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Files::shared().reset();
        engine::Files::shared().setAssetRoot(folder_.path());
        std::ofstream(folder_ / "bgm.mp3") << "x";
        // Ownership moves to the shared slot below; audio_ is only a view of it, for use until
        // TearDown replaces the engine.
        auto audio = std::make_unique<engine::RecordingAudioEngine>();
        audio_ = audio.get();
        engine::AudioEngine::setShared(std::move(audio));
        engine::Director::getInstance().runWithScene(engine::Scene::create());
    }
    void TearDown() override {
        engine::AudioEngine::setShared(nullptr);
        engine::Files::shared().reset();
    }

    engine::HeadlessHarness harness_;
    platform_test::TempFolder folder_;
    engine::RecordingAudioEngine* audio_ = nullptr;
    std::vector<std::string> hooks_;
    AppLifecycle lifecycle_{
        {[this] { hooks_.push_back("background"); }, [this] { hooks_.push_back("foreground"); }}};
};

TEST_F(AppLifecycleTest, BackgroundStopsFramesAndMusicForegroundResumesBoth) {
    engine::Director& director = engine::Director::getInstance();
    audio_->playMusic("bgm.mp3");
    harness_.runFrames(3);
    const uint64_t frames = director.getTotalFrames();

    // The second call must change nothing: the hook list at the end holds one entry per direction.
    lifecycle_.enterBackground();
    lifecycle_.enterBackground();  // minimised and hidden both report it
    EXPECT_TRUE(lifecycle_.inBackground());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_FALSE(director.tick(1.f / 60));
    EXPECT_EQ(director.getTotalFrames(), frames);
    EXPECT_FALSE(audio_->isMusicPlaying());

    lifecycle_.enterForeground();
    lifecycle_.enterForeground();
    EXPECT_TRUE(director.isAnimating());
    EXPECT_TRUE(audio_->isMusicPlaying());
    harness_.runFrames(1);
    // Exactly one frame more, so the time away is not made up with extra frames.
    EXPECT_EQ(director.getTotalFrames(), frames + 1);
    EXPECT_EQ(hooks_, (std::vector<std::string>{"background", "foreground"}));
}

// The pause comes before the switch, so a lifecycle that resumed music unconditionally would pass
// the test above and fail here.
TEST_F(AppLifecycleTest, MusicThePlayerPausedStaysPaused) {
    audio_->playMusic("bgm.mp3");
    audio_->pauseMusic();
    lifecycle_.enterBackground();
    lifecycle_.enterForeground();
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_TRUE(audio_->isMusicPaused());
}

}  // namespace
}  // namespace desktop
