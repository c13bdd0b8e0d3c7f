#pragma once

#include "engine/math/Geometry.h"

#include <string>

namespace engine {

// Reads a picture file's pixel size from its header (PNG or JPEG) through the
// engine's files, without decoding it; false when it is missing or unreadable.
bool textureSizeOfFile(const std::string& file, Size& size);

}  // namespace engine
