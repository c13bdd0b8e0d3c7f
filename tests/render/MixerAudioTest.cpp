#include "engine/audio/sdl/SdlMixerAudioEngine.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlatformTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr const char* kTone = "audio/tone.mp3";  // 0.52 s of 440 Hz at half scale, mono

// Sound goes through SDL's disk driver: the mixed output lands in a file we
// can measure, and no sound card is needed.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::shared().reset();
        Files::shared().setAssetRoot(SWEETFALL_TEST_FIXTURES);
        output_ = folder_ / "mixed.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        audio_ = std::make_unique<SdlMixerAudioEngine>();
        ASSERT_TRUE(audio_->isOpen()) << "the mixer did not open SDL's disk audio driver";
    }
    void TearDown() override {
        audio_.reset();
        Files::shared().reset();
    }

    // Waits (in real time: the mixer plays in real time) until `done` holds.
    static bool waitFor(const std::function<bool()>& done, double seconds = 5) {
        const double end = monotonicSeconds() + seconds;
        while (!done()) {
            if (monotonicSeconds() > end) return false;
            SDL_Delay(10);
        }
        return true;
    }

    struct Loudness {
        double left = 0, right = 0;  // RMS, full scale 1
        double loudSeconds = 0;      // time with either channel above the noise floor
        double loudLeft = 0;         // left RMS over that time only
    };
    // Closes the device (which flushes the file) and measures what was mixed.
    Loudness finish() {
        audio_.reset();
        std::ifstream in(output_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
        const size_t frames = bytes.size() / 4;
        constexpr size_t kNever = static_cast<size_t>(-1);
        size_t lastLoud = kNever;
        Loudness l;
        size_t loud = 0;
        double loudLeft = 0;
        for (size_t i = 0; i < frames; ++i) {
            const double left = double(s[2 * i]) * s[2 * i];
            l.left += left;
            l.right += double(s[2 * i + 1]) * s[2 * i + 1];
            // A sine crosses zero: treat 10 ms around a loud sample as sounding.
            if (std::abs(s[2 * i]) > 300 || std::abs(s[2 * i + 1]) > 300) lastLoud = i;
            if (i - lastLoud < 441 && lastLoud != kNever) {
                ++loud;
                loudLeft += left;
            }
        }
        if (loud) l.loudLeft = std::sqrt(loudLeft / loud) / 32768;
        if (frames) {
            l.left = std::sqrt(l.left / frames) / 32768;
            l.right = std::sqrt(l.right / frames) / 32768;
        }
        l.loudSeconds = loud / 44100.0;
        return l;
    }
    int playToEnd(float pitch, float pan, float gain) {
        const int id = audio_->playEffect(kTone, false, pitch, pan, gain);
        EXPECT_NE(id, AudioEngine::kInvalidEffect);
        EXPECT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(id); }));
        return id;
    }

    platform_test::TempFolder folder_;
    std::string output_;
    std::unique_ptr<SdlMixerAudioEngine> audio_;
};

TEST_F(MixerAudioTest, Mp3DecodesAsMusicAndAsEffect) {
    EXPECT_NEAR(audio_->musicDuration(kTone), 0.52, 0.06);
    EXPECT_NEAR(audio_->effectDuration(kTone), 0.52, 0.06);
}

TEST_F(MixerAudioTest, EffectIsHeardForItsLengthAtItsGainAndPan) {
    playToEnd(1.f, 0.f, 1.f);
    const Loudness l = finish();
    // A sine at half scale: RMS 0.354 while it sounds, the same on both sides.
    EXPECT_NEAR(l.loudSeconds, 0.52, 0.05);
    EXPECT_NEAR(l.loudLeft, 0.354, 0.05);
    EXPECT_NEAR(l.left, l.right, l.left * 0.05);
}

TEST_F(MixerAudioTest, PitchShortensPanMovesAndGainScales) {
    playToEnd(2.f, -1.f, 0.5f);  // twice as fast, hard left, half as loud
    const Loudness l = finish();
    EXPECT_NEAR(l.loudSeconds, 0.26, 0.04);
    EXPECT_NEAR(l.loudLeft, 0.177, 0.03);
    EXPECT_LT(l.right, l.left / 20);
}

TEST_F(MixerAudioTest, LoopingEffectPlaysUntilStoppedAndOthersEnd) {
    const int looping = audio_->playEffect(kTone, true);
    const int once = audio_->playEffect(kTone, false);
    ASSERT_NE(looping, once);
    EXPECT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(once); }));
    SDL_Delay(300);  // past the end of the first pass
    EXPECT_TRUE(audio_->isEffectPlaying(looping));
    audio_->stopEffect(looping);
    EXPECT_FALSE(audio_->isEffectPlaying(looping));
    const int a = audio_->playEffect(kTone, true), b = audio_->playEffect(kTone, true);
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    EXPECT_FALSE(audio_->isEffectPlaying(b));
}

TEST_F(MixerAudioTest, MusicPausesResumesAndStops) {
    audio_->playMusic(kTone, true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->pauseAll();  // the app goes to the background
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->resumeAll();
    EXPECT_TRUE(audio_->isMusicPlaying());
    SDL_Delay(700);  // looping: still on after its length
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->setMusicVolume(-3);
    EXPECT_FLOAT_EQ(audio_->getMusicVolume(), 0);
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());

    audio_->playMusic(kTone, false);
    EXPECT_TRUE(waitFor([&] { return !audio_->isMusicPlaying(); }));
}

TEST_F(MixerAudioTest, MissingSoundIsOneLogLineAndNoId) {
    LogCapture log;
    EXPECT_EQ(audio_->playEffect("audio/none.mp3"), AudioEngine::kInvalidEffect);
    EXPECT_EQ(audio_->playEffect("audio/none.mp3"), AudioEngine::kInvalidEffect);
    audio_->playMusic("audio/none.mp3");
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(log.count("'audio/none.mp3' not found"), 1u);
}

TEST_F(MixerAudioTest, UnloadStopsWhatPlaysAndNextPlayDecodesAgain) {
    audio_->preloadEffect(kTone);
    const int id = audio_->playEffect(kTone, true, 1.5f);
    ASSERT_TRUE(audio_->isEffectPlaying(id));
    audio_->unloadEffect(kTone);
    EXPECT_FALSE(audio_->isEffectPlaying(id));
    const int again = audio_->playEffect(kTone);
    EXPECT_TRUE(audio_->isEffectPlaying(again));
}

}  // namespace
}  // namespace engine
