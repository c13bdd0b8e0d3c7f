/*
 * Drives the recording audio engine through its public calls and reads back what it keeps: the
 * music flags, the map of active effects, the list of effects played and one line of text per
 * playback or control call. The fixture writes small files into an asset folder first, because a
 * file that cannot be found is refused and would leave nothing to check. Later tests push the
 * lists past their limits, and the last one swaps the engine that the whole program shares.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

class RecordingAudioEngineTest : public ::testing::Test {
protected:
    // The files hold a single letter, so these tests need a file to be present but not to contain
    // real audio.
    void SetUp() override {
        assets_.writeText("music/bgm.mp3", "x");
        assets_.writeText("music/sound_combo.mp3", "x");
    }
    render_test::AssetFolder assets_;
    RecordingAudioEngine audio_;
};

TEST_F(RecordingAudioEngineTest, MusicPlaysPausesResumesAndStops) {
    audio_.playMusic("music/bgm.mp3", true);
    EXPECT_TRUE(audio_.isMusicPlaying());
    EXPECT_TRUE(audio_.isMusicLooping());
    audio_.pauseMusic();
    EXPECT_FALSE(audio_.isMusicPlaying());
    EXPECT_TRUE(audio_.isMusicPaused());
    audio_.resumeMusic();
    EXPECT_TRUE(audio_.isMusicPlaying());
    // A volume above 1 is cut to 1, and the record below shows the cut value: 1.5 goes in and
    // "setMusicVolume 1" is written.
    audio_.setMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio_.getMusicVolume(), 1.f);
    audio_.stopMusic();
    EXPECT_FALSE(audio_.isMusicPlaying());
    // The comparison is exact, so it also proves that asking for state, as isMusicPlaying does,
    // leaves no record.
    EXPECT_EQ(audio_.calls(),
              (std::vector<std::string>{"playMusic music/bgm.mp3 loop", "pauseMusic", "resumeMusic",
                                        "setMusicVolume 1", "stopMusic"}));
}

TEST_F(RecordingAudioEngineTest, EffectsGetIdsAndStopOneByOneOrAll) {
    const int a = audio_.playEffect("music/sound_combo.mp3", false, 1.2f, -0.5f, 0.8f);
    const int b = audio_.playEffect("music/sound_combo.mp3", true);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    // The id handed back ends the record, so a log line can be matched to the effect it started.
    EXPECT_EQ(audio_.calls()[0],
              "playEffect music/sound_combo.mp3 once pitch=1.2 pan=-0.5 gain=0.8 -> " +
                  std::to_string(a));
    audio_.stopEffect(a);
    ASSERT_EQ(audio_.activeEffects().size(), 1u);
    EXPECT_TRUE(audio_.activeEffects().at(b).loop);
    audio_.stopAllEffects();
    EXPECT_TRUE(audio_.activeEffects().empty());
    // Stopping removes an effect from the active map only; the history of played effects still
    // holds both.
    EXPECT_EQ(audio_.effectsPlayed().size(), 2u);
}

TEST_F(RecordingAudioEngineTest, ARecordWritesEachNumberAsPrintfsGFormatDoes) {
    // Whole numbers take a short way; every case must read as "%g" writes it.
    struct Case {
        float pitch, pan, gain;
    };
    // The odd values reach the corners of "%g": -0 keeps its sign as "-0", 1e-7 turns to "1e-07",
    // and 1.0000001 is not whole but still reads "1" at six significant digits.
    const Case cases[] = {{1, 0, 1},         {2, -0.f, 0},     {4, -1, 0.5f},
                          {0.25f, 1, 0.05f}, {3, 0.125f, 1e-7f}, {1.0000001f, -0.75f, 0.999f}};
    for (const Case& c : cases) {
        // Each pass starts from an empty list, so entry 0 is the record of this case.
        audio_.clearCalls();
        const int id = audio_.playEffect("music/sound_combo.mp3", false, c.pitch, c.pan, c.gain);
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "playEffect music/sound_combo.mp3 once pitch=%g pan=%g gain=%g -> %d",
                      c.pitch, c.pan, c.gain, id);
        ASSERT_EQ(audio_.calls().size(), 1u);
        EXPECT_EQ(audio_.calls()[0], expected);
    }
}

TEST_F(RecordingAudioEngineTest, MissingFilesPlayNothingAndLogOncePerFile) {
    LogCapture log;
    EXPECT_EQ(audio_.playEffect("music/none.mp3"), AudioEngine::kInvalidEffect);
    EXPECT_EQ(audio_.playEffect("music/none.mp3"), AudioEngine::kInvalidEffect);
    audio_.playMusic("music/gone.mp3");
    EXPECT_FALSE(audio_.isMusicPlaying());
    // Two failed plays of one file give one log line, while the other missing file still gets its
    // own.
    EXPECT_EQ(log.count("'music/none.mp3' not found"), 1u);
    EXPECT_EQ(log.count("'music/gone.mp3' not found"), 1u);
    EXPECT_TRUE(audio_.effectsPlayed().empty());
}

TEST_F(RecordingAudioEngineTest, BackgroundPausesAndForegroundResumesOnlyWhatWasPlaying) {
    // Music the player had paused stays paused after the app comes back.
    audio_.playMusic("music/bgm.mp3");
    audio_.pauseMusic();
    const int id = audio_.playEffect("music/sound_combo.mp3", true);
    audio_.pauseAll();
    EXPECT_TRUE(audio_.activeEffects().at(id).paused);
    // Resuming brings back the effect that pauseAll stopped, but not the music, which was already
    // paused before it.
    audio_.resumeAll();
    EXPECT_FALSE(audio_.isMusicPlaying());
    EXPECT_FALSE(audio_.activeEffects().at(id).paused);

    audio_.resumeMusic();
    audio_.pauseAll();
    EXPECT_FALSE(audio_.isMusicPlaying());
    audio_.resumeAll();
    EXPECT_TRUE(audio_.isMusicPlaying());
}

TEST_F(RecordingAudioEngineTest, LongRunsStayBounded) {
    // The loop starts first and is therefore the oldest effect, so dropping purely by age would
    // lose it.
    const int loop = audio_.playEffect("music/sound_combo.mp3", true);
    int last = 0;
    // Twice the limit makes sure that both record lists have overflowed, not merely filled.
    for (size_t i = 0; i < RecordingAudioEngine::kMaxRecords * 2; ++i)
        last = audio_.playEffect("music/sound_combo.mp3");
    EXPECT_LE(audio_.calls().size(), RecordingAudioEngine::kMaxRecords);
    EXPECT_LE(audio_.effectsPlayed().size(), RecordingAudioEngine::kMaxRecords);
    EXPECT_EQ(audio_.activeEffects().size(), RecordingAudioEngine::kMaxActiveEffects);
    // The oldest one-shots made room; the loop and the newest stay.
    EXPECT_EQ(audio_.activeEffects().count(loop), 1u);
    EXPECT_EQ(audio_.activeEffects().count(last), 1u);
    EXPECT_EQ(
        audio_.calls().back(),
        "playEffect music/sound_combo.mp3 once pitch=1 pan=0 gain=1 -> " + std::to_string(last));
}

TEST(AudioEngineSharedTest, IsRecordingUntilAnotherIsInstalled) {
    EXPECT_NE(dynamic_cast<RecordingAudioEngine*>(&AudioEngine::shared()), nullptr);
    auto mine = std::make_unique<RecordingAudioEngine>();
    // Taken before the move, since the unique_ptr is empty afterwards. It serves only as an
    // address to compare and is not followed.
    RecordingAudioEngine* raw = mine.get();
    AudioEngine::setShared(std::move(mine));
    EXPECT_EQ(&AudioEngine::shared(), raw);
    AudioEngine::setShared(nullptr);
    EXPECT_NE(&AudioEngine::shared(), raw);
}

}  // namespace
}  // namespace engine
