/*
 * Writes RGBA pixels out as a PNG and loads picture files into the same four-byte layout, with the
 * stb libraries doing the coding.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

bool Image::savePng(const std::string& path) const {
    // The PNG writer trusts the dimensions, so the buffer must match them exactly: 2 × 3 pixels
    // need 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::error("Image: nothing to write to '" + path + "'");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::error("Image: cannot write '" + path + "'");
        return false;
    }
    return true;
}

bool Image::loadFile(const std::string& path, Image& out) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace engine
