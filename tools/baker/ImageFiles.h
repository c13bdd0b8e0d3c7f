#pragma once

#include "tools/baker/Canvas.h"

#include <string>

namespace baker {

// Writes a PNG (RGBA) or, for a ".jpg" path, a JPEG (alpha dropped, quality
// 88). Creates the parent folders. Returns false and says why on failure.
bool writeImage(const Image& img, const std::string& path, std::string* error);

// The bounding box of pixels with alpha above `threshold`; empty when none.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelRect opaqueBounds(const Image& img, int threshold = 0);
Image crop(const Image& img, const PixelRect& r);
// Converts to luminance, keeping alpha: used to check the pieces tell apart
// without colour.
Image toGrey(const Image& img);

}  // namespace baker
