// Every sound of the game decodes through SDL2_mixer, effects are short, the
// tunes last 30-60 s and begin and end quietly so their loop has no click.
#include "AssetTestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace asset_test;

constexpr int kRate = 44100;

class SoundTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        opened_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
        if (opened_) Mix_Init(MIX_INIT_MP3);
    }
    static void TearDownTestSuite() {
        if (opened_) Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static bool opened_;
};
bool SoundTest::opened_ = false;

std::vector<std::string> soundFiles() {
    std::vector<std::string> names;
    baker::readManifest((source() / "assets/manifest.txt").string(), &names);
    std::vector<std::string> sounds;
    for (const std::string& n : names) {
        if (endsWith(n, ".mp3") || endsWith(n, ".wav")) sounds.push_back(n);
    }
    return sounds;
}

TEST_P(SoundTest, DecodesWithinItsLength) {
    ASSERT_TRUE(opened_) << "no audio device: " << SDL_GetError();
    const std::string name = GetParam();
    Mix_Chunk* chunk = Mix_LoadWAV((tree() / name).string().c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    const size_t frames = chunk->alen / 4;  // 16-bit stereo
    const double seconds = static_cast<double>(frames) / kRate;
    const bool tune = name.rfind("music/music_", 0) == 0;
    if (tune) {
        EXPECT_GE(seconds, 30.0) << name;
        EXPECT_LE(seconds, 60.0) << name;
    } else {
        EXPECT_GT(seconds, 0.03) << name;
        EXPECT_LT(seconds, 1.5) << name;
    }
    const int16_t* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    int peak = 0;
    for (size_t i = 0; i < frames * 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    EXPECT_GT(peak, 32767 / 8) << name << " is nearly silent";
    if (tune) {
        // The loop point: the last sample runs into the first with a step no
        // bigger than the music's own steps, so a repeat joins without a click.
        const size_t span = kRate / 500;  // 2 ms each side of the seam
        for (int ch = 0; ch < 2; ++ch) {
            auto at = [&](size_t frame) { return static_cast<int>(pcm[frame * 2 + ch]); };
            int inside = 0;
            for (size_t i = 1; i < frames; ++i)
                inside = std::max(inside, std::abs(at(i) - at(i - 1)));
            int seam = std::abs(at(0) - at(frames - 1));
            for (size_t i = 1; i < span; ++i) {
                seam = std::max(seam, std::abs(at(i) - at(i - 1)));
                seam = std::max(seam, std::abs(at(frames - i) - at(frames - i - 1)));
            }
            EXPECT_LT(std::abs(at(0) - at(frames - 1)), 32767 / 30)
                << name << " jumps at its loop point";
            EXPECT_LE(seam, inside) << name << " clicks at its loop point";
        }
    }
    Mix_FreeChunk(chunk);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundTest, ::testing::ValuesIn(soundFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string id = fs::path(info.param).stem().string();
                             for (char& c : id) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return id;
                         });

// The period of the strongest repetition in a stretch of one channel, by
// normalised autocorrelation (the smallest lag close to the best one, so an
// octave below does not win).
double periodOf(const int16_t* pcm, size_t from, size_t to) {
    const size_t minLag = kRate / 3000, maxLag = kRate / 150;
    std::vector<double> score(maxLag + 1, 0);
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        double num = 0, a = 0, b = 0;
        for (size_t i = from; i + lag < to; ++i) {
            const double x = pcm[i * 2], y = pcm[(i + lag) * 2];
            num += x * y;
            a += x * x;
            b += y * y;
        }
        score[lag] = num / std::sqrt(a * b + 1e-9);
        best = std::max(best, score[lag]);
    }
    for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
        if (score[lag] >= 0.9 * best && score[lag] >= score[lag - 1] &&
            score[lag] >= score[lag + 1])
            return static_cast<double>(lag) / kRate;
    }
    return 0;
}

// Combo pops climb: each step repeats faster (sounds higher) than the one before.
TEST_F(SoundTest, ComboPopsRiseInPitch) {
    ASSERT_TRUE(opened_);
    double last = 1;
    for (const char* name :
         {"music/sound_combo.mp3", "music/sound_combo1.mp3", "music/sound_combo2.mp3",
          "music/sound_combo3.mp3", "music/sound_combo4.mp3", "music/sound_combo5.mp3"}) {
        Mix_Chunk* chunk = Mix_LoadWAV((tree() / name).string().c_str());
        ASSERT_NE(chunk, nullptr) << name;
        const int16_t* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 4;
        const double period =
            periodOf(pcm, kRate / 10, std::min(frames, static_cast<size_t>(kRate / 4)));
        EXPECT_GT(period, 0) << name;
        EXPECT_LT(period, last) << name << " is not higher than the combo before it";
        last = period;
        Mix_FreeChunk(chunk);
    }
}

}  // namespace
