// Whole plays through the app as a player makes them: the start-up from the
// loading scene, taps on the start scene, the map and the dialogs' buttons,
// drags on the board, and a second process that starts on the same data
// folder and finds the progress the first one made.
#include "game/app/AppTestSupport.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/TimebombCandySprite.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/UpdateAttentionDlg.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace game_test {
namespace {

constexpr unsigned kSeed = 7;
constexpr int kRed = 1;  // the goal colour of the starter catalogue's level 1

constexpr const char* kProbeDataDir = "SWEETFALL_PROBE_DATA_DIR";
constexpr const char* kProbeAssets = "SWEETFALL_PROBE_ASSETS";
constexpr const char* kProbeExpect = "SWEETFALL_PROBE_EXPECT";

// Starts this test program again as a separate process that runs only the
// restart probe below on `stage`'s files; true when the probe passed.
bool probeInSecondProcess(const AppStage& stage, const std::string& expect) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setenv(kProbeDataDir, stage.dataDir().c_str(), 1);
        setenv(kProbeAssets, stage.assetRoot().c_str(), 1);
        setenv(kProbeExpect, expect.c_str(), 1);
        execl(self, self, "--gtest_filter=AppRestartProbe.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int starsShown(const GameWinDialog* win) {
    int shown = 0;
    for (const engine::Sprite* star : win->stars)
        if (star && star->isVisible()) ++shown;
    return shown;
}

// The stars a level's button on the map shows.
int starsOnTheMap(const LevelSelectScene* map, int level) {
    const LevelButton* button = map->buttonForLevel(level);
    int shown = 0;
    if (button)
        for (const engine::Node* star : button->stars)
            if (star && star->isVisible()) ++shown;
    return shown;
}

bool isOpenOnTheMap(const LevelSelectScene* map, int level) {
    const LevelButton* button = map->buttonForLevel(level);
    return button && button->holder->isVisible() && button->button && button->button->isEnabled();
}

TEST(EndToEndTest, FromTheLoadingSceneToAWinAndBackOnTheMapWithLevelTwoOpen) {
    int score = 0, stars = 0;
    {
        AppStage stage;
        std::srand(kSeed);
        ASSERT_TRUE(stage.launch());
        // A player who has not passed level 1 goes from the title straight
        // into it.
        stage.harness.tap({240, 400});
        ASSERT_TRUE(stage.harness.runUntil([&] { return stage.game() != nullptr; }, 3));
        ASSERT_TRUE(stage.waitForMove());
        ASSERT_EQ(stage.game()->level->number, 1);

        const int moves = stage.playUntilResult(kRed);
        ASSERT_EQ(stage.game()->board->result, PlayResult::Won) << "after " << moves << " moves";
        GameWinDialog* win = stage.waitFor<GameWinDialog>();
        ASSERT_NE(win, nullptr);
        score = stage.game()->targetBar->score;
        stars = stage.game()->targetBar->starsGained;
        EXPECT_GE(stars, 1);
        EXPECT_EQ(win->result.score, score);
        EXPECT_EQ(win->result.stars, stars);
        // The stars come one by one, half a second apart.
        stage.seconds(1.5f);
        EXPECT_EQ(starsShown(win), stars);
        // Recorded at once, before any button is pressed.
        EXPECT_EQ(GameData::getInstance()->topLevel, 2);
        EXPECT_TRUE(LevelSelectScene::_topLevelSuccesed);

        // Back to the map: level 2 opens as the mark slides up to it.
        ASSERT_TRUE(win->areButtonsReady());
        stage.tap(win->closeButton);
        ASSERT_TRUE(stage.waitForMap());
        LevelSelectScene* map = stage.map();
        EXPECT_EQ(stage.game(), nullptr);
        EXPECT_EQ(starsOnTheMap(map, 1), stars);
        EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed) << "the mark took the unlock";
        stage.seconds(LevelSelectScene::kMarkSlideSeconds + 0.5f);
        EXPECT_TRUE(isOpenOnTheMap(map, 2));
        EXPECT_FALSE(isOpenOnTheMap(map, 3));
        float x = 0;
        const float y = map->getOffsetForLevel(2, nullptr, &x);
        EXPECT_NEAR(map->mark->getPositionX(), x, 0.5f);
        EXPECT_NEAR(map->mark->getPositionY(), y, 0.5f);

        // A tap on level 2 opens its pre-level dialog, and Play plays it.
        ASSERT_TRUE(stage.tapLevel(2));
        OpenLevelDialog* next = stage.waitFor<OpenLevelDialog>();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->levelNumber, 2);
        ASSERT_TRUE(stage.pressPlay());
        EXPECT_EQ(stage.game()->level->number, 2);

        ASSERT_TRUE(
            probeInSecondProcess(stage, std::to_string(score) + " " + std::to_string(stars)))
            << "the second process did not find the progress of the first";
    }
}

// The second process of the test above: a fresh start on the first one's
// data folder goes from the title through the game loading scene to the
// map, shown at level 2, with level 1's stars and best score kept. Skipped
// unless that test starts it.
TEST(AppRestartProbe, FindsTheProgressOfTheFirstProcess) {
    const char* data = std::getenv(kProbeDataDir);
    const char* assets = std::getenv(kProbeAssets);
    const char* expect = std::getenv(kProbeExpect);
    if (!data || !assets || !expect) GTEST_SKIP() << "runs as the second process of EndToEndTest";
    int score = -1, stars = -1;
    ASSERT_EQ(std::sscanf(expect, "%d %d", &score, &stars), 2);

    AppStageOptions options;
    options.dataDir = data;
    options.assetRoot = assets;
    AppStage stage(options);
    ASSERT_TRUE(stage.launch());
    stage.harness.tap({240, 400});
    ASSERT_TRUE(stage.waitForMap(4));
    LevelSelectScene* map = stage.map();
    EXPECT_EQ(stage.game(), nullptr);
    GameData* progress = GameData::getInstance();
    EXPECT_EQ(progress->topLevel, 2);
    EXPECT_EQ(progress->getLevelStar(1), stars);
    EXPECT_EQ(progress->getLevelMaxScore(1), score);
    EXPECT_EQ(progress->getLevelStar(2), 0);
    EXPECT_EQ(starsOnTheMap(map, 1), stars);
    EXPECT_TRUE(isOpenOnTheMap(map, 2));
    EXPECT_FALSE(isOpenOnTheMap(map, 3));
    // Opened at level 2, with the mark on it.
    const float y = map->getOffsetForLevel(2);
    const float bottom = -map->scrollView->getContentOffset().y;
    EXPECT_GE(y, bottom);
    EXPECT_LE(y, bottom + 800);
    EXPECT_NEAR(map->mark->getPositionY(), y, 0.5f);
}

// A player whose earlier release had reached level 2 takes that progress
// over on the start scene, comes through the loading picture to the map,
// taps level 1 there, wins it and is back on the map with its stars.
TEST(EndToEndTest, CarriedOverProgressLeadsToTheMapWhereLevelOneIsPlayedToAWin) {
    AppStage seed;
    engine::KeyValueStore::shared().setIntegerForKey(store_keys::kCurrentLevel, 2);
    engine::KeyValueStore::shared().flush();
    AppStageOptions options;
    options.dataDir = seed.dataDir();
    options.assetRoot = seed.assetRoot();
    AppStage stage(options);
    std::srand(kSeed);
    ASSERT_TRUE(stage.launch());
    UpdateAttentionDlg* offer = stage.waitFor<UpdateAttentionDlg>();
    ASSERT_NE(offer, nullptr);
    stage.tap(offer->quitButton);
    stage.seconds(1);
    ASSERT_EQ(GameData::getInstance()->topLevel, 2);
    stage.harness.tap({240, 400});
    ASSERT_TRUE(stage.waitForMap(4));
    LevelSelectScene* map = stage.map();
    EXPECT_TRUE(isOpenOnTheMap(map, 2));
    EXPECT_EQ(starsOnTheMap(map, 1), 0);

    ASSERT_TRUE(stage.tapLevel(1));
    ASSERT_NE(stage.waitFor<OpenLevelDialog>(), nullptr);
    ASSERT_TRUE(stage.pressPlay());
    ASSERT_EQ(stage.game()->level->number, 1);
    stage.playUntilResult(kRed);
    ASSERT_EQ(stage.game()->board->result, PlayResult::Won);
    const int stars = stage.game()->targetBar->starsGained;
    GameWinDialog* win = stage.waitFor<GameWinDialog>();
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed) << "level 1 was not the top level";
    stage.seconds(1);
    ASSERT_TRUE(win->areButtonsReady());
    stage.tap(win->closeButton);
    ASSERT_TRUE(stage.waitForMap());
    map = stage.map();
    EXPECT_EQ(starsOnTheMap(map, 1), stars);
    EXPECT_TRUE(isOpenOnTheMap(map, 2));
    EXPECT_FALSE(isOpenOnTheMap(map, 3)) << "a replay unlocks nothing";
    EXPECT_EQ(GameData::getInstance()->topLevel, 2);
}

// Level 1 of this catalogue cannot be won: 2 moves for 99 red pieces.
std::string losingCatalogue() {
    BoardCodes codes;
    TextBoard::parse("? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n", codes);
    TextBoardOptions options;
    options.moveCount = 2;
    options.colorMask = 15;
    options.targets[0] = {kRed, 99};
    std::vector<std::string> entries{TextBoard::levelJson(codes, options)};
    options.number = 2;
    entries.push_back(TextBoard::levelJson(codes, options));
    return TextBoard::catalogueJson(entries);
}

TEST(EndToEndTest, RunningOutOfMovesDecliningAndRetrying) {
    AppStageOptions options;
    options.catalogue = losingCatalogue();
    AppStage stage(options);
    std::srand(kSeed);
    ASSERT_TRUE(stage.start());
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* first = stage.game();

    stage.playUntilResult(kRed);
    ASSERT_EQ(first->board->result, PlayResult::Lost);
    OutOfMoveDialog* offer = stage.waitFor<OutOfMoveDialog>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(first->level->continueOffers, 1);
    EXPECT_TRUE(GameState::_isPaused);

    stage.tap(offer->closeButton);
    GameLoseDialog* lose = stage.waitFor<GameLoseDialog>();
    ASSERT_NE(lose, nullptr);
    stage.tap(lose->retryButton);
    OpenLevelDialog* again = stage.waitFor<OpenLevelDialog>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->levelNumber, 1);

    ASSERT_TRUE(stage.pressPlay());
    EXPECT_NE(stage.game(), first);
    EXPECT_EQ(stage.game()->targetBar->moves, 2);
    EXPECT_EQ(stage.game()->level->continueOffers, 0);
    // Nothing was won, nothing unlocked.
    EXPECT_EQ(GameData::getInstance()->topLevel, 1);
    EXPECT_EQ(GameData::getInstance()->getLevelStar(1), 0);
}

TEST(EndToEndTest, ACoinContinueGivesFiveMovesAndTheSecondOfferEndsInTheMap) {
    AppStageOptions options;
    options.catalogue = losingCatalogue();
    AppStage stage(options);
    std::srand(kSeed);
    ASSERT_TRUE(stage.start());
    GameData::getInstance()->setTotalGold(100);
    ASSERT_TRUE(stage.pressPlay());
    stage.playUntilResult(kRed);
    OutOfMoveDialog* offer = stage.waitFor<OutOfMoveDialog>();
    ASSERT_NE(offer, nullptr);

    stage.tap(offer->playOnButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 10);
    EXPECT_EQ(stage.game()->targetBar->moves, 5);
    EXPECT_FALSE(GameState::_isEnded);

    EXPECT_EQ(stage.playUntilResult(kRed), 5);
    OutOfMoveDialog* second = stage.waitFor<OutOfMoveDialog>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stage.game()->level->continueOffers, 2);
    // 10 coins buy nothing: the coin shop opens over the offer, which stays,
    // and so does the balance.
    stage.tap(second->playOnButton);
    stage.seconds(1);
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), second);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 10);
    GetCoinDialog* shop = GetCoinDialog::_instance;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), second);
    stage.tap(shop->closeButton);
    ASSERT_TRUE(stage.harness.runUntil([] { return GetCoinDialog::_instance == nullptr; }, 2));

    stage.tap(second->closeButton);
    GameLoseDialog* lose = stage.waitFor<GameLoseDialog>();
    ASSERT_NE(lose, nullptr);
    stage.tap(lose->closeButton);
    ASSERT_TRUE(stage.waitForMap(3));
    EXPECT_EQ(stage.game(), nullptr);
    EXPECT_TRUE(GameState::_isLevelScene);
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// Level 1 holds a purple time bomb with one move on a board of four other
// colours, so no match can clear it: the first move loses the level.
std::string timeBombCatalogue() {
    BoardCodes codes;
    TextBoard::parse("? ? ? ? ? ?\n? ? ? ? ? ?\n? ? Pt:v1 ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n",
                     codes);
    TextBoardOptions options;
    options.moveCount = 20;
    options.colorMask = 15;
    options.targets[0] = {kRed, 99};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

TEST(EndToEndTest, ATimeBombThatRunsOutLosesTheLevelWithoutAContinueOffer) {
    AppStageOptions options;
    options.catalogue = timeBombCatalogue();
    AppStage stage(options);
    std::srand(kSeed);
    ASSERT_TRUE(stage.start());
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* game = stage.game();
    auto* bomb = dynamic_cast<TimebombCandySprite*>(game->board->pieceAt(2, 2));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timeLeft, 1);

    ASSERT_TRUE(stage.playOneMove(kRed));
    EXPECT_EQ(bomb->timeLeft, 0);
    EXPECT_EQ(game->board->result, PlayResult::Lost);
    EXPECT_TRUE(game->level->ended);
    EXPECT_EQ(game->targetBar->moves, 19);  // lost with moves to spare
    GameLoseDialog* lose = stage.waitFor<GameLoseDialog>();
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    EXPECT_EQ(game->level->continueOffers, 0);
    stage.tap(lose->retryButton);
    OpenLevelDialog* again = stage.waitFor<OpenLevelDialog>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->levelNumber, 1);
}

}  // namespace
}  // namespace game_test
