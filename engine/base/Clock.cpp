/*
 * Measures seconds on a steady clock from the first call, so results never go backwards.
 */
#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

double monotonicSeconds() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace engine
