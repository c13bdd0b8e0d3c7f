// Cost of drawing one frame of the render benchmark scene: 500 sprites from
// two atlases (300 pieces inside a clipping board whose stencil is a
// checkerboard of cells, 200 interface pictures around it), three bitmap-font
// labels and a TrueType one, drawn by the GL renderer offscreen on Mesa.
// Reported next to the same scene with the null renderer (the cost of the
// frame without any drawing) and an empty scene with the GL renderer (the
// fixed cost of clearing and swapping), so the figures read as ratios on any
// machine. Counters: draw calls and vertices per frame (goal: at most 8 draw
// calls) and the benchmark thread's own CPU time per frame.
//
// BM_SpriteSubmit draws the scene of the SDL2 anchor (../shared/anchors/
// sdlsprites.c) with our renderer: N sprites of 32 × 32 from one texture in a
// 720 × 1280 frame (design area the same, so a design unit is a pixel), each
// moved right by one pixel per frame, wrapping at x = 688, starting from the
// same rand() positions. Counted, as the anchor counts from its clear to its
// flush: moving the N sprites, then the director's whole tick up to the end of
// the renderer's endFrame (actions and scheduler, the visit with its
// transforms, the quads, the GL calls and the final draw call), not the buffer
// swap. submit_ns_per_sprite is that span in wall time per sprite, the
// anchor's figure; submit_cpu_ns_per_sprite is our thread's CPU time in it;
// ms_per_frame_total is the whole frame with the swap, as the anchor's.
// Beware on Mesa's software renderer: rasterising is deferred, and our
// headless swap finishes each frame (glFinish) while the anchor's present
// does not, so the anchor's span also holds the rasterising of its earlier
// frames whenever a GL call has to wait for it (always, on one core).

#include "desktop/DesktopApp.h"
#include "desktop/Showcase.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/sprites/Font.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/AppDelegate.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"

#include <SDL_video.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::HeadlessHarness;

// An offscreen window and its GL context; a benchmark makes its own target
// current before it draws, so several can live in one run.
struct Target {
    desktop::Window window;
    SDL_GLContext context = nullptr;

    bool open(int width, int height, std::string& error) {
        desktop::WindowOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        if (!window.open(options, error)) return false;
        context = SDL_GL_GetCurrentContext();
        return true;
    }
    void makeCurrent() { SDL_GL_MakeCurrent(window.handle(), context); }
};

// One offscreen window and asset folder for the whole run.
struct Stage {
    Target target;
    std::string error;
    bool ready = false;

    Stage() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("sweetfall-bench-" + std::to_string(getpid()));
        if (!target.open(desktop::WindowOptions{}.width, desktop::WindowOptions{}.height, error))
            return;
        if (!desktop::showcase::writeAssets(folder.string(), error)) return;
        engine::Files::shared().setAssetRoot(folder.string());
        if (!desktop::showcase::loadSheets()) {
            error = "the showcase sheets did not load";
            return;
        }
        ready = true;
    }
    static Stage& get() {
        static Stage stage;
        return stage;
    }
};

enum class Output { Gl, Null };

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void runFrames(benchmark::State& state, Output output, bool empty) {
    Stage& stage = Stage::get();
    if (!stage.ready) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    stage.target.makeCurrent();
    HeadlessHarness harness;  // resets the director; sets the null renderer
    Director& director = Director::getInstance();
    engine::GlRenderer* gl = nullptr;
    if (output == Output::Gl) {
        auto renderer = std::make_unique<engine::GlRenderer>();
        gl = renderer.get();
        director.setRenderer(std::move(renderer));
    }
    const int sprites = static_cast<int>(state.range(0));
    director.runWithScene(empty ? engine::Scene::create()
                                : desktop::showcase::createBenchScene(sprites));
    harness.runFrames(10);  // uploads done, glyphs rasterised
    // Our own thread's CPU time: the frame's logic, geometry and GL calls.
    // Mesa's rasteriser threads work in parallel and show in the real time.
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        director.tick(HeadlessHarness::kFrame);
        stage.target.window.swap();
    }
    state.counters["thread_cpu_us"] =
        (threadCpuSeconds() - cpuStart) * 1e6 / static_cast<double>(state.iterations());
    if (gl) {
        state.counters["draw_calls"] = gl->lastFrameStats().drawCalls;
        state.counters["vertices"] = gl->lastFrameStats().vertices;
        if (!empty && gl->lastFrameStats().drawCalls > 8)
            state.SkipWithError("more than 8 draw calls per frame");
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    director.reset();
    director.setRenderer(nullptr);  // GL objects go while the context lives
}

void BM_RenderFrameGl(benchmark::State& state) {
    runFrames(state, Output::Gl, false);
}

// The baseline: the same scene, ticked and visited, drawn by the null renderer.
void BM_RenderFrameNull(benchmark::State& state) {
    runFrames(state, Output::Null, false);
}

// The fixed cost of a GL frame: clear, nothing drawn, swap.
void BM_EmptyFrameGl(benchmark::State& state) {
    runFrames(state, Output::Gl, true);
}

// ---- the anchor's scene ----

constexpr int kSpriteFrameWidth = 720, kSpriteFrameHeight = 1280;
constexpr int kQuadSide = 32;
constexpr int kWrapX = kSpriteFrameWidth - kQuadSide;  // 688, as the anchor wraps
constexpr int kSpanY = kSpriteFrameHeight - kQuadSide;
constexpr const char* kQuadTexture = "bench:sprite-quad";

// The GL renderer with a stopwatch that stops when the frame's last draw call
// has been issued.
class TimedGlRenderer : public engine::GlRenderer {
public:
    void endFrame() override {
        engine::GlRenderer::endFrame();
        endWall = std::chrono::steady_clock::now();
        endCpu = threadCpuSeconds();
    }
    std::chrono::steady_clock::time_point endWall;
    double endCpu = 0;
};

// The anchor's frame size, opened on first use.
struct SpriteStage {
    Target target;
    std::string error;
    bool ready = false;

    SpriteStage() { ready = target.open(kSpriteFrameWidth, kSpriteFrameHeight, error); }
    static SpriteStage& get() {
        static SpriteStage stage;
        return stage;
    }
};

engine::Scene* createSpriteScene(int count, std::vector<engine::Sprite*>& sprites,
                                 std::vector<int>& xs) {
    // The anchor's texture: one opaque colour, drawn with alpha blending.
    std::vector<uint8_t> rgba(kQuadSide * kQuadSide * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 80;
        rgba[i + 2] = 40;
        rgba[i + 3] = 255;
    }
    engine::TextureCache::shared().addTexture(
        engine::Texture2D::createWithPixels(kQuadTexture, kQuadSide, kQuadSide, std::move(rgba)));
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(kQuadTexture, engine::Rect(0, 0, kQuadSide, kQuadSide));
    engine::Scene* scene = engine::Scene::create();
    sprites.clear();
    xs.clear();
    std::srand(1);  // the anchor's positions: its rand() is never seeded
    for (int i = 0; i < count; ++i) {
        const int x = std::rand() % kWrapX;
        const int y = std::rand() % kSpanY;
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(x + kQuadSide / 2.f, y + kQuadSide / 2.f);
        scene->addChild(sprite);
        sprites.push_back(sprite);
        xs.push_back(x);
    }
    return scene;
}

void BM_SpriteSubmit(benchmark::State& state) {
    SpriteStage& stage = SpriteStage::get();
    if (!stage.ready) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    stage.target.makeCurrent();
    HeadlessHarness harness;
    Director& director = Director::getInstance();
    director.setDesignResolutionSize(kSpriteFrameWidth, kSpriteFrameHeight);
    director.setFrameSize(kSpriteFrameWidth, kSpriteFrameHeight);
    auto owned = std::make_unique<TimedGlRenderer>();
    TimedGlRenderer* gl = owned.get();
    int drawableW = 0, drawableH = 0;
    stage.target.window.drawableSize(drawableW, drawableH);
    gl->setDrawableSize(drawableW, drawableH);
    director.setRenderer(std::move(owned));

    const int count = static_cast<int>(state.range(0));
    std::vector<engine::Sprite*> sprites;  // held by the scene
    std::vector<int> xs;
    director.runWithScene(createSpriteScene(count, sprites, xs));
    for (int i = 0; i < 10; ++i) {  // the upload done
        director.tick(HeadlessHarness::kFrame);
        stage.target.window.swap();
    }

    double wallNs = 0, cpuSeconds = 0;
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto startWall = std::chrono::steady_clock::now();
        const double startCpu = threadCpuSeconds();
        for (int i = 0; i < count; ++i) {
            xs[i] = (xs[i] + 1) % kWrapX;
            sprites[i]->setPositionX(xs[i] + kQuadSide / 2.f);
        }
        director.tick(HeadlessHarness::kFrame);
        wallNs += std::chrono::duration<double, std::nano>(gl->endWall - startWall).count();
        cpuSeconds += gl->endCpu - startCpu;
        stage.target.window.swap();
    }
    const double frames = static_cast<double>(state.iterations());
    const double spriteFrames = frames * count;
    state.counters["ms_per_frame_total"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStart)
            .count() /
        frames;
    state.counters["submit_ns_per_sprite"] = wallNs / spriteFrames;
    state.counters["submit_cpu_ns_per_sprite"] = cpuSeconds * 1e9 / spriteFrames;
    state.counters["draw_calls"] = gl->lastFrameStats().drawCalls;
    if (gl->lastFrameStats().vertices != static_cast<uint32_t>(count) * 4)
        state.SkipWithError("not every sprite was drawn");
    director.reset();
    director.setRenderer(nullptr);  // GL objects go while the context lives
    engine::TextureCache::shared().removeTextureForKey(kQuadTexture);
}

}  // namespace

// ---- a board during its busiest effect ----

// Two rainbow pieces swapped together in the middle of a full 9 × 9 board
// of five colours: every piece of the board goes, with its burst, the rays
// between the pieces, the two rainbows' flash and halo, the praise word and
// its glow. The game's own scene from the baked tree, drawn by GL.
std::string rainbowPairCatalogue() {
    std::string board;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) board += (r == 4 && (c == 4 || c == 5)) ? "@ " : "? ";
        board += "\n";
    }
    BoardCodes codes;
    TextBoard::parse(board, codes);
    TextBoardOptions options;
    options.moveCount = 20;
    options.colorMask = 31;
    options.targets[0] = {1, 99};
    return TextBoard::catalogueJson({TextBoard::levelJson(codes, options)});
}

// The draw calls of a frame are held against the sheets the game loads (the
// goal: no more calls than sheets); within_sheets says whether the worst
// frame met it, draw_calls_idle is the same board waiting, before the swap.
constexpr int kSheetCount = 14;
constexpr int kEffectFrames = 180;  // 3 s from the swap: the whole combination

void BM_BoardEffectFrameGl(benchmark::State& state) {
    Stage& stage = Stage::get();  // the offscreen window
    if (!stage.ready) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    stage.target.makeCurrent();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("sweetfall-effect-bench-" + std::to_string(getpid()));
    // A tree of links to the baked one, but for its own level catalogue.
    desktop::LaunchOptions launch;
    launch.dataDir = (folder / "data").string();
    desktop::configureFiles(launch);
    const std::filesystem::path baked = engine::Files::shared().assetRoot(),
                                root = folder / "assets";
    if (!engine::Files::shared().exists("images/plist/img_tex_symbol.plist")) {
        state.SkipWithError("no baked asset tree (build the assets target)");
        return;
    }
    std::filesystem::create_directories(root / "level");
    for (const auto& entry : std::filesystem::directory_iterator(baked))
        if (entry.path().filename() != "level")
            std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    std::ofstream(root / "level" / "levels.json") << rainbowPairCatalogue();
    launch.assetDir = root.string();
    engine::Files::shared().reset();
    desktop::configureFiles(launch);
    engine::KeyValueStore::shared().close();
    engine::KeyValueStore::shared().open();
    GameData::destroyInstance();

    double cpuSum = 0, cpuWorst = 0;
    int drawWorst = 0, framesCounted = 0, idleCalls = 0;
    long drawSum = 0;
    for (auto _ : state) {
        HeadlessHarness harness;
        Director& director = Director::getInstance();
        // Batched as on a graphics chip (four textures a call): the draw
        // calls counted are a phone's, though Mesa draws them here.
        engine::GlRendererOptions chip;
        chip.maxBatchTextures = 4;
        auto owned = std::make_unique<engine::GlRenderer>(chip);
        engine::GlRenderer* gl = owned.get();
        director.setRenderer(std::move(owned));
        std::srand(7);
        AppDelegate app;
        app.prepare();
        LevelManager::getInstance()->load();
        LevelManager::getInstance()->setCurrentLevel(1);
        director.runWithScene(GamePlayScene::createScene());
        GamePlayScene* game = GamePlayScene::getInstance();
        Board* board = game ? game->board : nullptr;
        for (int i = 0; board && i < 600 && !board->waitingForMove; ++i) {
            director.tick(HeadlessHarness::kFrame);
            stage.target.window.swap();
        }
        if (!board || !board->waitingForMove) {
            state.SkipWithError("the board did not come to wait for a move");
            break;
        }
        director.tick(HeadlessHarness::kFrame);
        stage.target.window.swap();
        idleCalls = gl->lastFrameStats().drawCalls;
        const engine::Vec2 from = board->convertToWorldSpace(board->cellCenter(4, 4));
        const engine::Vec2 to = from + engine::Vec2(0.6f * board->cellSize.width, 0);
        harness.touchBegan(from);
        harness.touchMoved(to);
        harness.touchEnded(to);
        for (int f = 0; f < kEffectFrames; ++f) {
            const double start = threadCpuSeconds();
            director.tick(HeadlessHarness::kFrame);
            const double cpu = threadCpuSeconds() - start;
            stage.target.window.swap();
            const int calls = gl->lastFrameStats().drawCalls;
            cpuSum += cpu;
            cpuWorst = std::max(cpuWorst, cpu);
            drawSum += calls;
            drawWorst = std::max(drawWorst, calls);
            ++framesCounted;
        }
        director.reset();
        SpawnManager::getInstance()->clear();  // its nodes hold GL textures
        director.setRenderer(nullptr);
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
    }
    if (framesCounted > 0) {
        state.counters["cpu_us_per_frame"] = cpuSum * 1e6 / framesCounted;
        state.counters["worst_cpu_us"] = cpuWorst * 1e6;
        state.counters["draw_calls_mean"] = static_cast<double>(drawSum) / framesCounted;
        state.counters["draw_calls_worst"] = drawWorst;
        state.counters["draw_calls_idle"] = idleCalls;
        // The goal: at most one call per sheet (1 when met).
        state.counters["within_sheets"] = drawWorst <= kSheetCount;
    }
    GameData::destroyInstance();
    engine::KeyValueStore::shared().close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_RenderFrameGl)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameNull)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameGl)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteSubmit)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardEffectFrameGl)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
