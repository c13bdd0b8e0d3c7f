// Cost of drawing one frame of the render benchmark scene: 500 sprites from
// two atlases (300 pieces inside a clipping board whose stencil is a
// checkerboard of cells, 200 interface pictures around it), three bitmap-font
// labels and a TrueType one, drawn by the GL renderer offscreen on Mesa.
// Reported next to the same scene with the null renderer (the cost of the
// frame without any drawing) and an empty scene with the GL renderer (the
// fixed cost of clearing and swapping), so the figures read as ratios on any
// machine. Counters: draw calls and vertices per frame (goal: at most 8 draw
// calls) and the benchmark thread's own CPU time per frame.

#include "desktop/Showcase.h"
#include "desktop/Window.h"
#include "engine/Engine.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/testing/HeadlessHarness.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Director;
using engine::HeadlessHarness;

// One offscreen window and asset folder for the whole run.
struct Stage {
    desktop::Window window;
    std::string error;
    bool ready = false;

    Stage() {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("sweetfall-bench-" + std::to_string(getpid()));
        desktop::WindowOptions options;
        options.headless = true;
        if (!window.open(options, error)) return;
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
        stage.window.swap();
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

}  // namespace

BENCHMARK(BM_RenderFrameGl)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameNull)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrameGl)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
