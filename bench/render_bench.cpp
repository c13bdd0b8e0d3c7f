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

#include "desktop/Showcase.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/testing/HeadlessHarness.h"

#include <SDL_video.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

BENCHMARK(BM_RenderFrameGl)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameNull)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameGl)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteSubmit)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
