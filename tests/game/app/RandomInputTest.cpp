// The random-input player: the whole game from start-up on the shipped
// catalogue, driven by random taps, drags, back keys, background and
// foreground switches and jumps of time, and by moves a player makes (legal
// swaps, the desktop's win key) so that levels are won and lost and the
// result dialogs and what follows them are reached too; the game's state is
// checked after every event. A failure names the seed and the event that
// repeat it:
//   SWEETFALL_RANDOM_SEED=S SWEETFALL_RANDOM_EVENTS=N game_tests --gtest_filter='RandomInput.*'
// scripts/random-input.sh runs the long one.

#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/app/ScriptedMoves.h"
#include "game/board/Board.h"
#include "game/app/GameState.h"
#include "game/progress/GameData.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/Popup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace game_test {
namespace {

// How long a state may last before it counts as stuck: longer than any of
// the game's own waits (a dialog's 1 s delay and drop-in, the result step).
constexpr double kStuckSeconds = 12;

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

bool shownAllTheWay(const engine::Node* node, const engine::Node* top) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == top) return true;
    }
    return true;
}

// Buttons a player can press, below `root`.
void pressable(engine::Node* node, engine::Node* root, std::vector<engine::Button*>& out) {
    if (!node->isVisible()) return;
    if (auto* button = dynamic_cast<engine::Button*>(node))
        if (button->isEnabled() && button->isTouchEnabled() && shownAllTheWay(button, root))
            out.push_back(button);
    for (engine::Node* child : node->getChildren()) pressable(child, root, out);
}

std::vector<Popup*> popupsOn(engine::Scene* scene, bool closingToo) {
    std::vector<Popup*> found;
    if (!scene) return found;
    std::function<void(engine::Node*, int)> walk = [&](engine::Node* node, int depth) {
        for (engine::Node* child : node->getChildren()) {
            auto* popup = dynamic_cast<Popup*>(child);
            if (popup && (closingToo || !popup->isClosing())) found.push_back(popup);
            if (depth < 2) walk(child, depth + 1);
        }
    };
    walk(scene, 0);
    return found;
}

// Every legal swap of a waiting board (under a tutorial, the one its hand
// shows), each as the drag a finger makes.
std::vector<ScriptedSwap> legalSwaps(Board& board) {
    std::vector<ScriptedSwap> swaps;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            for (Direction dir : {Right, Down}) {
                const int r1 = dir == Down ? r + 1 : r, c1 = dir == Right ? c + 1 : c;
                if (board.tutorialShown && !(pointedAt(board, r, c) && pointedAt(board, r1, c1)))
                    continue;
                CandySprite* partner = nullptr;
                if (board.canSwapCandies({r, c}, dir, &partner, false, false) <= 0) continue;
                ScriptedSwap swap;
                swap.at = {r, c};
                swap.dir = dir;
                swap.from = board.convertToWorldSpace(board.cellCenter(r, c));
                const engine::Vec2 step = dir == Right ? engine::Vec2(1, 0) : engine::Vec2(0, -1);
                swap.to = swap.from + step * (0.6f * board.cellSize.width);
                swaps.push_back(swap);
            }
    return swaps;
}

// What a run went through: the plays it finished and the dialogs that ended
// them.
struct RunCounts {
    long moves = 0, wins = 0, losses = 0, continueOffers = 0;
    long resultDialogs() const { return wins + losses + continueOffers; }
};

// The player: one random event at a time, then the checks.
class RandomPlayer {
public:
    RandomPlayer(AppStage& stage, AppDelegate& app, unsigned seed)
        : stage_(stage), app_(app), random_(seed) {
        stuckDialogSince_ = pausedBoardSince_ = stage.harness.gameSeconds();
    }

    // The first fault, with the last events before it; empty while sound.
    std::string play(long events) {
        for (long n = 1; n <= events; ++n) {
            event_ = n;
            act();
            const std::string fault = check();
            std::set<Popup*> open;
            if (engine::Scene* scene = engine::Director::getInstance().getRunningScene()) {
                for (engine::Node* layer : scene->getChildren())
                    seen_.insert(typeid(*layer).name());
                for (Popup* popup : popupsOn(scene, false)) {
                    seen_.insert(typeid(*popup).name());
                    open.insert(popup);
                    if (open_.count(popup)) continue;  // counted when it opened
                    if (dynamic_cast<GameWinDialog*>(popup)) ++counts_.wins;
                    if (dynamic_cast<GameLoseDialog*>(popup)) ++counts_.losses;
                    if (dynamic_cast<OutOfMoveDialog*>(popup)) ++counts_.continueOffers;
                }
            }
            open_ = open;
            if (!fault.empty()) return "event " + std::to_string(n) + ": " + fault + recent();
        }
        return "";
    }

    // The checks after an event: a fault in words, or empty.
    std::string check() {
        engine::Director& director = engine::Director::getInstance();
        const double now = stage_.harness.gameSeconds();
        engine::Scene* scene = director.getRunningScene();
        if (!scene) return "no scene is running";
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        if (!store.isOpen() || !store.isPersistent()) return "the store is not open on its file";
        if (background_ || director.isInTransition()) {
            stuckDialogSince_ = pausedBoardSince_ = now;
            return "";
        }
        // A dialog that stays open must offer a way out: a button, or the
        // back key (tried by the player too, so a dialog that answers it
        // closes before long).
        bool dialogWithoutButton = false;
        for (Popup* popup : popupsOn(scene, false)) {
            std::vector<engine::Button*> buttons;
            pressable(popup, popup, buttons);
            if (buttons.empty()) dialogWithoutButton = true;
        }
        if (!dialogWithoutButton) stuckDialogSince_ = now;
        if (now - stuckDialogSince_ > kStuckSeconds)
            return "a dialog has been open without a button for " +
                   std::to_string(now - stuckDialogSince_) + " s";
        // A paused board needs something on top that will resume it.
        GamePlayScene* game = GamePlayScene::getInstance();
        const bool pausedBare = game && game->getParent() == scene && game->board &&
                                game->board->isPaused() && popupsOn(scene, true).empty();
        if (!pausedBare) pausedBoardSince_ = now;
        if (now - pausedBoardSince_ > kStuckSeconds)
            return "the board has been paused with nothing on top for " +
                   std::to_string(now - pausedBoardSince_) + " s";
        return "";
    }

    // The scene layers and dialogs the events reached, by type.
    const std::set<std::string>& seen() const { return seen_; }
    const RunCounts& counts() const { return counts_; }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    float coordinate(float side) { return std::uniform_real_distribution<float>(0, side)(random_); }
    engine::Vec2 anywhere() { return {coordinate(480), coordinate(800)}; }

    void note(const std::string& what) {
        recent_.push_back(std::to_string(event_) + " " + what);
        if (recent_.size() > 12) recent_.pop_front();
    }
    std::string recent() const {
        std::string text = "\n  last events:";
        for (const std::string& e : recent_) text += "\n    " + e;
        return text;
    }

    // The running game's board when it waits for a move with nothing over
    // it, or null.
    Board* boardWaiting() const {
        GamePlayScene* game = GamePlayScene::getInstance();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (!game || !scene || game->getParent() != scene || !game->board) return nullptr;
        if (engine::Director::getInstance().isInTransition() || GameState::_isPaused)
            return nullptr;
        if (!popupsOn(scene, true).empty()) return nullptr;
        Board* board = game->board;
        return board->phase == kPhaseWaiting && board->busyTime <= 0 && board->waitingForMove
                   ? board
                   : nullptr;
    }

    // A move as a player makes it: a legal swap, then the frames until the
    // board waits again or the play has a result.
    bool move() {
        Board* board = boardWaiting();
        if (!board) return false;
        const std::vector<ScriptedSwap> swaps = legalSwaps(*board);
        if (swaps.empty()) return false;
        const ScriptedSwap& swap = swaps[pick(0, static_cast<int>(swaps.size()) - 1)];
        ++counts_.moves;
        note("swap " + std::to_string(swap.at.row) + "," + std::to_string(swap.at.col) +
             (swap.dir == Right ? " right" : " down"));
        stage_.harness.touchBegan(swap.from);
        stage_.harness.touchMoved(swap.to);
        stage_.harness.touchEnded(swap.to);
        stage_.harness.runFrames(1);
        stage_.harness.runUntil(
            [board] {
                GamePlayScene* game = GamePlayScene::getInstance();
                return !game || game->board != board || board->waitingForMove ||
                       board->result != PlayResult::None;
            },
            20);
        return true;
    }

    // The way into a play a player takes: Play on the pre-level dialog, or
    // on the map a level button (most often the highest unlocked level's).
    bool goPlay() {
        if (OpenLevelDialog* open = stage_.levelDialog(); open && open->playButton) {
            note("tap play");
            stage_.tap(open->playButton);
            return true;
        }
        LevelSelectScene* map = stage_.map();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (!map || !popupsOn(scene, true).empty()) return false;
        const int top = std::max(1, GameData::getInstance()->topLevel);
        const int level = pick(0, 3) > 0 ? top : pick(1, top);
        note("tap level " + std::to_string(level));
        return stage_.tapLevel(level);
    }

    void act() {
        engine::Director& director = engine::Director::getInstance();
        int roll = pick(0, 99);
        if (background_) {
            // While in the background only the way back does anything a
            // phone would deliver; a time jump passes meanwhile.
            note("foreground");
            app_.applicationWillEnterForeground();
            background_ = false;
        } else if (roll < 85 && move()) {
            // On a waiting board most events are moves, so that plays run
            // out of moves (or are won) before random taps leave them.
            return;
        } else if ((roll = pick(0, 99)) < 10) {
            if (!goPlay()) note("no way into a play here");
        } else if (roll < 12) {
            // The debug win key: the board's next end test finds every
            // goal done.
            note("win key");
            stage_.key(engine::KeyCode::Digit0);
        } else if (roll < 35) {
            std::vector<engine::Button*> buttons;
            if (engine::Scene* scene = director.getRunningScene()) pressable(scene, scene, buttons);
            if (!buttons.empty()) {
                engine::Button* button = buttons[pick(0, static_cast<int>(buttons.size()) - 1)];
                note("tap button '" + button->getName() + "'");
                stage_.tap(button);
            } else {
                note("tap (no button)");
                stage_.harness.tap(anywhere());
            }
        } else if (roll < 60) {
            const engine::Vec2 at = anywhere();
            note("tap " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            stage_.harness.tap(at);
        } else if (roll < 78) {
            const engine::Vec2 from = anywhere(), to = anywhere();
            note("drag " + std::to_string(int(from.x)) + "," + std::to_string(int(from.y)) +
                 " to " + std::to_string(int(to.x)) + "," + std::to_string(int(to.y)));
            stage_.harness.drag(from, to, pick(1, 6));
        } else if (roll < 86) {
            note("back key");
            stage_.key(engine::KeyCode::Back);
        } else if (roll < 90) {
            note("background");
            app_.applicationDidEnterBackground();
            background_ = true;
        } else if (roll < 95) {
            const int frames = pick(30, 900);
            note("time " + std::to_string(frames) + " frames");
            stage_.harness.runFrames(frames);
            return;
        } else {
            // A late frame, as after a stall: one step of up to half a second.
            const float dt = 0.05f + 0.45f * coordinate(1);
            note("late frame " + std::to_string(dt) + " s");
            stage_.harness.runFrames(1, dt);
        }
        stage_.harness.runFrames(pick(1, 40));
    }

    AppStage& stage_;
    AppDelegate& app_;
    std::mt19937 random_;
    long event_ = 0;
    bool background_ = false;
    double stuckDialogSince_ = 0, pausedBoardSince_ = 0;
    std::deque<std::string> recent_;
    std::set<std::string> seen_;
    std::set<Popup*> open_;  // the dialogs open after the last event
    RunCounts counts_;
};

// The stage over the baked asset tree, whose catalogue is the shipped one
// (assets/files/level/levels.json).
AppStageOptions shippedGame() {
    AppStageOptions options;
    options.assetRoot = SWEETFALL_ASSET_DIR;
    return options;
}

// One run: `events` random events (SWEETFALL_RANDOM_EVENTS overrides) from
// the seed (SWEETFALL_RANDOM_SEED, default 1), from the launcher's start-up
// over a store in which `topLevel` is the highest unlocked level (1: a first
// start). A fault fails the test with the seed and the event.
RunCounts runRandomPlayer(int topLevel, long defaultEvents) {
    const unsigned seed = static_cast<unsigned>(envNumber("SWEETFALL_RANDOM_SEED", 1));
    const long events = envNumber("SWEETFALL_RANDOM_EVENTS", defaultEvents);
    AppStage seedStage(shippedGame());
    if (topLevel > 1) GameData::getInstance()->setTopLevel(topLevel);
    AppStageOptions options = shippedGame();
    options.dataDir = seedStage.dataDir();
    AppStage stage(options);
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) {
        ADD_FAILURE() << "the game did not start";
        return {};
    }
    RandomPlayer player(stage, app, seed);
    const std::string fault = player.play(events);
    EXPECT_EQ(fault, "") << "seed " << seed << ", " << fault;
    std::string reached;
    for (const std::string& name : player.seen()) reached += " " + name;
    ::testing::Test::RecordProperty("reached", reached);
    const RunCounts& counts = player.counts();
    std::printf("seed %u, top level %d, %ld events, %d failures: %ld moves, %ld wins, "
                "%ld losses, %ld continue offers, %ld result dialogs; reached:%s\n",
                seed, topLevel, events, fault.empty() ? 0 : 1, counts.moves, counts.wins,
                counts.losses, counts.continueOffers, counts.resultDialogs(), reached.c_str());
    return counts;
}

// A few thousand events in ./test.sh over two runs; scripts/random-input.sh
// raises the count of the first. A new player's first levels are won by
// random moves, so the second run starts at a level where they fail too.
constexpr long kShortRun = 1500;

TEST(RandomInput, GameStaysSoundUnderRandomEvents) {
    const RunCounts counts = runRandomPlayer(1, kShortRun);
    // A run cut short (repeating a fault up to its event) need not win.
    if (envNumber("SWEETFALL_RANDOM_EVENTS", kShortRun) >= kShortRun) EXPECT_GE(counts.wins, 1);
}

TEST(RandomInput, AReturningPlayerWinsAndLosesWithTheGameSound) {
    const RunCounts counts = runRandomPlayer(22, kShortRun);
    if (envNumber("SWEETFALL_RANDOM_EVENTS", kShortRun) >= kShortRun) {
        EXPECT_GE(counts.wins, 1);
        EXPECT_GE(counts.losses, 1);
    }
}

// The checks see a fault when there is one: a board paused by hand, with
// no dialog over it, is reported once it has stayed so past the limit.
TEST(RandomInput, ReportsABoardLeftPausedWithNothingOnTop) {
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    ASSERT_TRUE(stage.pressPlay());
    AppDelegate app;
    RandomPlayer player(stage, app, 1);
    EXPECT_EQ(player.check(), "");
    stage.game()->board->pause();
    stage.seconds(static_cast<float>(kStuckSeconds) / 2);
    EXPECT_EQ(player.check(), "");
    stage.seconds(static_cast<float>(kStuckSeconds));
    EXPECT_NE(player.check().find("the board has been paused with nothing on top"),
              std::string::npos);
}

}  // namespace
}  // namespace game_test
