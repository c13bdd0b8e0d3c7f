#pragma once

#include "engine/scene/Node.h"

// The piece of the playable area's outline drawn behind one playable cell,
// chosen from which of its eight neighbours are holes. Drawn for an 86 × 100
// cell; the board scales it to the real cell size.
class BorderCell : public engine::Node {
public:
    static constexpr float kArtWidth = 86;
    static constexpr float kArtHeight = 100;

    // Hole status of the eight neighbours; outside the board counts as a hole.
    struct Neighbors {
        bool top = false, right = false, bottom = false, left = false;
        bool topLeft = false, topRight = false, bottomRight = false, bottomLeft = false;
    };

    static BorderCell* create(const Neighbors& holes);

protected:
    BorderCell() = default;
    void build(const Neighbors& holes);
};
