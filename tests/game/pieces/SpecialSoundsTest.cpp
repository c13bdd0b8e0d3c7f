// The sounds of the rainbow's strikes, of the combinations and of the fly,
// heard by a recording audio engine.
#include "engine/audio/RecordingAudioEngine.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/FiveCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

// One row of the table: fire acts on pieces of the freshly built board without a swap, and sound
// is the file that must then be heard exactly once.
struct SoundCase {
    const char* name;
    const char* board;
    std::function<void(Board&)> fire;
    const char* sound;
};

// The first text line of a board is row 0, so the piece under test stands at (0, 0) in each row.
// The casts in the lambdas are unchecked and rest on that: changing the first symbol of a board
// means changing the cast with it.
const SoundCase kSounds[] = {
    {"RainbowGoesOff", "@ R B\nG B Y\n",
     [](Board& b) {
         // No swap takes place here, so the colour to strike is set by hand before the piece goes
         // off.
         static_cast<FiveCandySprite*>(b.pieceAt(0, 0))->chosenColor = NormalRed;
         b.pieceAt(0, 0)->explode(ByMatch, Empty);
     },
     "music/sound_tool_same.mp3"},
    {"RainbowPair", "@ R B\nG B R\n",
     [](Board& b) {
         static_cast<FiveCandySprite*>(b.pieceAt(0, 0))
             ->specialExplode(ByMatch, b.pieceAt(0, 1), NormalRed);
     },
     "music/sound_tool_same.mp3"},
    {"RainbowStrike", "R G B\nG B R\n", [](Board& b) { b.pieceAt(0, 0)->explodeByBoosterRubic(); },
     "music/sound_tool_same.mp3"},
    {"TwoBombs", "R* Y* B\nG B Y\n",
     [](Board& b) {
         // The combination takes both partners as a list, the piece that is called included.
         CandyList pair;
         pair.add(b.pieceAt(0, 0));
         pair.add(b.pieceAt(0, 1));
         static_cast<BombCandySprite*>(b.pieceAt(0, 0))->specialExplodeWithBombCandy(pair);
     },
     "music/sound_tool_bomb.mp3"},
    {"RainbowAndLine", "@ B- G\nG B Y\n",
     [](Board& b) {
         CandyList pair;
         pair.add(b.pieceAt(0, 0));
         pair.add(b.pieceAt(0, 1));
         static_cast<FiveCandySprite*>(b.pieceAt(0, 0))->specialExplodeWithHVCandy(pair);
     },
     "music/sound_tool_same.mp3"},
    {"FlyGoesOff", "Rf G B\nG B R\n", [](Board& b) { b.pieceAt(0, 0)->explode(BySpecial, Empty); },
     "music/sound_clear_box.mp3"},
};

class SpecialSoundsTest : public ::testing::TestWithParam<SoundCase> {
protected:
    // The recorder must be the shared engine before the test body builds its board, so that each
    // effect reaches it. Ownership moves to the engine, and audio_ stays behind as a borrowed
    // pointer for reading the record; it is not to be used once TearDown has replaced the engine.
    void SetUp() override {
        auto recorder = std::make_unique<engine::RecordingAudioEngine>();
        audio_ = recorder.get();
        engine::AudioEngine::setShared(std::move(recorder));
        // The switch is static and outlives a single test, so it is set for each case instead of
        // relying on what ran earlier.
        SoundManager::_effectsOn = true;
        // The recorder only checks that a file is there.
        for (const char* effect : SoundManager::szEffectFiles) assets_.write(effect, "effect");
    }
    void TearDown() override { engine::AudioEngine::setShared(nullptr); }

    game_test::TempAssets assets_;
    engine::RecordingAudioEngine* audio_ = nullptr;
};

TEST_P(SpecialSoundsTest, PlaysItsSound) {
    const SoundCase& c = GetParam();
    PlayFixture play(c.board);
    ASSERT_TRUE(play.ready);
    // Effects played while the board was being set up are left out of the count.
    const size_t before = audio_->effectsPlayed().size();
    c.fire(*play.board());
    const std::vector<std::string>& played = audio_->effectsPlayed();
    // Guards the iterator arithmetic below: begin() + before must not pass the end.
    ASSERT_GE(played.size(), before);
    // Exactly one: silence fails, and so does a sound played twice. Other effects may be heard
    // beside it.
    EXPECT_EQ(std::count(played.begin() + static_cast<std::ptrdiff_t>(before), played.end(),
                         std::string(c.sound)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Pieces, SpecialSoundsTest, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
