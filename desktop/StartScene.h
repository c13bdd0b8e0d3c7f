#pragma once

#include "desktop/LaunchOptions.h"

namespace engine {
class Scene;
}

namespace desktop {

// The scene `sweetfall` opens with. Until the game's own first scene is wired
// in here, it is the engine showcase, with its assets written to a temporary
// folder. Null after a line on stderr when that fails.
engine::Scene* createStartScene(const LaunchOptions& options);

}  // namespace desktop
