#pragma once

#include "engine/ui/LayoutReader.h"

#include <string>

// Layout files read once and built many times: the effect pools build the
// same few layouts hundreds of times, and a missing or malformed file is
// reported once rather than at every build.
namespace layout_cache {

// A new node tree and a new timeline (not running) of the file; an empty node
// and timeline when the file is missing or malformed (one log line per file
// for the whole run).
engine::Layout build(const std::string& path);
// Whether the file was found and read without fault.
bool usable(const std::string& path);
// Forgets every file read and every report made, as at a fresh start.
void clear();

}  // namespace layout_cache
