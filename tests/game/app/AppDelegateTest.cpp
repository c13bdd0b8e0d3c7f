// The app's start-up and its first scene, and the background and foreground.
#include "game/app/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "game/app/AppTestSupport.h"
#include "game/app/LoadingScene.h"
#include "game/app/SoundManager.h"
#include "game/hud/EffectNode.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game_test {
namespace {

// The reference form of dynamic_cast throws std::bad_cast if the shared engine is of another kind,
// so a test fails there instead of reading through a null pointer.
engine::RecordingAudioEngine& audio() {
    return dynamic_cast<engine::RecordingAudioEngine&>(engine::AudioEngine::shared());
}

// A sheet of one frame named after the sheet, so the test can tell which
// sheets were loaded.
std::string oneFrameSheet(const std::string& frame) {
    // The name is pasted between the quotes that end the first literal and begin the second. It is
    // not escaped, so it must hold no quote or backslash.
    return R"({"format": "sweetfall-atlas", "version": 1,
               "pages": [{"image": "page.png", "width": 8, "height": 8}],
               "frames": {")" +
           frame + R"(": {"page": 0, "x": 0, "y": 0, "w": 8, "h": 8}}})";
}

// The audio engine and the sprite frame cache are shared by the whole process. Both are reset
// around a test, so that a frame left by one test cannot satisfy hasSpriteFrame in the next.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { engine::AudioEngine::setShared(nullptr); }
    void TearDown() override {
        for (const char* sheet : AppDelegate::kSpriteSheets)
            engine::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
        engine::AudioEngine::setShared(nullptr);
    }
};

TEST_F(AppDelegateTest, StartUpReadiesTheEngineAndTheGameBeforeTheFirstScene) {
    AppStage stage;
    for (const char* sheet : AppDelegate::kSpriteSheets)
        stage.writeAsset(sheet, oneFrameSheet(std::string("frame of ") + sheet));
    stage.writeAsset("music/sound_probe.mp3", "");
    // Stored before prepare() runs, because the music flag checked below is expected to follow the
    // stored choice.
    engine::KeyValueStore::shared().setBoolForKey(store_keys::kBgMusicOn, false);
    engine::Director& director = engine::Director::getInstance();
    // Set to values that start-up has to replace: an interval of one second is sixty times the one
    // expected after prepare().
    director.setAnimationInterval(1);
    director.setDesignResolutionSize(100, 100);

    AppDelegate().prepare();

    EXPECT_EQ(director.getDesignSize().width, AppDelegate::kDesignWidth);
    EXPECT_EQ(director.getDesignSize().height, AppDelegate::kDesignHeight);
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(director.hasView());
    // "music" is a search path: a bare sound name is found in it.
    EXPECT_TRUE(engine::Files::shared().exists("sound_probe.mp3"));
    EXPECT_FALSE(SoundManager::_bgMusicOn);
    for (const char* sheet : AppDelegate::kSpriteSheets)
        EXPECT_TRUE(
            engine::SpriteFrameCache::shared().hasSpriteFrame(std::string("frame of ") + sheet))
            << sheet;
    EXPECT_GT(SpawnManager::getInstance()->scoreLabelPoolCount(), 0);
    EXPECT_GT(SpawnManager::getInstance()->effectPoolCount(1), 0);
    // The search asks whether a tune was preloaded at some point; order and repeats do not matter.
    const std::vector<std::string>& calls = audio().calls();
    for (const char* tune : SoundManager::szMusicFiles)
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("preloadMusic ") + tune),
                  calls.end())
            << tune;
    // Checks that a factory is set, without calling it.
    EXPECT_TRUE(static_cast<bool>(OpenLevelDialog::gameSceneFactory));
}

// The effects the start-up pools build show their pictures: the sheets are
// there before the pools are filled.
TEST_F(AppDelegateTest, PooledEffectsFindTheirFrames) {
    AppStage stage;
    const std::string flash = "images/plist/tex_effect/flash.png";
    // The effect sheet gets the frame that the layout's picture needs, and the other sheets get a
    // frame named after themselves. The flash can therefore be found only if the effect sheet was
    // loaded.
    for (const char* sheet : AppDelegate::kSpriteSheets)
        stage.writeAsset(sheet,
                         oneFrameSheet(std::string(sheet) == "images/plist/img_tex_effect.plist"
                                           ? flash
                                           : std::string("frame of ") + sheet));
    const char* layout = "effect/efx_die_normal_candy.csb";
    // A file that cannot be opened leaves the text empty, so the assertion below stops the test
    // here and not later at a missing effect. The copy has to be in the asset root before
    // prepare() fills the pools.
    std::ifstream in(authoredFilesFolder() + "/" + layout);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << layout;
    stage.writeAsset(layout, text.str());
    // The manager outlives a single stage. Effects pooled before this test's sheets existed could
    // be handed out without their frame, so the pools are emptied before prepare() and again at
    // the end.
    SpawnManager* spawner = SpawnManager::getInstance();
    spawner->clear();  // pools of earlier start-ups in this process

    AppDelegate().prepare();

    // Checked before spawning, so the effect examined next comes from a pool that start-up filled.
    ASSERT_GT(spawner->effectPoolCount(1), 0);
    // The RefPtr keeps a reference of its own, so the effect stays valid after the pool's
    // reference is released by hand below.
    engine::RefPtr<EffectNode> effect = spawner->spawnEffect(1);
    ASSERT_NE(effect->content, nullptr);
    // The result is null both when there is no child of that name and when the child is not a
    // sprite, so one assertion covers both.
    auto* sprite = dynamic_cast<engine::Sprite*>(effect->content->getChildByName("flash"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->getSpriteFrame(), nullptr);
    effect->release();  // the pool's reference, which spawnEffect handed over
    spawner->clear();
}

struct FirstDialogCase {
    const char* name;
    int topLevel;  // stored before the start
    int asked;     // --level
    int opened;
    bool logged;  // a line about a level that is not there
};

// A level in the catalogue opens even if it is locked: 3 opens with top level 1. A number outside
// it falls back to the stored top level and is logged: 9 with top level 2 opens 2, and -4 with top
// level 3 opens 3.
const FirstDialogCase kFirstDialogCases[] = {
    {"LevelOptionOpensThatLevel", 2, 2, 2, false},
    {"LevelOptionOpensALockedLevelToo", 1, 3, 3, false},
    {"LevelOptionBeyondTheCatalogueFallsBackToTheTop", 2, 9, 2, true},
    {"LevelOptionBelowOneFallsBackToTheTop", 3, -4, 3, true},
};

class FirstDialogTest : public ::testing::TestWithParam<FirstDialogCase> {};

// --level N skips the loading and start scenes: the map opens with the
// pre-level dialog of level N over it.
TEST_P(FirstDialogTest, StartsOnTheMapWithThePreLevelDialogOfTheChosenLevel) {
    const FirstDialogCase& c = GetParam();
    // The first stage serves to store the top level. The second runs on the same data and asset
    // folders and so starts like a later launch of the app; the seed stays in scope as long as its
    // folders are used.
    AppStage seed;
    GameData::getInstance()->setTopLevel(c.topLevel);
    AppStageOptions options;
    options.dataDir = seed.dataDir();
    options.assetRoot = seed.assetRoot();
    AppStage stage(options);
    // Created after the stage is built, so it captures the lines of the start itself.
    engine::LogCapture log;
    ASSERT_TRUE(stage.start(c.asked));
    EXPECT_EQ(stage.levelDialog()->levelNumber, c.opened);
    EXPECT_EQ(log.contains("there is no level"), c.logged);
    ASSERT_NE(stage.map(), nullptr);
    EXPECT_EQ(stage.levelDialog()->getParent(), stage.map());
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AppDelegate, FirstDialogTest, ::testing::ValuesIn(kFirstDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, WithoutALevelOptionTheAppOpensOnTheLoadingScene) {
    AppStage stage;
    AppDelegate().applicationDidFinishLaunching();
    engine::Scene* first = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(first, nullptr);
    // front() on an empty list is undefined, hence the fatal check first. The running scene is a
    // plain holder, and the LoadingScene is its first child.
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_NE(dynamic_cast<LoadingScene*>(first->getChildren().front()), nullptr);
}

TEST_F(AppDelegateTest, AnEmptyCatalogueStillReachesAMapWithoutLevels) {
    AppStageOptions options;
    options.catalogue = R"({"levels": []})";
    AppStage stage(options);
    ASSERT_TRUE(stage.launch());
    stage.harness.tap({240, 400});
    ASSERT_TRUE(stage.waitForMap());
    EXPECT_EQ(stage.dialog<OpenLevelDialog>(), nullptr);
    // Buttons may exist with no level behind them, so the check is that their holders are hidden,
    // not that there are none.
    for (const auto& segment : stage.map()->segments)
        for (const auto& button : segment->buttons) EXPECT_FALSE(button->holder->isVisible());
}

struct LifecycleCase {
    const char* name;
    bool musicOn;
};

// Dropping the shared engine on both sides keeps the paused state of one case out of the other.
class BackgroundTest : public ::testing::TestWithParam<LifecycleCase> {
protected:
    void SetUp() override { engine::AudioEngine::setShared(nullptr); }
    void TearDown() override { engine::AudioEngine::setShared(nullptr); }
};

TEST_P(BackgroundTest, StopsFramesAndTheTuneUntilTheAppReturns) {
    AppStage stage;
    ASSERT_TRUE(stage.start());
    // Set after start(), because start-up takes this flag from the store and would overwrite it.
    SoundManager::_bgMusicOn = GetParam().musicOn;
    // A new delegate will do, since the effects checked here show in the shared director and audio
    // engine.
    AppDelegate app;
    engine::Director& director = engine::Director::getInstance();
    const uint64_t frames = director.getTotalFrames();

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    // The tune is paused in both cases, even with music off; the setting matters on the return.
    EXPECT_TRUE(audio().isMusicPaused());
    stage.harness.runFrames(10);
    // Ten harness frames while stopped must leave the count as it was. After the return, ten more
    // add exactly ten, so the missed ones are not made up.
    EXPECT_EQ(director.getTotalFrames(), frames);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    // The tune comes back only with music on.
    EXPECT_EQ(audio().isMusicPaused(), !GetParam().musicOn);
    stage.harness.runFrames(10);
    EXPECT_EQ(director.getTotalFrames(), frames + 10);
}

INSTANTIATE_TEST_SUITE_P(AppDelegate, BackgroundTest,
                         ::testing::Values(LifecycleCase{"MusicOn", true},
                                           LifecycleCase{"MusicOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, ClosingThePreLevelDialogLeavesTheMapWhereItsLevelOpensItAgain) {
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    OpenLevelDialog* first = stage.levelDialog();
    // Kept from before the dialog closes, so the last check can tell that the same map is still on
    // screen.
    LevelSelectScene* map = stage.map();
    ASSERT_NE(map, nullptr);

    stage.tap(first->closeButton);
    // Gives the dialog a second to go, so it need not vanish on the frame of the tap.
    stage.seconds(1);
    EXPECT_EQ(stage.dialog<OpenLevelDialog>(), nullptr);
    ASSERT_TRUE(stage.tapLevel(1));
    OpenLevelDialog* again = stage.waitFor<OpenLevelDialog>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->levelNumber, 1);

    // The back key closes it as well, and the map stays.
    stage.key(engine::KeyCode::Back);
    stage.seconds(1);
    EXPECT_EQ(stage.dialog<OpenLevelDialog>(), nullptr);
    // The back key must act on the dialog alone: the running scene is still the one that holds the
    // map.
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), map->getParent());
}

}  // namespace
}  // namespace game_test
