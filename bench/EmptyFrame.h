#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <chrono>

namespace bench {

// One whole tick of an empty scene, in nanoseconds: the benchmarks give their
// frames as a ratio to it, so the figures read alike on any machine.
inline double emptyFrameNs() {
    engine::HeadlessHarness harness;
    engine::Director::getInstance().runWithScene(engine::Scene::create());
    constexpr int kFrames = 20000;
    const auto start = std::chrono::steady_clock::now();
    harness.runFrames(kFrames);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           kFrames;
}

}  // namespace bench
