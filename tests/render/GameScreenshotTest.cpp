// The game's own screens drawn by the GL renderer from the baked asset tree:
// the loading scene, the start scene and the level map the app opens with,
// the pre-level dialog over the map, the game scene with its HUD, the win
// dialog, and the lose dialog of a level lost to a time bomb. Each frame
// is checked for its main parts where the scene puts them. With
// SWEETFALL_SCREENSHOT_DIR set the frames are written there as PNG (the
// pictures in docs/images come from such a run).
#include "render/GameGlTestSupport.h"

#include "desktop/DesktopApp.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/sprites/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "game/app/AppDelegate.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/app/LoadingScene.h"
#include "game/app/ScriptedMoves.h"
#include "game/app/StartScene.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/TextBoard.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/level/LevelManager.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/MapDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ScaledLayer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using gl_test::bluish;
using gl_test::greenish;
using gl_test::is;
using gl_test::reddish;

constexpr unsigned kSeed = 7;

class GameScreenshotTest : public gl_test::GameGlFixture {
protected:
    void SetUp() override { openGame(catalogue()); }
    // The level catalogue the game reads: the baked tree's, or one of a test's.
    virtual std::string catalogue() const { return ""; }

    void TearDown() override {
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
        GameGlFixture::TearDown();
    }

    bool runUntil(const std::function<bool()>& done, float seconds) {
        return harness_.runUntil(done, seconds);
    }

    // The pre-level dialog is up and done moving in.
    static bool preLevelDialogStill() {
        return OpenLevelDialog::_instance &&
               OpenLevelDialog::_instance->getNumberOfRunningActions() == 0;
    }
    // The game scene has come in and its board waits for the first move.
    static bool gameWaitsForAMove() {
        const GamePlayScene* g = GamePlayScene::getInstance();
        return g && !Director::getInstance().isInTransition() && g->board->waitingForMove;
    }

};

bool goldish(Color4B c) {
    return c.r > 200 && c.g > 140 && c.b < 120;
}
// Under the tutorial mask's veil.
bool dimmed(Color4B c) {
    return c.r < 110 && c.g < 110 && c.b < 110;
}
bool notGold(Color4B c) {
    return !goldish(c);
}

// The look of a plain piece of colour 1-4 (red, yellow, blue, green).
bool (*pieceFamily(int color))(Color4B) {
    switch (color) {
        case 1:
            return reddish;
        case 2:
            return goldish;
        case 3:
            return bluish;
        case 4:
            return greenish;
        default:
            return nullptr;
    }
}

template <typename T>
T* runningLayer() {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || scene->getChildren().empty() || Director::getInstance().isInTransition())
        return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

bool pinkish(Color4B c) {
    return c.r > 200 && c.r > c.g + 50 && c.b > c.g;
}
bool notPink(Color4B c) {
    return !pinkish(c);
}
// Gold and the paler yellow of the coin.
bool yellowish(Color4B c) {
    return c.r > 190 && c.g > 140 && c.b + 90 < c.r;
}

TEST_F(GameScreenshotTest, LoadingSceneStartSceneAndTheMap) {
    // A player at level 12 with stars below it.
    GameData* data = GameData::getInstance();
    data->setTopLevel(12);
    for (int level = 1; level < 12; ++level) data->setLevelStar(level, level % 3 + 1);
    // Today's daily bonus claimed and the rating asked for just now: the map
    // shows itself, with neither prompt over it.
    data->setLastDailyRewardTime(static_cast<long>(GameClock::startOfDay(GameClock::now())));
    data->setRateAbsDays();
    data->setRateLevelId(12);
    data->flush();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    LoadingScene* loading = runningLayer<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->loadingBar, nullptr);
    ASSERT_TRUE(runUntil([&] { return loading->loadingBar->getPercent() >= 50; }, 3));
    harness_.runFrames(1);
    const Image load = frame("loading");
    // The bar: filled (pink) on its left, empty (dark) at its right end.
    const Node* bar = loading->loadingBar;
    const float width = bar->getContentSize().width;
    const Vec2 left = bar->convertToWorldSpace({width * 0.1f, bar->getContentSize().height / 2});
    const Vec2 right = bar->convertToWorldSpace({width * 0.95f, bar->getContentSize().height / 2});
    EXPECT_TRUE(is(pinkish, "pink (the bar's fill)", at(load, left)));
    EXPECT_TRUE(is(notPink, "not pink (the bar still empty)", at(load, right)));
    keep(load, "loading-failed");

    StartScene* start = nullptr;
    ASSERT_TRUE(runUntil(
        [&] { return (start = runningLayer<StartScene>()) && start->isWaitingForTap(); }, 5));
    harness_.runFrames(2);
    const Image title = frame("start");
    // The tap prompt's white letters over the hills, and no bar any more.
    Node* prompt =
        start->getChildren().front()->getChildByName("rootNode")->getChildByName("tap_start_1");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    int white = 0;
    const Vec2 p = centreOf(prompt);
    for (int dy = -12; dy <= 12; dy += 4)
        for (int dx = -120; dx <= 120; dx += 4) {
            const Color4B c = at(title, p + Vec2(dx, dy));
            if (c.r > 225 && c.g > 225 && c.b > 225) ++white;
        }
    EXPECT_GT(white, 5) << "the prompt's letters";
    EXPECT_TRUE(is(notPink, "not pink (no bar)", at(title, left)));
    keep(title, "start-failed");

    harness_.tap({240, 400});
    LevelSelectScene* map = nullptr;
    ASSERT_TRUE(runUntil([&] { return (map = runningLayer<LevelSelectScene>()) != nullptr; }, 5));
    harness_.runFrames(2 * 60);  // the mark settles
    const Image shown = frame("map");
    // Level 12 open in view, 13 locked: pink and grey buttons.
    for (int level : {11, 12, 13}) {
        const LevelButton* button = map->buttonForLevel(level);
        ASSERT_NE(button, nullptr) << level;
        const Vec2 c = centreOf(button->button);
        ASSERT_GT(c.y, 0) << "level " << level << " in view";
        ASSERT_LT(c.y, 800) << "level " << level << " in view";
        EXPECT_TRUE(level <= 12 ? is(pinkish, "pink (open)", at(shown, c + Vec2(0, -20)))
                                : is(notPink, "not pink (locked)", at(shown, c + Vec2(0, -20))))
            << "level " << level;
    }
    // Level 11 has 3 stars: gold above its button.
    EXPECT_TRUE(
        is(yellowish, "gold (a star)", at(shown, centreOf(map->buttonForLevel(11)->stars[1]))));
    // The coin bar and the settings gear of the HUD.
    EXPECT_TRUE(is(yellowish, "gold (the coin)",
                   at(shown, centreOf(map->coinLabel->getParent()->getChildByName("coin")))));
    keep(shown, "map-failed");

    // The navigation dialog slides in from the right with a row per 15 levels.
    harness_.tap(centreOf(map->mapButton));
    harness_.runFrames(30);
    MapDialog* nav = nullptr;
    for (Node* child : map->getChildren())
        if ((nav = dynamic_cast<MapDialog*>(child))) break;
    ASSERT_NE(nav, nullptr);
    const Image navigation = frame("map-navigation");
    EXPECT_TRUE(
        is(reddish, "red (close)", at(navigation, centreOf(nav->closeButton) + Vec2(12, 0))));
    ASSERT_FALSE(nav->groupButtons.empty());
    EXPECT_TRUE(is(notPink, "not the map (the strip)", at(navigation, {300, 30})));
    keep(navigation, "map-navigation-failed");
}

TEST_F(GameScreenshotTest, PreLevelDialogGameSceneAndWinDialog) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.runFrames(2);
    OpenLevelDialog* dialog = OpenLevelDialog::_instance;
    const Image prelevel = frame("prelevel");
    EXPECT_TRUE(is(greenish, "green (play)", at(prelevel, centreOf(dialog->playButton))));
    // The close button's red ring, beside its white cross.
    const Vec2 closeAt = centreOf(dialog->closeButton);
    EXPECT_TRUE(is(reddish, "red (close)", at(prelevel, closeAt + Vec2(12, 0))));
    keep(prelevel, "prelevel-failed");

    harness_.tap(centreOf(dialog->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    harness_.runFrames(2);
    GamePlayScene* game = GamePlayScene::getInstance();
    Board* board = game->board;
    // Level 1 teaches its first swap: the board is dimmed but for the cells
    // of the lesson, and a hand shows the move. Sampled below and left of
    // each centre: the hand hangs right and down from its fingertip, so only
    // the cells under the pointed-at ones may lie beneath it.
    ASSERT_TRUE(board->tutorialShown);
    const Image lesson = frame("tutorial");
    for (int r = 0; r < board->rows; ++r)
        for (int c = 0; c < board->cols; ++c) {
            const CandySprite* piece = board->pieceAt(r, c);
            ASSERT_NE(piece, nullptr);
            if (r > 0 && board->cellAt(r - 1, c)->tutorialPointer) continue;
            const Vec2 point = board->convertToWorldSpace(board->cellCenter(r, c)) + Vec2(-8, -8);
            if (board->cellAt(r, c)->tutorialShown)
                EXPECT_TRUE(
                    is(pieceFamily(colorOf(piece->type)), "the piece's colour", at(lesson, point)))
                    << "shown piece " << piece->type << " at (" << r << ", " << c << ")";
            else
                EXPECT_TRUE(is(dimmed, "dimmed", at(lesson, point)))
                    << "piece " << piece->type << " at (" << r << ", " << c << ")";
        }
    keep(lesson, "tutorial-failed");
    // The player follows the hand; the mask comes down with that move.
    game_test::ScriptedSwap lessonMove;
    ASSERT_TRUE(game_test::chooseSwap(*board, 1, lessonMove));
    EXPECT_TRUE(board->cellAt(lessonMove.at.row, lessonMove.at.col)->tutorialPointer);
    harness_.touchBegan(lessonMove.from);
    harness_.touchMoved(lessonMove.to);
    harness_.touchEnded(lessonMove.to);
    EXPECT_FALSE(board->tutorialShown);
    harness_.runFrames(1);
    ASSERT_TRUE(runUntil([board] { return board->waitingForMove; }, 60));
    harness_.runFrames(2);
    const Image scene = frame("game");
    // The goal of level 1 is red pieces: its picture sits where the bar
    // sends collected pieces.
    EXPECT_TRUE(is(reddish, "red (the goal's picture)", at(scene, game->targetBar->slotTarget(0))));
    EXPECT_TRUE(is(bluish, "blue (pause)", at(scene, centreOf(game->pauseButton))));
    // Every piece of the first and the last row shows its colour in its cell.
    for (int r : {0, game->board->rows - 1})
        for (int c = 0; c < game->board->cols; ++c) {
            const CandySprite* piece = game->board->pieceAt(r, c);
            ASSERT_NE(piece, nullptr);
            auto family = pieceFamily(colorOf(piece->type));
            ASSERT_NE(family, nullptr) << "level 1 has four colours";
            const Vec2 cell = game->board->convertToWorldSpace(game->board->cellCenter(r, c));
            EXPECT_TRUE(is(family, "the piece's colour", at(scene, cell + Vec2(0, -4))))
                << "piece " << piece->type << " at (" << r << ", " << c << ")";
        }
    keep(scene, "game-failed");

    // The scripted player wins level 1 (red pieces are its goal).
    for (int move = 0; move < 60 && board->result == PlayResult::None; ++move) {
        game_test::ScriptedSwap swap;
        ASSERT_TRUE(game_test::chooseSwap(*board, 1, swap));
        harness_.touchBegan(swap.from);
        harness_.touchMoved(swap.to);
        harness_.touchEnded(swap.to);
        harness_.runFrames(1);
        ASSERT_TRUE(runUntil(
            [board] { return board->waitingForMove || board->result != PlayResult::None; }, 60));
    }
    ASSERT_EQ(board->result, PlayResult::Won);
    GameWinDialog* win = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            for (Node* child : game->getChildren())
                if ((win = dynamic_cast<GameWinDialog*>(child))) return true;
            return false;
        },
        10));
    // All stars revealed.
    harness_.runFrames(120);
    const Image won = frame("win");
    EXPECT_TRUE(is(greenish, "green (continue)", at(won, centreOf(win->continueButton))));
    ASSERT_GE(win->result.stars, 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(
            k < win->result.stars
                ? is(goldish, "gold (a star won)", at(won, centreOf(win->stars[k])))
                : is(notGold, "not gold (a star not won)", at(won, centreOf(win->stars[k]))))
            << "star " << k + 1;
    keep(won, "win-failed");

    // Leaving the play drops the textures only it used: its background.
    ASSERT_NE(TextureCache::shared().getTextureForKey(GamePlayScene::kBackgroundFile), nullptr);
    harness_.tap(centreOf(win->closeButton));
    ASSERT_TRUE(runUntil([] { return !GamePlayScene::getInstance(); }, 3));
    EXPECT_EQ(TextureCache::shared().getTextureForKey(GamePlayScene::kBackgroundFile), nullptr);
}

// Level 1 holds a purple time bomb with one move on a board of four other
// colours, so no match can clear it: the first move loses the level.
std::string timeBombCatalogue() {
    BoardCodes codes;
    TextBoard::parse("? ? ? ? ? ?\n? ? ? ? ? ?\n? ? Pt:v1 ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n",
                     codes);
    TextBoardOptions options;
    options.moveCount = 20;
    options.colorMask = 15;
    options.targets[0] = {1, 99};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

class TimeBombScreenshotTest : public GameScreenshotTest {
protected:
    std::string catalogue() const override { return timeBombCatalogue(); }
};

TEST_F(TimeBombScreenshotTest, ALevelLostToATimeBombShowsTheLoseDialog) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.tap(centreOf(OpenLevelDialog::_instance->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    GamePlayScene* game = GamePlayScene::getInstance();
    Board* board = game->board;
    ASSERT_EQ(board->pieceAt(2, 2)->type, TimebombPurple);
    harness_.runFrames(2);
    frame("time-bomb-board");
    game_test::ScriptedSwap swap;
    ASSERT_TRUE(game_test::chooseSwap(*board, 1, swap));
    harness_.touchBegan(swap.from);
    harness_.touchMoved(swap.to);
    harness_.touchEnded(swap.to);
    GameLoseDialog* lose = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            for (Node* child : game->getChildren())
                if ((lose = dynamic_cast<GameLoseDialog*>(child))) return true;
            return false;
        },
        15));
    EXPECT_EQ(board->result, PlayResult::Lost);
    EXPECT_EQ(game->targetBar->moves, 19);  // lost to the bomb, not out of moves
    harness_.runFrames(90);
    const Image lost = frame("lose-time-bomb");
    EXPECT_TRUE(is(greenish, "green (retry)", at(lost, centreOf(lose->retryButton))));
    EXPECT_TRUE(is(reddish, "red (close)", at(lost, centreOf(lose->closeButton) + Vec2(12, 0))));
    keep(lost, "lose-time-bomb-failed");
}

// Level 1 is a small board with a belt ring round the middle and a ghost
// below it; six red pieces win it with moves to spare for the finale.
std::string finaleCatalogue() {
    BoardCodes codes;
    TextBoard::parse(
        "? ? ? ? ? ? ?\n"
        "? ?:k1 ?:k12 ?:k12 ?:k12 ?:k2 ?\n"
        "? ?:k10 ? ? ? ?:k11 ?\n"
        "? ?:k10 ? ? ? ?:k11 ?\n"
        "? ?:k10 ? ? ? ?:k11 ?\n"
        "? ?:k4 ?:k9 ?:k9 ?:k9 ?:k3 ?\n"
        "? ? ? gh ? ? ?\n",
        codes);
    TextBoardOptions options;
    options.moveCount = 18;
    options.colorMask = 15;
    options.targets[0] = {1, 6};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

class FinaleScreenshotTest : public GameScreenshotTest {
protected:
    std::string catalogue() const override { return finaleCatalogue(); }
};

TEST_F(FinaleScreenshotTest, AWinWithMovesToSpareEndsInTheBonusTimeFinale) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});  // straight to level 1's pre-level dialog
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.tap(centreOf(OpenLevelDialog::_instance->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    GamePlayScene* game = GamePlayScene::getInstance();
    Board* board = game->board;
    ASSERT_EQ(board->conveyors.size(), 1u);
    for (int move = 0; move < 18 && !board->bonusStarted; ++move) {
        game_test::ScriptedSwap swap;
        ASSERT_TRUE(game_test::chooseSwap(*board, 1, swap));
        harness_.touchBegan(swap.from);
        harness_.touchMoved(swap.to);
        harness_.touchEnded(swap.to);
        harness_.runFrames(1);
        if (move == 0) {
            // Halfway through the belt's ride a light runs over its marks.
            ASSERT_TRUE(runUntil([board] { return board->phase == kPhaseMechanics; }, 30));
            harness_.runFrames(4);
            frame("belt-ride");
            int lights = 0;
            for (const Node* node : board->markLayer->getChildren())
                if (auto* sprite = dynamic_cast<const Sprite*>(node))
                    lights += sprite->getPictureName() == "images/plist/tex_map/map_road_light.png";
            EXPECT_EQ(lights, 16);  // one on each cell of the ring
        }
        ASSERT_TRUE(runUntil(
            [board] {
                return board->waitingForMove || board->bonusStarted ||
                       board->result != PlayResult::None;
            },
            60));
    }
    ASSERT_TRUE(board->bonusStarted);
    const int spare = game->targetBar->moves;
    ASSERT_GE(spare, 4);
    EXPECT_FALSE(game->pauseButton->isEnabled());
    // 1.4 s in: the first candies have become line pieces and the moves count down.
    harness_.runFrames(84);
    const Image finale = frame("bonus-time");
    EXPECT_LT(game->targetBar->moves, spare);
    int lines = 0;
    for (const CandySprite* piece : board->pieceGrid)
        if (piece && isLineId(piece->type)) ++lines;
    EXPECT_GE(lines, 1);
    EXPECT_EQ(board->result, PlayResult::None);
    keep(finale, "bonus-time-failed");
    GameWinDialog* win = nullptr;
    ASSERT_TRUE(runUntil(
        [&] {
            for (Node* child : game->getChildren())
                if ((win = dynamic_cast<GameWinDialog*>(child))) return true;
            return false;
        },
        30));
    EXPECT_EQ(board->result, PlayResult::Won);
    EXPECT_EQ(game->targetBar->moves, 0);
}

// ---- frame sequences ----

namespace sequences {

// Frames every 0.1 s, shrunk to a quarter and laid out in rows, each with
// a thin dark gap, as a contact sheet to look at a sequence by eye.
Image contactSheet(const std::vector<Image>& frames, int columns) {
    constexpr int kShrink = 4, kGap = 2;
    Image sheet;
    if (frames.empty()) return sheet;
    const int w = frames[0].width / kShrink, h = frames[0].height / kShrink;
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    sheet.width = columns * (w + kGap) + kGap;
    sheet.height = rows * (h + kGap) + kGap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 40);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i + 3] = 255;
    for (size_t n = 0; n < frames.size(); ++n) {
        const Image& f = frames[n];
        const int x0 = kGap + static_cast<int>(n % columns) * (w + kGap);
        const int y0 = kGap + static_cast<int>(n / columns) * (h + kGap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 4; ++k) {
                    int sum = 0;
                    for (int dy = 0; dy < kShrink; ++dy)
                        for (int dx = 0; dx < kShrink; ++dx)
                            sum += f.at(x * kShrink + dx, y * kShrink + dy)[k];
                    sheet.rgba[((static_cast<size_t>(y0 + y) * sheet.width) + x0 + x) * 4 + k] =
                        static_cast<uint8_t>(sum / (kShrink * kShrink));
                }
    }
    return sheet;
}

void saveSheet(const std::vector<Image>& frames, const char* name) {
    if (const char* dir = std::getenv("SWEETFALL_SCREENSHOT_DIR"))
        contactSheet(frames, 8).savePng(std::string(dir) + "/" + name + ".png");
}

// Two rainbow pieces side by side in the middle of a full board.
std::string rainbowPairCatalogue() {
    BoardCodes codes;
    TextBoard::parse(
        "? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n"
        "? ? ? ? @ @ ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n"
        "? ? ? ? ? ? ? ? ?\n",
        codes);
    TextBoardOptions options;
    options.moveCount = 20;
    options.colorMask = 31;
    options.targets[0] = {1, 99};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

}  // namespace sequences

class RainbowPairFramesTest : public GameScreenshotTest {
protected:
    std::string catalogue() const override { return sequences::rainbowPairCatalogue(); }
};

// Two rainbows swapped together, every 0.1 s. The board is drawn over the
// goal bar, yet nothing of the strike may show on it: the bar's panel keeps
// its colour in every frame.
TEST_F(RainbowPairFramesTest, TheStrikeStaysOffTheGoalBar) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});  // straight to level 1's pre-level dialog
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.tap(centreOf(OpenLevelDialog::_instance->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    GamePlayScene* game = GamePlayScene::getInstance();
    Board* board = game->board;
    ASSERT_EQ(board->pieceAt(4, 4)->type, Rainbow);
    ASSERT_EQ(board->pieceAt(4, 5)->type, Rainbow);
    harness_.runFrames(2);
    // Points of the panel on the left, off the way the collected pieces fly
    // to their slot and the sparkles of a star earned (both over the bar, as
    // they should be).
    const Vec2 panel[] = {{118, 684}, {10, 700}};
    std::vector<Image> frames;
    frames.push_back(frame("rainbow-pair-0"));
    Color4B before[2];
    for (int i = 0; i < 2; ++i) before[i] = at(frames[0], panel[i]);
    const Vec2 from = board->convertToWorldSpace(board->cellCenter(4, 4));
    harness_.touchBegan(from);
    harness_.touchMoved(from + Vec2(0.6f * board->cellSize.width, 0));
    harness_.touchEnded(from + Vec2(0.6f * board->cellSize.width, 0));
    for (int n = 1; n < 40; ++n) {
        harness_.runFrames(6);
        Image shot;
        ASSERT_TRUE(renderer_->readPixels(shot));
        for (int i = 0; i < 2; ++i) {
            const Color4B c = at(shot, panel[i]);
            EXPECT_TRUE(std::abs(c.r - before[i].r) <= 2 && std::abs(c.g - before[i].g) <= 2 &&
                        std::abs(c.b - before[i].b) <= 2)
                << "frame " << n << " at (" << panel[i].x << ", " << panel[i].y << "): ("
                << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ") was (" << int(before[i].r)
                << ", " << int(before[i].g) << ", " << int(before[i].b) << ")";
        }
        frames.push_back(std::move(shot));
    }
    EXPECT_GT(game->targetBar->score, 0);
    sequences::saveSheet(frames, "rainbow-pair-frames");
    if (HasFailure()) sequences::contactSheet(frames, 8).savePng("rainbow-pair-frames-failed.png");
}

// A vertical line piece in the top row, on a board whose goal nothing on it
// counts for, so no collected piece flies to the bar.
std::string topLineCatalogue() {
    BoardCodes codes;
    TextBoard::parse(
        "? B| ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n"
        "? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n? ? ? ? ? ? ? ? ?\n"
        "? ? ? ? ? ? ? ? ?\n",
        codes);
    TextBoardOptions options;
    options.moveCount = 20;
    options.colorMask = 31;
    options.targets[0] = {TargetFirefly2, 1};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

class TopLineFramesTest : public GameScreenshotTest {
protected:
    std::string catalogue() const override { return topLineCatalogue(); }
};

// The streak of a vertical line piece runs up its column past the board's
// edge; over the goal bar it is cut off, so the bar above the column keeps
// its colour in every frame.
TEST_F(TopLineFramesTest, AColumnsStreakStopsAtTheGoalBar) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});  // straight to level 1's pre-level dialog
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.tap(centreOf(OpenLevelDialog::_instance->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    Board* board = GamePlayScene::getInstance()->board;
    RefPtr<CandySprite> line = board->pieceAt(0, 1);
    ASSERT_EQ(line->type, VLineBlue);
    harness_.runFrames(2);
    const Vec2 top = board->convertToWorldSpace(board->cellCenter(0, 1));
    const Vec2 bar[] = {{top.x, 686}, {top.x, 780}};
    std::vector<Image> frames;
    frames.push_back(frame("top-line-0"));
    Color4B before[2];
    for (int i = 0; i < 2; ++i) before[i] = at(frames[0], bar[i]);
    harness_.tap(top);
    harness_.tap(top);
    for (int n = 1; n < 16; ++n) {
        harness_.runFrames(3);
        Image shot;
        ASSERT_TRUE(renderer_->readPixels(shot));
        for (int i = 0; i < 2; ++i) {
            const Color4B c = at(shot, bar[i]);
            EXPECT_TRUE(std::abs(c.r - before[i].r) <= 2 && std::abs(c.g - before[i].g) <= 2 &&
                        std::abs(c.b - before[i].b) <= 2)
                << "frame " << n << " at (" << bar[i].x << ", " << bar[i].y << "): (" << int(c.r)
                << ", " << int(c.g) << ", " << int(c.b) << ") was (" << int(before[i].r) << ", "
                << int(before[i].g) << ", " << int(before[i].b) << ")";
        }
        frames.push_back(std::move(shot));
    }
    EXPECT_NE(board->pieceAt(0, 1), line.get());  // it went off
    sequences::saveSheet(frames, "top-line-frames");
    if (HasFailure()) sequences::contactSheet(frames, 8).savePng("top-line-frames-failed.png");
}

// Level 1 of the shipped catalogue teaches its swap: the hand slides under
// the mask, the player follows it, the mask comes down and the run goes.
// The far end of the road: a player who has reached the last level sees
// the new levels open with their stars, up to the last, and nothing beyond.
TEST_F(GameScreenshotTest, TheMapShowsTheLastLevels) {
    GameData* data = GameData::getInstance();
    const int count = LevelManager::getInstance()->levelCount;
    ASSERT_GE(count, 150);
    data->setTopLevel(count);
    for (int level = 1; level < count; ++level) data->setLevelStar(level, level % 3 + 1);
    data->setLastDailyRewardTime(static_cast<long>(GameClock::startOfDay(GameClock::now())));
    data->setRateAbsDays();
    data->setRateLevelId(count);
    data->flush();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    StartScene* start = nullptr;
    ASSERT_TRUE(runUntil(
        [&] { return (start = runningLayer<StartScene>()) && start->isWaitingForTap(); }, 8));
    harness_.tap({240, 400});
    LevelSelectScene* map = nullptr;
    ASSERT_TRUE(runUntil([&] { return (map = runningLayer<LevelSelectScene>()) != nullptr; }, 5));
    harness_.runFrames(2 * 60);

    struct View {
        int level;  // scrolled to
        const char* name;
    };
    for (const View view : {View{100, "map-levels-81-120"}, View{count, "map-last-levels"}}) {
        map->gotoLevel(view.level);
        harness_.runFrames(2);
        const Image shown = frame(view.name);
        int inView = 0;
        for (int level = view.level - 15; level <= count; ++level) {
            // Only the four segments around the view hold buttons.
            const LevelButton* button = map->buttonForLevel(level);
            if (!button) continue;
            const Vec2 c = centreOf(button->button);
            if (c.y < 60 || c.y > 700) continue;  // under the HUD
            ++inView;
            EXPECT_TRUE(is(pinkish, "pink (open)", at(shown, c + Vec2(0, -20)))) << level;
            if (level < count && level % 3 == 2) {  // three stars
                EXPECT_TRUE(is(yellowish, "gold (a star)", at(shown, centreOf(button->stars[2]))))
                    << level;
            }
        }
        EXPECT_GE(inView, 3) << view.name;
        keep(shown, (std::string(view.name) + "-failed").c_str());
    }
    EXPECT_FALSE(map->lockSign && map->lockSign->isVisible()) << "no lock above the last level";
}

TEST_F(GameScreenshotTest, TheFirstLevelsLessonFrameByFrame) {
    std::srand(kSeed);
    AppDelegate app(AppOptions{1});  // straight to level 1's pre-level dialog
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    harness_.tap(centreOf(OpenLevelDialog::_instance->playButton));
    ASSERT_TRUE(runUntil(gameWaitsForAMove, 8));
    Board* board = GamePlayScene::getInstance()->board;
    ASSERT_TRUE(board->tutorialShown);
    std::vector<Image> frames;
    auto shoot = [&] {
        Image shot;
        EXPECT_TRUE(renderer_->readPixels(shot));
        frames.push_back(std::move(shot));
    };
    for (int n = 0; n < 10; ++n, harness_.runFrames(6)) shoot();
    game_test::ScriptedSwap lesson;
    ASSERT_TRUE(game_test::chooseSwap(*board, 1, lesson));
    harness_.touchBegan(lesson.from);
    harness_.touchMoved(lesson.to);
    harness_.touchEnded(lesson.to);
    EXPECT_FALSE(board->tutorialShown);
    for (int n = 0; n < 22; ++n) {
        harness_.runFrames(6);
        shoot();
    }
    // The veil has gone: a cell that was dimmed shows its piece again.
    const Vec2 corner = board->convertToWorldSpace(board->cellCenter(6, 6)) + Vec2(-8, -8);
    EXPECT_FALSE(is(dimmed, "dimmed", at(frames.back(), corner)));
    EXPECT_TRUE(is(dimmed, "dimmed", at(frames.front(), corner)));
    sequences::saveSheet(frames, "lesson-frames");
}

// The decorations no board shows on its own, drawn side by side on a dark
// ground: the mascot's moods, the ripple, the map marker, the portal mouth,
// the tutorial's double tap, the win dialog's pointing hand, and the praise
// glow, the five-moves warning and the start burst. Each draws something
// where it stands.
TEST_F(GameScreenshotTest, TheDecorationsDrawWhereTheyStand) {
    AppDelegate app(AppOptions{1});  // straight to level 1's pre-level dialog
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(runUntil(preLevelDialogStill, 5));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 20, 40, 255}, 480, 800));
    struct Spot {
        int type;  // an animation sprite type, or minus an effect kind
        Vec2 at;
        float scale;
        float above = 0;  // how far above its point the picture stands
    };
    const Spot spots[] = {
        {2, {80, 690}, 0.5f},  {15, {240, 690}, 0.5f},  {16, {400, 690}, 0.5f},
        {3, {80, 500}, 0.5f},  {4, {240, 500}, 0.5f},   {5, {400, 500}, 1.0f, 60},
        {6, {80, 340}, 0.6f},  {18, {240, 340}, 0.6f},  {19, {400, 340}, 0.8f},
        {-5, {80, 150}, 0.5f}, {-25, {240, 150}, 0.6f}, {-50, {400, 150}, 0.3f},
    };
    std::vector<RefPtr<Node>> keepAlive;
    for (const Spot& s : spots) {
        Node* node = nullptr;
        if (s.type > 0) {
            node = SpawnManager::getInstance()->createAnimationSprite(s.type);
        } else {
            EffectNode* effect = SpawnManager::getInstance()->createEffect(-s.type, false);
            node = effect;
            if (effect) effect->showEffect(true);
        }
        ASSERT_NE(node, nullptr) << s.type;
        node->setPosition(s.at);
        node->setScale(s.scale);
        scene->addChild(node);
        keepAlive.push_back(node);
    }
    Director::getInstance().replaceScene(scene);
    harness_.runFrames(20);
    const Image sheet = frame("decorations");
    for (const Spot& s : spots) {
        int lit = 0;
        for (int dy = -30; dy <= 30; dy += 3)
            for (int dx = -30; dx <= 30; dx += 3) {
                const Color4B c = at(sheet, s.at + Vec2(dx, dy + s.above));
                lit += std::abs(c.r - 30) + std::abs(c.g - 20) + std::abs(c.b - 40) > 60;
            }
        EXPECT_GT(lit, 4) << "type " << s.type << " at (" << s.at.x << ", " << s.at.y << ")";
    }
    keep(sheet, "decorations-failed");
}
}  // namespace
}  // namespace engine
