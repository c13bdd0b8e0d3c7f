#pragma once

#include <string>

namespace engine {
class Node;
}

// Builds the node of an animated layout file (".csb") with its timeline playing
// from frame 0 in a loop, autoreleased and without parent.
//
// The engine does not read layout files yet: until it does, the node is an
// empty stand-in named after the file, so callers can already place it and
// tests can see which layout was asked for.
engine::Node* createAnimatedLayout(const std::string& file);
