// The game's start-up and memory, drawn by the GL renderer offscreen (Mesa)
// from the baked asset tree, as the launcher runs it:
// - cold start to the first frame of the game scene: every cache emptied and
//   the progress store new, then the app's start-up (AppDelegate), the first
//   frame of the map with the pre-level dialog (--level 1), the game scene of
//   level 1 and its first frame (the 1 s fade between them is the player's
//   time and left out; so is opening the window, which the launcher does
//   before the game starts);
// - cold start to the first frame of the start scene: the start-up, the
//   first frame of the loading scene, then the start scene and its first
//   frame (the bar's 1.6-2.8 s and the fade are the player's time, left out);
// - cold start to the first frame of the map: the same, then the game
//   loading picture's first frame and the map's (its 1.5 s and the fades
//   left out), for a player past level 1;
// - the baseline in the same run: one frame of the same game scene once
//   everything is loaded, so the cold start reads as a ratio on any machine;
// - peak memory while playing level 1 to a win with the scripted player of the
//   app tests (counter peak_rss_MB), first with the null renderer before any
//   window is opened (the game's own memory: scenes, pools, layouts, store),
//   then drawn by Mesa (the textures, and Mesa's software renderer itself:
//   rss_before_MB is the process with the GL context open, before the game);
// - the baseline of the drawn run in the same run: a new process of this
//   program that only opens the same offscreen window with its GLES2
//   context, clears and swaps one frame and reports its peak RSS
//   (bare_window_MB); increment_MB is the drawn run's peak above it, what the
//   game adds to a window that draws nothing. texture_upload_MB is the
//   texture data the GL renderer sent to GL in the drawn run (each upload
//   counted), texture_resident_MB the most that its live textures held at
//   once (Mesa keeps a copy of each in memory). settled_increment_MB is the
//   drawn run's RSS at its end (the win dialog up) above the bare window:
//   what stays, without the decoding of a picture in flight.
// - the GL renderer's shader programs come from its program cache, as they do
//   for the launcher from the second run on: before the drawn run a new
//   process of this program compiles them once and writes the cache (as the
//   first run of the game does), and reports what compiling them cost it in
//   RSS (first_run_programs_MB: the first run of the game pays that on top).
//   The cache is a file of this run beside its data folder, so the cold
//   start's emptied data folder does not take it.
// Goals: cold start under 0.5 s, peak RSS under 80 MB with the null
// renderer, an increment of at most 48 MB drawn.

#include "desktop/DesktopApp.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/sprites/Font.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameLoadingScene.h"
#include "game/app/GamePlayScene.h"
#include "game/app/StartScene.h"
#include "game/board/Board.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/ui/LevelSelectScene.h"
#include "tests/game/app/ScriptedMoves.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <spawn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::HeadlessHarness;

constexpr unsigned kSeed = 7;
// Run as this program's only argument, it makes the bare-window baseline.
constexpr const char* kBareWindowFlag = "--bare-window-peak-kb";
// Run with a file name, it compiles the GL programs into that program cache.
constexpr const char* kProgramCacheFlag = "--write-program-cache";
constexpr int kGoalColor = 1;  // level 1 of the starter catalogue collects red pieces

// One data folder and the baked tree for the run, and the offscreen window
// once a benchmark draws.
struct Stage {
    desktop::Window window;
    std::string dataDir;
    std::string programCache;
    std::string error;
    bool ready = false;

    Stage() {
        dataDir = (std::filesystem::temp_directory_path() /
                   ("sweetfall-startup-bench-" + std::to_string(getpid())))
                      .string();
        programCache = dataDir + "-gl-programs.bin";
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
        std::filesystem::remove(programCache, ec);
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
// frame, texture or font cached, no pools, a store that has never been
// written, and nothing that an earlier run freed still resident in the heap.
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
#if defined(__GLIBC__)
    // What the caches held goes back to the system, as a new process never had it.
    malloc_trim(0);
#endif
    if (output == Output::Gl) {
        engine::GlRendererOptions options;
        options.programCache = stage.programCache;
        director.setRenderer(std::make_unique<engine::GlRenderer>(options));
    }
}

void frame(Stage& stage) {
    Director::getInstance().tick(HeadlessHarness::kFrame);
    if (stage.window.isOpen()) stage.window.swap();
}

// Shows `scene` at once (the fades are the player's time) and draws a frame.
void showNow(Stage& stage, engine::Scene* scene) {
    Director::getInstance().replaceScene(scene);
    frame(stage);
}

// The start-up without --level: the loading scene's first frame, then the
// start scene's.
void startToStartFrame(Stage& stage) {
    AppDelegate app;
    app.prepare();
    LevelManager::getInstance()->load();
    Director::getInstance().runWithScene(app.createFirstScene());
    frame(stage);
    showNow(stage, StartScene::createScene());
}

// The start scene, then the game loading picture and the map, a frame each.
LevelSelectScene* startToMapFrame(Stage& stage) {
    startToStartFrame(stage);
    showNow(stage, GameLoadingScene::createScene());
    showNow(stage, LevelSelectScene::createScene());
    return LevelSelectScene::getInstance();
}

// The start-up, the map with the pre-level dialog's first frame, then the
// game scene of level 1 and its first frame.
GamePlayScene* startToGameFrame(Stage& stage) {
    AppDelegate app(AppOptions{1});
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

// A line of /proc/self/status in KiB. VmHWM, the peak, belongs to this
// process's own memory: unlike getrusage's maximum it does not carry over
// the peak of the process that started it.
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

long rssNowKb() {
    return statusKb("VmRSS:");
}

long peakRssKb() {
    return statusKb("VmHWM:");
}

// The child's side: the window the drawn run uses, one cleared frame, then
// the peak RSS in KiB on stdout.
int bareWindowMain() {
    desktop::Window window;
    desktop::WindowOptions options;
    options.headless = true;
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    window.swap();
    std::printf("%ld\n", peakRssKb());
    return 0;
}

// The child's side: the window, then the GL renderer compiling its programs
// into the cache file; the RSS that cost in KiB on stdout.
int writeProgramCacheMain(const char* path) {
    desktop::Window window;
    desktop::WindowOptions options;
    options.headless = true;
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    const long before = rssNowKb();
    long cost = 0;
    {
        engine::GlRendererOptions gl;
        gl.programCache = path;
        engine::GlRenderer renderer(gl);
        if (!renderer.isReady() || !std::filesystem::exists(path)) {
            std::fprintf(stderr, "the programs did not compile into the cache\n");
            return 1;
        }
        cost = rssNowKb() - before;
    }
    std::printf("%ld\n", cost);
    return 0;
}

// Runs this program again with `args`; its stdout, or false (with the reason
// in `error`) when it could not run or failed.
bool runSelf(std::vector<std::string> args, std::string& report, std::string& error);

// The parent's side: runs this program again as the baseline; -1 (with the
// reason in `error`) when it could not.
long bareWindowPeakKb(std::string& error) {
    std::string report;
    if (!runSelf({kBareWindowFlag}, report, error)) return -1;
    const long kb = std::atol(report.c_str());
    if (kb <= 0) {
        error = "the bare window's process failed";
        return -1;
    }
    return kb;
}

bool runSelf(std::vector<std::string> args, std::string& report, std::string& error) {
    char self[PATH_MAX] = {0};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        error = "cannot find this program to run it again";
        return false;
    }
    int out[2];
    if (pipe(out) != 0) {
        error = "no pipe for the child's report";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv{self};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(out[0]);
        close(out[1]);
        error = "cannot start a child process of this program";
        return false;
    }
    close(out[1]);
    report.clear();
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the child process " + args.front() + " failed";
        return false;
    }
    return true;
}

void playLevelOne(benchmark::State& state, Output output) {
    Stage& stage = Stage::get();
    if (!stage.ready || (output == Output::Gl && !stage.openWindow()))
        return state.SkipWithError(stage.error.c_str());
    long programsKb = 0;
    if (output == Output::Gl) {
        std::string report, error;
        if (!runSelf({kProgramCacheFlag, stage.programCache}, report, error))
            return state.SkipWithError(error.c_str());
        programsKb = std::atol(report.c_str());
    }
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
    const long peak = peakRssKb();
    const long settled = rssNowKb();
    state.counters["peak_rss_MB"] = peak / 1024.0;
    if (output == Output::Gl) {
        auto* gl = dynamic_cast<engine::GlRenderer*>(&Director::getInstance().getRenderer());
        if (gl) {
            constexpr double kMiB = 1024.0 * 1024.0;
            state.counters["texture_upload_MB"] = gl->textureBytes().uploaded / kMiB;
            state.counters["texture_resident_MB"] = gl->textureBytes().residentPeak / kMiB;
        }
        std::string error;
        const long bare = bareWindowPeakKb(error);
        if (bare < 0) return state.SkipWithError(error.c_str());
        state.counters["bare_window_MB"] = bare / 1024.0;
        state.counters["increment_MB"] = (peak - bare) / 1024.0;
        state.counters["settled_increment_MB"] = (settled - bare) / 1024.0;
        state.counters["first_run_programs_MB"] = programsKb / 1024.0;
        if (gl) state.counters["programs_from_cache"] = gl->programsFromCache() ? 1 : 0;
    }
    Director::getInstance().reset();
    Director::getInstance().setRenderer(nullptr);
}

void BM_PlayLevelOnePeakMemoryNull(benchmark::State& state) {
    playLevelOne(state, Output::Null);
}

void BM_PlayLevelOnePeakMemoryGl(benchmark::State& state) {
    playLevelOne(state, Output::Gl);
}

// Times `run` from a cold process state (made before each run, untimed,
// then `setUp`) to the frame it draws last; `run` is false when it failed.
template <typename SetUp, typename Run>
void coldStart(benchmark::State& state, SetUp setUp, Run run, const char* failure) {
    Stage& stage = Stage::get();
    if (!stage.ready || !stage.openWindow()) return state.SkipWithError(stage.error.c_str());
    HeadlessHarness harness;
    for (auto _ : state) {
        state.PauseTiming();
        makeCold(stage, Output::Gl);
        setUp();
        state.ResumeTiming();
        if (!run(stage)) return state.SkipWithError(failure);
    }
    Director::getInstance().reset();
    Director::getInstance().setRenderer(nullptr);
}

void BM_ColdStartToGameFrame(benchmark::State& state) {
    coldStart(
        state, [] {}, [](Stage& stage) { return startToGameFrame(stage) != nullptr; },
        "level 1 did not load");
}

void BM_ColdStartToStartSceneFrame(benchmark::State& state) {
    coldStart(
        state, [] {},
        [](Stage& stage) {
            startToStartFrame(stage);
            return true;
        },
        "the start scene did not open");
}

void BM_ColdStartToMapFrame(benchmark::State& state) {
    coldStart(
        state,
        [] {
            // A player past level 1, whose tap on the title leads to the map.
            GameData::getInstance()->setTopLevel(12);
            GameData::destroyInstance();
        },
        [](Stage& stage) { return startToMapFrame(stage) != nullptr; }, "the map did not open");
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
BENCHMARK(BM_ColdStartToStartSceneFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ColdStartToMapFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WarmGameFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kBareWindowFlag) == 0) return bareWindowMain();
    if (argc == 3 && std::strcmp(argv[1], kProgramCacheFlag) == 0)
        return writeProgramCacheMain(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
