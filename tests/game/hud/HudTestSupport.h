#pragma once

// The HUD suites' stage: the dialog stage (a running scene, the authored
// layouts of assets/files, fonts and a store of their own) with the HUD's
// pictures in the sprite-frame cache at their baked sizes, and levels made
// only of the numbers the goal bar reads.

#include "engine/math/Geometry.h"
#include "game/level/Level.h"
#include "game/ui/DialogTestSupport.h"

#include <memory>
#include <string>
#include <vector>

class TargetBar;

namespace game_test {

// The ring picture's size on the baked sheet.
constexpr float kRingSize = 112;

// Frames of the HUD's pictures (the ring at kRingSize) and of the pieces.
void registerHudFrames();

struct BarLevel {
    std::vector<LevelTarget> goals;
    int moves = 20;
    int scores[Level::kStarCount] = {1000, 2000, 4000};
    int number = 1;
};

// A level holding just what the goal bar reads, with its counts reset.
std::unique_ptr<Level> barLevel(const BarLevel& wanted);

// A goal bar for `level` on the stage's running scene, so its actions run.
TargetBar* showBar(DialogStage& stage, Level* level);

// The text of a bitmap-font label, or "(not a label)".
std::string labelText(const engine::Node* label);

// The world position of a node's anchor.
engine::Vec2 worldOf(const engine::Node* node);

}  // namespace game_test
