#pragma once

#include <string>
#include <vector>

class Level;

// Belts and ghosts placed so that they cannot work as a level means them,
// one line each: a conveyor code outside 1-12 (no side to enter or leave
// by), a ghost that starts on the top row of its column (it would lose the
// level at the first move).
std::vector<std::string> mechanicsProblems(Level& level);
