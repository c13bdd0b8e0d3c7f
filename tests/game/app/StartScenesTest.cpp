// The scenes between the launch and the map: the loading bar, the title
// with its one tap, the progress an earlier release kept, and the game
// loading picture before the map.
#include "game/app/AppTestSupport.h"

#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameLoadingScene.h"
#include "game/app/LoadingScene.h"
#include "game/app/StartScene.h"
#include "game/host/GGBridge.h"
#include "game/level/Level.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/UpdateAttentionDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_test {
namespace {

// Looks at the first child of the running scene and returns null when there is no scene, no child
// or a child of another type. That lets the tests poll it while scenes change.
template <typename T>
T* running() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

// A data folder whose store holds `topLevel` and, when positive, the
// earlier release's "CurrentLevel".
struct Seeded {
    // The member stage is built before this body runs, so the values go into its data folder. A
    // currentLevel of 0 leaves the key absent, which means no carry-over offer at the start; the
    // flush puts the progress into the store for later stages to read.
    Seeded(int topLevel, int currentLevel) {
        GameData::getInstance()->setTopLevel(topLevel);
        if (currentLevel > 0)
            engine::KeyValueStore::shared().setIntegerForKey(store_keys::kCurrentLevel,
                                                             currentLevel);
        GameData::getInstance()->flush();
    }
    // A stage made with these options opens the same data folder and assets, and so acts as the
    // next launch of the same installation.
    AppStageOptions options() const {
        AppStageOptions o;
        o.dataDir = seed.dataDir();
        o.assetRoot = seed.assetRoot();
        return o;
    }
    AppStage seed;
};

TEST(LoadingSceneTest, TheBarFillsToAHundredAndThenTheStartSceneComes) {
    AppStage stage;
    // Launched directly, because stage.launch() returns with the start scene already up and the
    // bar could not be watched.
    AppDelegate().applicationDidFinishLaunching();
    LoadingScene* loading = running<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->loadingBar, nullptr);
    EXPECT_EQ(loading->loadingBar->getPercent(), 0);
    // The prompt of the shared layout belongs to the start scene.
    engine::Node* prompt =
        loading->getChildren().front()->getChildByName("rootNode")->getChildByName("tap_start_1");
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->isVisible());

    float last = 0;
    // -1 stands for not seen yet. Both times are counted in frames of 1/60 s from the launch.
    double reachedFull = -1, left = -1;
    double t = 0;
    while (t < 4 && left < 0) {
        stage.harness.runFrames(1);
        t += 1.0 / 60;
        LoadingScene* now = running<LoadingScene>();
        // Only the pointers are compared, as the old layer may be gone once another scene runs.
        if (now != loading) {
            left = t;
            break;
        }
        const float p = loading->loadingBar->getPercent();
        EXPECT_GE(p, last);
        EXPECT_LE(p, 100);
        if (p >= 100 && reachedFull < 0) reachedFull = t;
        last = p;
    }
    ASSERT_GT(reachedFull, 0) << "the bar reached 100";
    // If the scene had not changed within the 4 s, left would still be -1 and fail here too.
    ASSERT_GT(left, reachedFull) << "the scene changes only after a full bar";
    // 7 to 13 steps of 0.2 s fill it, the next one leaves.
    EXPECT_GE(reachedFull, 1.35);
    // 7 steps take 1.4 s and 13 take 2.6 s, so the limits of 1.35 and 2.7 leave a few frames of
    // slack on either side.
    EXPECT_LE(reachedFull, 2.7);
    ASSERT_TRUE(stage.harness.runUntil([] { return running<StartScene>() != nullptr; }, 1));
}

struct AdCase {
    const char* name;
    int topLevel;
    bool asks;
};

class LoadingAdTest : public ::testing::TestWithParam<AdCase> {};

// The two cases stand on either side of the limit: top level 30 must not ask, 31 must ask exactly
// once and without delay.
TEST_P(LoadingAdTest, AsksForAnInterstitialOnlyAboveLevelThirty) {
    const AdCase& c = GetParam();
    Seeded seeded(c.topLevel, 0);
    AppStageOptions options;
    options.dataDir = seeded.seed.dataDir();
    // The top level in use is capped at one past the last level of the catalogue. With three
    // levels 31 would count as 4, so the catalogue has to be longer than the levels tested.
    options.catalogue = plainCatalogue(40);
    AppStage stage(options);
    int asked = 0;
    float delay = -1;
    // The hook is static and this function captures locals by reference, so it must not outlive
    // the test body.
    LoadingScene::requestInterstitial = [&](float d, int) {
        ++asked;
        delay = d;
    };
    const bool launched = stage.launch();
    // Put back before the first assertion that can leave the test; that is why the result of the
    // launch is held in a variable and checked afterwards.
    LoadingScene::requestInterstitial = GGBridge::delayShowInterstitialAd;
    ASSERT_TRUE(launched);
    EXPECT_EQ(asked, c.asks ? 1 : 0);
    if (c.asks) {
        EXPECT_EQ(delay, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(StartScenes, LoadingAdTest,
                         ::testing::Values(AdCase{"AtThirty", 30, false},
                                           AdCase{"AtThirtyOne", 31, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartSceneTest, AFreshPlayerGoesStraightIntoLevelOne) {
    AppStage stage;
    ASSERT_TRUE(stage.launch());
    stage.harness.tap({240, 400});
    ASSERT_TRUE(stage.waitForMove(4));
    EXPECT_EQ(stage.game()->level->number, 1);
    EXPECT_EQ(LevelSelectScene::getInstance(), nullptr) << "the map was not shown first";
}

TEST(StartSceneTest, APlayerPastLevelOneGoesThroughTheLoadingPictureToTheMap) {
    // Level 2 is the lowest top level past the first, and without a "CurrentLevel" no dialog
    // stands in the way of the tap.
    Seeded seeded(2, 0);
    AppStage stage(seeded.options());
    ASSERT_TRUE(stage.launch());
    StartScene* start = running<StartScene>();
    stage.harness.tap({240, 400});
    // A second tap during the fade starts nothing more.
    stage.harness.runFrames(10);
    stage.harness.tap({240, 400});
    EXPECT_TRUE(start->hasLeft());
    ASSERT_TRUE(stage.harness.runUntil([] { return running<GameLoadingScene>() != nullptr; }, 2));
    GameLoadingScene* picture = running<GameLoadingScene>();
    // 1.5 s of the picture, then a 0.5 s fade to the map.
    stage.seconds(1.3f);
    // Comparing the pointer and not just the type shows that the second tap did not bring up
    // another loading picture.
    EXPECT_EQ(running<GameLoadingScene>(), picture);
    ASSERT_TRUE(stage.waitForMap(2));
    EXPECT_EQ(stage.game(), nullptr);
}

// The earlier release's "CurrentLevel": taken over or not, it is offered once.
struct CarryCase {
    const char* name;
    int topLevel;
    int currentLevel;
    bool takeOver;  // btn_quit; otherwise btn_playon
    int topAfter;
};

class CarryOverTest : public ::testing::TestWithParam<CarryCase> {};

// Runs two launches on one data folder: the first answers the offer, the second shows that the
// answer was stored. The inner block ends the first stage before the second opens the same folder.
TEST_P(CarryOverTest, TheDialogDecidesTheTopLevelAndTheKeyGoes) {
    const CarryCase& c = GetParam();
    Seeded seeded(c.topLevel, c.currentLevel);
    {
        AppStage stage(seeded.options());
        ASSERT_TRUE(stage.launch());
        UpdateAttentionDlg* offer = stage.waitFor<UpdateAttentionDlg>();
        ASSERT_NE(offer, nullptr);
        StartScene* start = running<StartScene>();
        ASSERT_NE(start, nullptr);
        // Taps on the scene while the dialog is open start nothing.
        EXPECT_FALSE(start->isWaitingForTap());
        stage.harness.tap({240, 700});
        stage.seconds(0.5f);
        // The dialog is still open here, so the tap must neither leave the scene nor be remembered
        // for later.
        EXPECT_FALSE(start->hasLeft());

        stage.tap(c.takeOver ? offer->quitButton : offer->playOnButton);
        stage.seconds(1);
        EXPECT_EQ(stage.dialog<UpdateAttentionDlg>(), nullptr);
        EXPECT_EQ(GameData::getInstance()->topLevel, c.topAfter);
        // Either answer removes the key, and its absence is what keeps the next launch from
        // offering again.
        EXPECT_FALSE(engine::KeyValueStore::shared().hasKey(store_keys::kCurrentLevel));
        // Now one tap leads on.
        EXPECT_TRUE(start->isWaitingForTap());
        stage.harness.tap({240, 700});
        EXPECT_TRUE(start->hasLeft());
    }
    // The next launch shows no dialog and keeps the top level.
    AppStage again(seeded.options());
    ASSERT_TRUE(again.launch());
    EXPECT_EQ(again.dialog<UpdateAttentionDlg>(), nullptr);
    EXPECT_EQ(GameData::getInstance()->topLevel, c.topAfter);
}

// Taking over keeps the larger of the two levels: 1 and 3 give 3, while 3 and 2 stay at 3. The
// last case also shows that the offer appears even when it has nothing to raise.
INSTANTIATE_TEST_SUITE_P(StartScenes, CarryOverTest,
                         ::testing::Values(CarryCase{"TakeOverRaisesTheTopLevel", 1, 3, true, 3},
                                           CarryCase{"PlayOnKeepsTheTopLevel", 1, 3, false, 1},
                                           CarryCase{"TakeOverNeverLowersIt", 3, 2, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Progress carried over from a release with more levels than this catalogue
// (three) is kept in the store whole, and a win here cuts nothing down.
TEST(CarryOverTest, ProgressBeyondTheCatalogueSurvivesAWin) {
    // 40 lies far beyond the three levels of the catalogue, so the level in use and the stored one
    // must differ.
    Seeded seeded(1, 40);
    {
        AppStage stage(seeded.options());
        ASSERT_TRUE(stage.launch());
        UpdateAttentionDlg* offer = stage.waitFor<UpdateAttentionDlg>();
        ASSERT_NE(offer, nullptr);
        stage.tap(offer->quitButton);
        stage.seconds(1);
        GameData* data = GameData::getInstance();
        // The cap applies to the value in use: three levels allow at most 4, while the store keeps
        // 40.
        EXPECT_EQ(data->topLevel, 4) << "used: one past the catalogue's last level";
        EXPECT_EQ(data->getStoredTopLevel(), 40);
        // Passing the last level could raise the top level to 4 at most, and passing level 1 to 2.
        // Neither may be written over the stored 40.
        data->onLevelPass(3, 100, 2);
        data->onLevelPass(1, 100, 1);
    }
    AppStage again(seeded.options());
    EXPECT_EQ(GameData::getInstance()->getStoredTopLevel(), 40);
    EXPECT_EQ(GameData::getInstance()->getLevelStar(3), 2);
    // Read from the store directly as well, so that the check does not rest on GameData's accessor
    // alone.
    EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey(store_keys::kTopLevel), 40);
}

// Closing with Back is no answer: unlike either button it leaves the key in the store, here still
// 5, and the top level unchanged. The scene then takes taps again, so the player can go on without
// deciding.
TEST(CarryOverTest, TheBackKeyClosesTheOfferAndKeepsItForTheNextLaunch) {
    Seeded seeded(1, 5);
    AppStage stage(seeded.options());
    ASSERT_TRUE(stage.launch());
    ASSERT_NE(stage.waitFor<UpdateAttentionDlg>(), nullptr);
    stage.key(engine::KeyCode::Back);
    stage.seconds(1);
    EXPECT_EQ(stage.dialog<UpdateAttentionDlg>(), nullptr);
    EXPECT_EQ(GameData::getInstance()->topLevel, 1);
    EXPECT_EQ(engine::KeyValueStore::shared().getIntegerForKey(store_keys::kCurrentLevel), 5);
    EXPECT_TRUE(running<StartScene>()->isWaitingForTap());
}

}  // namespace
}  // namespace game_test
