#pragma once

#include <ostream>

// Runs the engine without a window for a few seconds of game time and tells
// what happens when: a scene of a few hundred animated nodes, a 0.2 s timer, a
// fade to a second scene and the life-cycle call-backs of both scenes.
int runHeadlessDemo(std::ostream& out, int nodeCount = 300);
