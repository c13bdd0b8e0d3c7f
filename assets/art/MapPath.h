#pragma once

#include <cmath>

// The road of the level map. The map is five background pictures stacked from
// the bottom: the start (0) and four segments (1-4) that repeat endlessly.
// Each is 480 x 800 design units; the road enters every segment at the bottom
// and leaves it at the top at x = 240, so any segment follows any other. Each
// repeating segment holds kLevelsPerSegment level spots on the road. The
// layout of the map scene places its level holders at these spots (the baker
// also writes them to "images/map/map_levels.json").
namespace art {

inline constexpr double kMapW = 480;
inline constexpr double kMapH = 800;
inline constexpr int kMapSegments = 5;
inline constexpr int kLevelsPerSegment = 10;

// Road centre x at height y (0 = bottom of the segment, up positive).
// The road runs straight up at every seam (zero slope), so segments join
// without a kink whatever their order.
inline double roadX(int segment, double y) {
    const double swing = segment == 0 ? 70 : (segment % 2 ? 150 : -150);
    return 240 + swing * (1 - std::cos(2 * M_PI * y / kMapH)) / 2;
}

// Level spot i (0 = lowest) of a repeating segment, from its bottom.
inline double levelY(int i) {
    return 50 + i * 78;
}
inline double levelX(int segment, int i) {
    return roadX(segment, levelY(i));
}

}  // namespace art
