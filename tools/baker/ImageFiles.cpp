/*
 * Writes pixel images to disk and prepares them beforehand. Finding the visible box and cropping
 * to it work as a pair, while greying gives a separate copy; none of them changes its input.
 */
#include "tools/baker/ImageFiles.h"

#include <stb_image_write.h>

#include <filesystem>
#include <vector>

namespace baker {

bool writeImage(const Image& img, const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Case matters: a name ending in ".JPG" is written as a PNG.
    const bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    int ok = 0;
    if (jpg) {
        std::vector<uint8_t> rgb(static_cast<size_t>(img.width) * img.height * 3);
        for (size_t i = 0, n = static_cast<size_t>(img.width) * img.height; i < n; ++i) {
            // Backgrounds are opaque; composite anything else over black.
            const unsigned a = img.rgba[i * 4 + 3];
            // Scaling by alpha is the blend over black: 200 at alpha 128 becomes 100.
            for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = img.rgba[i * 4 + c] * a / 255;
        }
        ok = stbi_write_jpg(path.c_str(), img.width, img.height, 3, rgb.data(), 88);
    } else {
        ok = stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    }
    if (!ok && error) *error = "cannot write " + path;
    return ok != 0;
}

PixelRect opaqueBounds(const Image& img, int threshold) {
    // The limits start inverted, so the first pixel found sets all four, and x1 stays -1 when
    // there is none.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (img.at(x, y)[3] > threshold) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
        }
    }
    if (x1 < 0) return {};
    // Both ends are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rectangle must lie inside the image; it is not clamped here.
Image crop(const Image& img, const PixelRect& r) {
    Image out;
    out.width = r.w;
    out.height = r.h;
    out.rgba.resize(static_cast<size_t>(r.w) * r.h * 4);
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* src = img.at(r.x, r.y + y);
        std::copy(src, src + r.w * 4, out.at(0, y));
    }
    return out;
}

Image toGrey(const Image& img) {
    Image out = img;
    for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        // The 0.5 rounds to nearest. The weights add up to 1, so white stays 255.
        const uint8_t l = static_cast<uint8_t>(0.299 * out.rgba[i] + 0.587 * out.rgba[i + 1] +
                                               0.114 * out.rgba[i + 2] + 0.5);
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = l;
    }
    return out;
}

}  // namespace baker
