#pragma once

#include "tools/baker/Canvas.h"

#include <string>
#include <vector>

namespace baker {

// A drawn picture ready for packing: its trimmed pixels and where they sat in
// the untrimmed picture.
struct Frame {
    std::string name;
    Image pixels;     // the kept rectangle
    int sourceW = 0;  // untrimmed size in pixels
    int sourceH = 0;
    double offsetX = 0;  // centre of the kept rectangle from the untrimmed centre, y up
    double offsetY = 0;
    double scale = 1;  // pixels per design unit it was drawn at
};

// Where one frame landed.
struct Placement {
    int frame = 0;  // index into the input
    int page = 0;
    int x = 0, y = 0;
};

struct PackedSheet {
    std::vector<Image> pages;
    std::vector<Placement> placements;
};

inline constexpr int kMaxPage = 2048;
// Pages are cut to what their frames need, in steps of this many pixels.
// They are not powers of two: the engine samples them with clamped edges and
// without mipmaps, as OpenGL ES 2.0 requires of such textures.
inline constexpr int kPageStep = 8;
// Gap around every frame: one pixel repeating its edge (so filtering at the
// border never reads a neighbour) and one clear pixel.
inline constexpr int kPadding = 2;

// Packs the frames into as few pages (at most maxSide x maxSide, maxSide no
// more than kMaxPage) as they need, each page the smallest (by area) that
// holds its frames. A decoded page costs
// width x height x 4 bytes on the device whether its pixels are used or
// not. Fails when a frame is too large.
bool packSheet(const std::vector<Frame>& frames, int maxSide, PackedSheet* out, std::string* error);

// The atlas file (docs/formats.md) for a packed sheet whose pages are written
// beside it as <pageBase>_<n>.png.
std::string atlasJson(const std::vector<Frame>& frames, const PackedSheet& sheet,
                      const std::string& pageBase, double scale);

}  // namespace baker
