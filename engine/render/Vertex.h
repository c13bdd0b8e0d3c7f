#pragma once

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine {

// One corner of what the renderer draws: a position in design units, texture
// coordinates in [0, 1] (v down, as the picture's rows) and a straight
// (not premultiplied) colour that multiplies the texel.
struct Vertex2D {
    Vec2 pos;
    Vec2 uv;
    Color4B color;
};

}  // namespace engine
