#pragma once

#include "desktop/AppLifecycle.h"
#include "desktop/LaunchOptions.h"

namespace engine {
class Scene;
}

namespace desktop {

// The scene `sweetfall` opens with: the game's start-up (AppDelegate) and its
// first scene, or with --showcase the engine showcase, its assets written to
// a temporary folder. Null after a line on stderr when that fails.
engine::Scene* createStartScene(const LaunchOptions& options);

// The game's background and foreground handling (none for the showcase).
AppHooks startHooks(const LaunchOptions& options);

}  // namespace desktop
