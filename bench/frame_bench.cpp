// Cost of one frame (Director::tick with the null renderer) of the node swarm
// the headless demo shows: every node runs a looping sequence of eased moves,
// scale-and-fade spawns and a call-back. Reported per node and frame, next to
// the same scene with its actions stopped and an empty scene, so the figures
// read as ratios on any machine.

#include "engine/actions/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/testing/NodeSwarm.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using engine::Director;
using engine::HeadlessHarness;

enum class Load { Actions, NoActions };

// Runs frames of a swarm of state.range(0) nodes and reports ns per node-frame.
void runSwarm(benchmark::State& state, Load load) {
    HeadlessHarness harness;
    Director& director = Director::getInstance();
    const int count = static_cast<int>(state.range(0));
    int loops = 0;
    engine::Scene* scene = engine::createNodeSwarmScene({count, [&loops](int) { ++loops; }});
    director.runWithScene(scene);
    if (load == Load::NoActions) {
        std::vector<engine::Node*> nodes(scene->getChildren().begin(), scene->getChildren().end());
        for (engine::Node* node : nodes) node->stopAllActions();
    }
    harness.runFrames(120);  // past the staggered starts, into the steady loop

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) director.tick(HeadlessHarness::kFrame);
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();

    const double nodeFrames = static_cast<double>(state.iterations()) * count;
    state.counters["ns_per_node_frame"] = benchmark::Counter(ns / nodeFrames);
    // The same figure from the library's own timer (seconds per node-frame).
    state.counters["node_frame"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["actions"] =
        static_cast<double>(director.getActionManager().getNumberOfRunningActions());
    if (load == Load::Actions && loops == 0) state.SkipWithError("the swarm never looped");
}

void BM_SwarmFrame(benchmark::State& state) {
    runSwarm(state, Load::Actions);
}

// The baseline: the same nodes, drawn and ticked, with no actions.
void BM_SwarmFrameNoActions(benchmark::State& state) {
    runSwarm(state, Load::NoActions);
}

// The fixed cost of a frame.
void BM_EmptySceneFrame(benchmark::State& state) {
    HeadlessHarness harness;
    Director& director = Director::getInstance();
    director.runWithScene(engine::Scene::create());
    harness.runFrames(2);
    for (auto _ : state) director.tick(HeadlessHarness::kFrame);
}

}  // namespace

BENCHMARK(BM_SwarmFrame)->Arg(2000)->Arg(500)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwarmFrameNoActions)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
