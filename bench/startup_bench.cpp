// The game's start-up and memory, drawn by the GL renderer offscreen (Mesa)
// from the baked asset tree, as the launcher runs it:
// - cold start to the first frame of the game scene: every cache emptied and
//   the progress store new, then the app's start-up (AppDelegate), the first
//   frame of the pre-level dialog, the game scene of level 1 and its first
//   frame (the 1 s fade between them is the player's time and left out; so is
//   opening the window, which the launcher does before the game starts);
// - the baseline in the same run: one frame of the same game scene once
//   everything is loaded, so the cold start reads as a ratio on any machine;
// - peak memory while playing level 1 to a win with the scripted player of the
//   app tests (counter peak_rss_MB), first with the null renderer before any
//   window is opened (the game's own memory: scenes, pools, layouts, store),
//   then drawn by Mesa (the textures, and Mesa's software renderer itself:
//   rss_before_MB is the process with the GL context open, before the game).
// Goals: cold start under 0.5 s, peak RSS under 80 MB.

#include "desktop/DesktopApp.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/sprites/Font.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/AppDelegate.h"
#include "game/app/GamePlayScene.h"
#include "game/board/Board.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "tests/game/app/ScriptedMoves.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using engine::Director;
using engine::HeadlessHarness;

constexpr unsigned kSeed = 7;
constexpr int kGoalColor = 1;  // level 1 of the starter catalogue collects red pieces

// One data folder and the baked tree for the run, and the offscreen window
// once a benchmark draws.
struct Stage {
    desktop::Window window;
    std::string dataDir;
    std::string error;
    bool ready = false;

    Stage() {
        dataDir = (std::filesystem::temp_directory_path() /
                   ("sweetfall-startup-bench-" + std::to_string(getpid())))
                      .string();
        desktop::LaunchOptions launch;
        launch.dataDir = dataDir;
        desktop::configureFiles(launch);
        if (!engine::Files::shared().exists("level/levels.json")) {
            error = "no baked asset tree (build the assets target)";
            return;
        }
        ready = true;
    }
    ~Stage() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    bool openWindow() {
        if (window.isOpen()) return true;
        desktop::WindowOptions options;
        options.headless = true;
        return window.open(options, error);
    }
    static Stage& get() {
        static Stage stage;
        return stage;
    }
};

enum class Output { Null, Gl };

// The state of a process that has not started the game yet: no scene, no
// frame, texture or font cached, no pools, a store that has never been written.
void makeCold(Stage& stage, Output output) {
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    SpawnManager::getInstance()->clear();
    engine::SpriteFrameCache::shared().removeAll();
    engine::FontCache::shared().removeAll();
    engine::TextureCache::shared().removeAll();
    GameData::destroyInstance();
    engine::KeyValueStore::shared().close();
    std::error_code ec;
    std::filesystem::remove_all(stage.dataDir, ec);
    engine::KeyValueStore::shared().open();
    if (output == Output::Gl) director.setRenderer(std::make_unique<engine::GlRenderer>());
}

void frame(Stage& stage) {
    Director::getInstance().tick(HeadlessHarness::kFrame);
    if (stage.window.isOpen()) stage.window.swap();
}

// The start-up, the pre-level dialog's first frame, then the game scene of
// level 1 and its first frame.
GamePlayScene* startToGameFrame(Stage& stage) {
    AppDelegate app;
    app.prepare();
    // A new process reads the catalogue on first use.
    LevelManager::getInstance()->load();
    Director& director = Director::getInstance();
    director.runWithScene(app.createFirstScene());
    frame(stage);
    LevelManager::getInstance()->setCurrentLevel(1);
    engine::Scene* game = GamePlayScene::createScene();
    if (!game) return nullptr;
    director.replaceScene(game);
    frame(stage);
    return GamePlayScene::getInstance();
}

long rssNowKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void playLevelOne(benchmark::State& state, Output output) {
    Stage& stage = Stage::get();
    if (!stage.ready || (output == Output::Gl && !stage.openWindow()))
        return state.SkipWithError(stage.error.c_str());
    HeadlessHarness harness;
    const long before = rssNowKb();
    int moves = 0;
    bool won = false;
    for (auto _ : state) {
        makeCold(stage, output);
        std::srand(kSeed);
        GamePlayScene* game = startToGameFrame(stage);
        if (!game) return state.SkipWithError("level 1 did not load");
        Board* board = game->board;
        auto runUntil = [&](auto done, int maxFrames) {
            for (int i = 0; i < maxFrames && !done(); ++i) frame(stage);
        };
        runUntil([&] { return board->waitingForMove; }, 600);
        for (moves = 0; moves < 60 && board->result == PlayResult::None; ++moves) {
            game_test::ScriptedSwap swap;
            if (!game_test::chooseSwap(*board, kGoalColor, swap)) break;
            engine::EventDispatcher& input = Director::getInstance().getEventDispatcher();
            input.touchBegan(0, swap.from);
            input.touchMoved(0, swap.to);
            input.touchEnded(0, swap.to);
            frame(stage);
            runUntil([&] { return board->waitingForMove || board->result != PlayResult::None; },
                     3600);
        }
        won = board->result == PlayResult::Won;
        // The win dialog drops in and reveals its stars.
        for (int i = 0; i < 180; ++i) frame(stage);
    }
    if (!won) return state.SkipWithError("the scripted player did not win level 1");
    state.counters["moves"] = moves;
    state.counters["rss_before_MB"] = before / 1024.0;
    state.counters["peak_rss_MB"] = peakRssKb() / 1024.0;
    Director::getInstance().reset();
    Director::getInstance().setRenderer(nullptr);
}

void BM_PlayLevelOnePeakMemoryNull(benchmark::State& state) {
    playLevelOne(state, Output::Null);
}

void BM_PlayLevelOnePeakMemoryGl(benchmark::State& state) {
    playLevelOne(state, Output::Gl);
}

void BM_ColdStartToGameFrame(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready || !stage.openWindow()) return state.SkipWithError(stage.error.c_str());
    HeadlessHarness harness;
    for (auto _ : state) {
        state.PauseTiming();
        makeCold(stage, Output::Gl);
        state.ResumeTiming();
        if (!startToGameFrame(stage)) return state.SkipWithError("level 1 did not load");
    }
    Director::getInstance().reset();
    Director::getInstance().setRenderer(nullptr);
}

// The baseline: a frame of the same game scene with everything loaded.
void BM_WarmGameFrame(benchmark::State& state) {
    Stage& stage = Stage::get();
    if (!stage.ready || !stage.openWindow()) return state.SkipWithError(stage.error.c_str());
    HeadlessHarness harness;
    makeCold(stage, Output::Gl);
    if (!startToGameFrame(stage)) return state.SkipWithError("level 1 did not load");
    for (int i = 0; i < 10; ++i) frame(stage);
    for (auto _ : state) frame(stage);
    Director::getInstance().reset();
    Director::getInstance().setRenderer(nullptr);
}

}  // namespace

// Memory first, the null renderer before the window: the peak is the
// process's, and nothing before a run may raise it.
BENCHMARK(BM_PlayLevelOnePeakMemoryNull)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayLevelOnePeakMemoryGl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartToGameFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WarmGameFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
