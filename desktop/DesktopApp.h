#pragma once

#include "desktop/AppLifecycle.h"
#include "desktop/LaunchOptions.h"

#include <functional>
#include <ostream>
#include <string>

namespace engine {
class Scene;
}

namespace desktop {

// Makes the first scene once the engine is up (window, renderer, audio,
// files); null ends the run with an error.
using SceneFactory = std::function<engine::Scene*(const LaunchOptions&)>;

// Runs `sweetfall`: opens the window (or the offscreen surface with
// --headless), installs the GL renderer and the audio engine, runs the scene
// from `makeScene` and the frame loop until the window closes. Headless runs
// `frames` frames of 1/60 s and writes the last one to the screenshot file.
// Returns the process exit code; problems are reported on `err`.
int runDesktopApp(const LaunchOptions& options, const SceneFactory& makeScene,
                  const AppHooks& hooks, std::ostream& out, std::ostream& err);

// Points Files at the asset tree and the data folder the options name.
void configureFiles(const LaunchOptions& options);

// Where the GL renderer keeps its compiled shader programs between runs:
// gl-programs.bin in the data folder given with --data-dir, else in
// $XDG_CACHE_HOME/sweetfall/ (an absolute XDG_CACHE_HOME), else in
// $HOME/.cache/sweetfall/; "" (no cache) without a home folder.
std::string programCachePath(const LaunchOptions& options);

}  // namespace desktop
