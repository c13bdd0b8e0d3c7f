#pragma once

// The mascot on the dialogs around a play: standing by beside the goal
// intro, cheering on a win (spinning on a three-star win), sad on a loss.
// Decoration only: a dialog without it works the same.

#include "engine/math/Geometry.h"

namespace engine {
class Node;
}

namespace mascot {

enum class Mood { StandingBy, Cheering, Spinning, Sad };

// Adds the mood's looping animation to parent at `at` (parent's space); null
// when the animation cannot be built.
engine::Node* addTo(engine::Node* parent, Mood mood, engine::Vec2 at);

}  // namespace mascot
