/*
 * Checks how SoundManager turns effect numbers into calls on the audio engine, without playing
 * real sound. The fixture installs a recording engine as the shared one and writes a dummy file
 * for each listed tune and effect; the tests then compare what the recorder saw. They cover the
 * mapping from number to file, the effects switch, the preload order and the limit of one start
 * per sound in a frame. The switches and the shared engine are static state, so each test has to
 * put them back.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "game/app/SoundManager.h"
#include "game/progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SoundEffectsTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the move, since the shared slot owns the recorder
    // afterwards. The store is a member and so exists before the settings are read here.
    void SetUp() override {
        auto recorder = std::make_unique<engine::RecordingAudioEngine>();
        audio_ = recorder.get();
        engine::AudioEngine::setShared(std::move(recorder));
        SoundManager::readSettings();
        // The recorder only checks that a file is there.
        for (const char* tune : SoundManager::szMusicFiles) store_.assets().write(tune, "tune");
        for (const char* effect : SoundManager::szEffectFiles)
            store_.assets().write(effect, "effect");
    }
    // The recorder goes with the shared slot, so audio_ must not be used after this. The switches
    // are static and would otherwise stay off for the next test.
    void TearDown() override {
        engine::AudioEngine::setShared(nullptr);
        SoundManager::_bgMusicOn = SoundManager::_effectsOn = true;
    }

    game_test::TempStore store_{0};
    engine::RecordingAudioEngine* audio_ = nullptr;
};

TEST_F(SoundEffectsTest, NumbersPlayTheirFilesOnceAndOutOfRangeNumbersNothing) {
    struct Case {
        int effect;
        const char* file;  // null: nothing plays
    };
    // 51 is the last valid number and 52 the first past the end; -1 covers the other side.
    const Case cases[] = {
        {0, "music/sound_add_charge.mp3"},
        {3, "music/sound_clear_box.mp3"},
        {36, "music/sound_tool_same.mp3"},
        {39, "music/sound_warn_move.mp3"},
        {40, "music/word/word_amazing.mp3"},
        {51, "music/sound_CoinPay.wav"},
        {52, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        audio_->clearCalls();
        const size_t before = audio_->effectsPlayed().size();
        SoundManager::playEffectSound(c.effect);
        if (!c.file) {
            EXPECT_EQ(audio_->effectsPlayed().size(), before) << c.effect;
            EXPECT_STREQ(SoundManager::getEffectFileName(c.effect), "") << c.effect;
            continue;
        }
        ASSERT_EQ(audio_->effectsPlayed().size(), before + 1) << c.effect;
        EXPECT_EQ(audio_->effectsPlayed().back(), c.file);
        EXPECT_STREQ(SoundManager::getEffectFileName(c.effect), c.file);
        const auto& active = audio_->activeEffects();
        ASSERT_FALSE(active.empty());
        // The entry with the largest key is taken as the effect just started.
        const engine::RecordingAudioEngine::Effect& played = active.rbegin()->second;
        EXPECT_FALSE(played.loop);
        EXPECT_FLOAT_EQ(played.pitch, 1.f);
        EXPECT_FLOAT_EQ(played.pan, 0.f);
        EXPECT_FLOAT_EQ(played.gain, 1.f);
    }
}

TEST_F(SoundEffectsTest, TurningEffectsOffStopsWhatPlaysAndSilencesLaterOnes) {
    SoundManager::playEffectSound(SoundManager::kWarnMoveSound);
    ASSERT_FALSE(audio_->activeEffects().empty());
    SoundManager::toggleEffectsOn();
    EXPECT_TRUE(audio_->activeEffects().empty());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.f);
    // Counted after the switch, so a silenced call must leave the number as it is, and the call
    // after switching on again must add exactly one.
    const size_t played = audio_->effectsPlayed().size();
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    EXPECT_EQ(audio_->effectsPlayed().size(), played);

    SoundManager::toggleEffectsOn();
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), SoundManager::kVolume);
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    EXPECT_EQ(audio_->effectsPlayed().size(), played + 1);
}

TEST_F(SoundEffectsTest, PreloadingReadiesEveryEffectAfterTheTunesInNumberOrder) {
    audio_->clearCalls();
    SoundManager::preloadSounds();
    std::vector<std::string> expected;
    for (const char* tune : SoundManager::szMusicFiles)
        expected.push_back(std::string("preloadMusic ") + tune);
    for (const char* effect : SoundManager::szEffectFiles)
        expected.push_back(std::string("preloadEffect ") + effect);
    // The whole call log is compared, so a missing, repeated or extra call fails as well as a
    // wrong order.
    EXPECT_EQ(audio_->calls(), expected);
}

}  // namespace

// A board-wide strike ends many pieces in one frame, each with its sound:
// within a frame a sound starts once, another sound still starts, and the
// next frame starts it again. Calls between frames each play.
TEST_F(SoundEffectsTest, ASoundStartsOnceAFrame) {
    engine::Director& director = engine::Director::getInstance();
    // Queues the sounds and ticks once, so that they are requested inside a frame. The list is
    // captured by value because it is read later, when the scheduler runs the task.
    auto frameOf = [&director](std::vector<int> effects) {
        director.getScheduler().performInGameThread([effects] {
            for (int effect : effects) SoundManager::playEffectSound(effect);
        });
        director.tick(1.f / 60);
    };
    // This refers to the live list, which grows with each sound, so iterators are fetched anew for
    // each check.
    const std::vector<std::string>& played = audio_->effectsPlayed();
    const size_t before = played.size();
    frameOf({SoundManager::kClearBoxSound, SoundManager::kClearBoxSound,
             SoundManager::kWarnMoveSound, SoundManager::kClearBoxSound});
    // Four requests give two starts, in the order in which each sound was first asked for.
    EXPECT_EQ(std::vector<std::string>(played.begin() + before, played.end()),
              (std::vector<std::string>{"music/sound_clear_box.mp3", "music/sound_warn_move.mp3"}));
    frameOf({SoundManager::kClearBoxSound});
    EXPECT_EQ(played.size(), before + 3);
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    SoundManager::playEffectSound(SoundManager::kClearBoxSound);
    // Three starts came from the two frames; these two calls outside a frame are not merged, which
    // makes five.
    EXPECT_EQ(played.size(), before + 5);
    // The director is shared by the whole process, so it is reset for the tests that follow.
    director.reset();
}
