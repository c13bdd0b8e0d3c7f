#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Straight-alpha RGBA pixels, top row first: a captured frame or a decoded
// picture, for screenshots and the tests that look at them.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // False (after one log line) when the file cannot be written.
    bool savePng(const std::string& path) const;
    // Any PNG or JPEG file on disk (not an asset name).
    static bool loadFile(const std::string& path, Image& out);

    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

}  // namespace engine
