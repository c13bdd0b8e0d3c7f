// Music and effects across the scenes of a play, through the recording audio
// engine: the tune of each scene and after each switch, the stored switches
// obeyed everywhere, and the tune held while the app is in the background.
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/events/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/ui/GamePauseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/OpenLevelDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

engine::RecordingAudioEngine& audio() {
    return dynamic_cast<engine::RecordingAudioEngine&>(engine::AudioEngine::shared());
}

// What is heard: the tune's file, or "" while it is paused or absent.
std::string heard() {
    return audio().isMusicPlaying() ? audio().currentMusic() : "";
}

class SoundScenesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioEngine::setShared(nullptr); }
    void TearDown() override {
        engine::AudioEngine::setShared(nullptr);
        SoundManager::_bgMusicOn = SoundManager::_effectsOn = true;
    }
};

TEST_F(SoundScenesTest, EachSceneAndResultHasItsTune) {
    game_test::AppStage stage;
    ASSERT_TRUE(stage.start());
    stage.seconds(1.5f);
    EXPECT_EQ(heard(), "music/music_menu.mp3");
    EXPECT_TRUE(audio().isMusicLooping());

    ASSERT_TRUE(stage.pressPlay());
    EXPECT_EQ(heard(), "music/music_gaming.mp3");
    EXPECT_TRUE(audio().isMusicLooping());

    // Pause holds the tune; the pause dialog's switch off, then on again,
    // leaves it held until the game resumes.
    stage.tap(stage.game()->pauseButton);
    GamePauseDialog* pause = stage.waitFor<GamePauseDialog>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(heard(), "");
    stage.tap(pause->closeButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(heard(), "music/music_gaming.mp3");

    stage.key(engine::KeyCode::Digit0);  // won at the next end test
    ASSERT_NE(stage.waitFor<GameWinDialog>(), nullptr);
    EXPECT_EQ(heard(), "music/music_succ.mp3");
    EXPECT_FALSE(audio().isMusicLooping());
}

TEST_F(SoundScenesTest, WithMusicOffNoSceneIsHeardUntilItIsTurnedOn) {
    game_test::AppStage stage;
    ASSERT_TRUE(stage.start());
    SoundManager::toggleBgMusicOn();  // stored off, as the settings dialog does
    ASSERT_FALSE(SoundManager::_bgMusicOn);
    ASSERT_TRUE(stage.pressPlay());
    EXPECT_EQ(audio().currentMusic(), "music/music_gaming.mp3") << "started, held";
    EXPECT_EQ(heard(), "");
    stage.tap(stage.game()->pauseButton);
    GamePauseDialog* pause = stage.waitFor<GamePauseDialog>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->musicCheck->isSelected());
    stage.tap(pause->closeButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(heard(), "") << "resuming the game does not resume a tune turned off";

    SoundManager::toggleBgMusicOn();
    EXPECT_EQ(heard(), "music/music_gaming.mp3");
}

TEST_F(SoundScenesTest, WithEffectsOffAPlayMakesNoSound) {
    game_test::AppStage stage;
    // The recorder plays only files that are there.
    for (const char* effect : SoundManager::szEffectFiles) stage.writeAsset(effect, "effect");
    ASSERT_TRUE(stage.start());
    SoundManager::playEffectSound(SoundManager::kButtonClickSound);
    ASSERT_EQ(audio().effectsPlayed().size(), 1u) << "the effects are there to play";
    SoundManager::toggleEffectsOn();
    audio().clearCalls();
    const size_t before = audio().effectsPlayed().size();
    ASSERT_TRUE(stage.pressPlay());
    ASSERT_TRUE(stage.playOneMove(1));
    stage.tap(stage.game()->pauseButton);
    GamePauseDialog* pause = stage.waitFor<GamePauseDialog>();
    ASSERT_NE(pause, nullptr);
    stage.tap(pause->closeButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(audio().effectsPlayed().size(), before);
    // On again: the next button clicks.
    SoundManager::toggleEffectsOn();
    stage.tap(stage.game()->pauseButton);
    ASSERT_NE(stage.waitFor<GamePauseDialog>(), nullptr);
    EXPECT_EQ(audio().effectsPlayed().size(), before + 2) << "the dialog's sound and the click";
}

TEST_F(SoundScenesTest, TheBackgroundHoldsTheTuneAndTheReturnKeepsAPausedGameSilent) {
    game_test::AppStage stage;
    ASSERT_TRUE(stage.start());
    ASSERT_TRUE(stage.pressPlay());
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationDidEnterBackground();  // minimised and hidden both report it
    EXPECT_EQ(heard(), "");
    app.applicationWillEnterForeground();
    EXPECT_EQ(heard(), "music/music_gaming.mp3");

    stage.tap(stage.game()->pauseButton);
    ASSERT_NE(stage.waitFor<GamePauseDialog>(), nullptr);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(heard(), "") << "the pause dialog still holds the tune";
    stage.tap(stage.waitFor<GamePauseDialog>()->closeButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(heard(), "music/music_gaming.mp3");
}

}  // namespace
