#pragma once

#include <string>

namespace engine {
class Node;
}

// Builds the node tree of an animated layout file (".csb") with its timeline
// running on it from frame 0, in a loop unless `loop` is false; autoreleased
// and without parent. A
// missing or malformed file gives an empty node (and one log line per file).
// A root the layout leaves unnamed is named after the file, so a tree shows
// which layout each of its parts came from.
engine::Node* createAnimatedLayout(const std::string& file, bool loop = true);
