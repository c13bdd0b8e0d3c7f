#include "game/board/BorderCell.h"

#include "engine/sprites/Sprite.h"

#include <string>

namespace {

constexpr const char* kFolder = "images/plist/tex_map/";
constexpr const char* kFiller = "borders_5.png";

// Squeezes of the filler and side pieces where they only have to close a gap.
constexpr float kSideHeight = 0.75f;  // top and bottom pieces, and horizontal corner strips
constexpr float kSideWidth = 0.575f;  // left and right pieces, and vertical corner strips
constexpr float kThinHeight = 0.5f;   // strips beside an inner corner
constexpr float kThinWidth = 0.15f;

struct Side {
    const char* picture;
    float x, y;  // edge midpoint in art units from the centre
    float anchorX, anchorY;
    bool horizontalEdge;  // top or bottom: squeezed in height
};
// Top, right, bottom, left.
constexpr Side kSides[] = {
    {"borders_8.png", 0, 50, 0.5f, 0, true},
    {"borders_6.png", 43, 0, 0, 0.5f, false},
    {"borders_2.png", 0, -50, 0.5f, 1, true},
    {"borders_4.png", -43, 0, 1, 0.5f, false},
};

struct Corner {
    const char* outer;   // all three neighbours holes
    const char* inner;   // only the diagonal a hole
    const char* cross;   // only the diagonal playable (top corners only)
    int horizontalSide;  // index into kSides of the side beside it left or right
    int verticalSide;    // index into kSides of the side above or below it
    float x, y, anchorX, anchorY;
};
// Top-left, top-right, bottom-right, bottom-left.
constexpr Corner kCorners[] = {
    {"borders_7.png", "interior_borders_7.png", "cross_border_1.png", 3, 0, -43, 50, 1, 0},
    {"borders_9.png", "interior_borders_9.png", "cross_border_2.png", 1, 0, 43, 50, 0, 0},
    {"borders_3.png", "interior_borders_3.png", nullptr, 1, 2, 43, -50, 0, 1},
    {"borders_1.png", "interior_borders_1.png", nullptr, 3, 2, -43, -50, 1, 1},
};

engine::Sprite* piece(engine::Node* parent, const char* picture, float x, float y, float ax,
                      float ay, float sx = 1, float sy = 1) {
    engine::Sprite* sprite =
        engine::Sprite::createWithSpriteFrameName(std::string(kFolder) + picture);
    sprite->setAnchorPoint({ax, ay});
    sprite->setPosition(x, y);
    sprite->setScale(sx, sy);
    parent->addChild(sprite);
    return sprite;
}

}  // namespace

BorderCell* BorderCell::create(const Neighbors& holes) {
    auto* cell = new BorderCell();
    cell->init();
    cell->build(holes);
    cell->autorelease();
    return cell;
}

void BorderCell::build(const Neighbors& holes) {
    piece(this, kFiller, 0, 0, 0.5f, 0.5f);

    const bool sideHole[] = {holes.top, holes.right, holes.bottom, holes.left};
    for (int i = 0; i < 4; ++i) {
        const Side& side = kSides[i];
        if (sideHole[i])
            piece(this, side.picture, side.x, side.y, side.anchorX, side.anchorY);
        else if (side.horizontalEdge)
            piece(this, kFiller, side.x, side.y, side.anchorX, side.anchorY, 1, kSideHeight);
        else
            piece(this, kFiller, side.x, side.y, side.anchorX, side.anchorY, kSideWidth, 1);
    }

    const bool diagonalHole[] = {holes.topLeft, holes.topRight, holes.bottomRight,
                                 holes.bottomLeft};
    for (int i = 0; i < 4; ++i) {
        const Corner& corner = kCorners[i];
        const bool d = diagonalHole[i];
        const bool h = sideHole[corner.horizontalSide];
        const bool v = sideHole[corner.verticalSide];
        const float x = corner.x, y = corner.y, ax = corner.anchorX, ay = corner.anchorY;
        if (d && h && v) {
            piece(this, corner.outer, x, y, ax, ay);
        } else if (d && h) {
            piece(this, kSides[corner.horizontalSide].picture, x, y, ax, ay, 1, kSideHeight);
        } else if (d && v) {
            piece(this, kSides[corner.verticalSide].picture, x, y, ax, ay, kSideWidth, 1);
        } else if (d) {
            piece(this, corner.inner, x, y, ax, ay);
            piece(this, kSides[corner.horizontalSide].picture, x, y, ax, ay, 1, kThinHeight);
            piece(this, kSides[corner.verticalSide].picture, x, y, ax, ay, kThinWidth, 1);
        } else if (h && v) {
            if (corner.cross) piece(this, corner.cross, x, y, ax, ay);
        } else if (!h && !v) {
            piece(this, kFiller, x, y, ax, ay, kSideWidth, kSideHeight);
        }
    }
}
