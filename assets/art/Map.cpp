// The level map: its five background pictures with the road, the level
// buttons and decorations (stage map sheet), the festive decorations
// (christmas sheet) and the map navigation dialog (mapnav sheet).
#include "assets/art/Art.h"
#include "assets/art/Candy.h"
#include "assets/art/MapPath.h"
#include "assets/art/Ui.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

namespace {

// Folder prefixes, one for each sheet; the trailing slash lets addMap append bare file names.
const std::string kStage = "images/plist/tex_stage_map/";
const std::string kXmas = "images/plist/tex_map_christmas/";
const std::string kNav = "images/plist/mapnav/";

// Repeatable scatter in place of a random generator: the same i and salt give the same value on
// every run, so rebuilt pictures do not change. The products wrap in unsigned arithmetic, which is
// well defined. The low 7 bits are dropped and the rest is reduced to 0 to 9999, so the result
// runs from 0 to 0.9999 and never reaches 1. Callers vary the salt to get unrelated values for the
// same i.
double hash01(int i, int salt) {
    const unsigned h = static_cast<unsigned>(i * 2654435761u ^ (salt + 17) * 2246822519u);
    return ((h >> 7) % 10000) / 10000.0;
}

// Ground colours of the segments; every segment fades to the shared seam
// colour at its top and bottom edge so they join in any order.
const Rgba kSeam = Rgba::hex(0xcfe8c0);
// The segment must lie in 0 to kMapSegments - 1, as the index is not checked. The table has five
// colours; if kMapSegments were raised without adding one, the new entry would be zero, which is
// black.
Rgba groundOf(int segment) {
    static const uint32_t kGround[kMapSegments] = {0xbfe6a8, 0xc8f0b0, 0xffe0c0, 0xffd0e4,
                                                   0xd8ecff};
    return Rgba::hex(kGround[segment]);
}

// The point (x, y) is the foot of the stick and s sets the scale. The disc is centred s above the
// foot with radius 0.42 s, so the tree is 1.42 s tall: with s = 62 that is about 88 pixels.
void lollipopTree(Canvas& c, double x, double y, double s, int colour) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, x - s * 0.06, y - s * 0.9, s * 0.12, s * 0.9);
    baker::setSource(cr, Rgba::hex(0xfff4f8));
    cairo_fill(cr);
    const PathFn top = [=](cairo_t* cr2) { baker::circle(cr2, x, y - s, s * 0.42); };
    glossyBody(c, top, pieceColour(colour), x, y - s, s * 0.42, Gloss{true, 0.25, 2, true, false});
    cairo_save(cr);
    cairo_translate(cr, x, y - s);
    // The swirl is a polyline of 24 points, turning 0.45 radians each time while the radius grows
    // evenly. It makes about 1.6 turns and ends at 0.383 s, so even with half the line width added
    // it stays inside the disc of 0.42 s.
    for (int i = 0; i < 24; ++i) {
        const double a = i * 0.45, r = s * 0.4 * i / 24;
        if (i == 0)
            cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
        else
            cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    // Cairo fixes path points under the matrix in force when they are added, so the swirl stays on
    // the disc although the translation is undone before the stroke.
    cairo_restore(cr);
    baker::setSource(cr, Rgba{1, 1, 1, 0.75});
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
}

// The point (x, y) is the middle of the base. The parts overlap and rely on their order: the cream
// hangs over the rim of the cup, the cherry sits on the cream, and the door is painted last over
// the cup. The cherry's top is 1.4 s above the base.
void cupcakeHouse(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    const PathFn cup = [=](cairo_t* cr2) {
        cairo_move_to(cr2, x - s * 0.5, y - s * 0.6);
        cairo_line_to(cr2, x + s * 0.5, y - s * 0.6);
        cairo_line_to(cr2, x + s * 0.38, y);
        cairo_line_to(cr2, x - s * 0.38, y);
        cairo_close_path(cr2);
    };
    glossyBody(c, cup,
               PieceColour{"cup", Rgba::hex(0x5ab8ff), Rgba::hex(0xc0e8ff), Rgba::hex(0x1a5aa8)}, x,
               y - s * 0.3, s * 0.5, Gloss{true, 0.25, 2, false, false});
    const PathFn cream = [=](cairo_t* cr2) {
        // Three overlapping circles go into one path so that the cream is shaded as a single body.
        baker::circle(cr2, x - s * 0.3, y - s * 0.72, s * 0.26);
        baker::circle(cr2, x + s * 0.3, y - s * 0.72, s * 0.26);
        baker::circle(cr2, x, y - s * 0.95, s * 0.32);
    };
    glossyBody(c, cream,
               PieceColour{"cream", Rgba::hex(0xffb0d8), Rgba::hex(0xffe8f4), Rgba::hex(0xd05a98)},
               x, y - s * 0.85, s * 0.5, Gloss{false, 0, 2, true, false});
    glossyBody(
        c, [=](cairo_t* cr2) { baker::circle(cr2, x, y - s * 1.3, s * 0.1); }, pieceColour(1), x,
        y - s * 1.3, s * 0.1);
    baker::roundRect(cr, x - s * 0.1, y - s * 0.35, s * 0.2, s * 0.35, s * 0.1);
    baker::setSource(cr, Rgba::hex(0x7a3a1a));
    cairo_fill(cr);
}

// The shadow call is the whole drawing: three circles in white with no offset, blurred in
// proportion to s, with no solid body on top. That gives the cloud its soft edge.
void cloud(Canvas& c, double x, double y, double s) {
    c.shadow(
        [=](cairo_t* cr2) {
            baker::circle(cr2, x - s * 0.4, y, s * 0.35);
            baker::circle(cr2, x + s * 0.4, y + s * 0.05, s * 0.3);
            baker::circle(cr2, x, y - s * 0.15, s * 0.45);
        },
        0, 0, s * 0.08, Rgba{1, 1, 1, 0.85});
}

// The point (x, y) is the foot of the stem, and the hook bends to the right, ending at x + 0.4 s.
// Three strokes of the same path are stacked: a wide dark one for the outline, a narrower white
// one, and red dashes over the white.
void candyCane(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    auto path = [=](cairo_t* cr2) {
        cairo_new_path(cr2);
        cairo_move_to(cr2, x, y);
        cairo_line_to(cr2, x, y - s * 0.8);
        // The arc starts at (x, y - 0.8 s), exactly where the stem ends, so no extra joining line
        // appears. Going from pi to 2 pi passes over the top because y runs down.
        cairo_arc(cr2, x + s * 0.2, y - s * 0.8, s * 0.2, M_PI, 2 * M_PI);
    };
    path(cr);
    baker::setSource(cr, Rgba::hex(0x8a1020));
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke(cr);
    path(cr);
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_set_line_width(cr, s * 0.15);
    cairo_stroke(cr);
    path(cr);
    // Equal dashes and gaps leave as much white as red. The line width from the white stroke still
    // applies, so the stripes do not cover the dark outline.
    const double dash[] = {s * 0.1, s * 0.1};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, Rgba::hex(0xf0203a));
    cairo_stroke(cr);
    // Dashes are part of the context's state and would break up every later stroke on this canvas
    // if they were left set.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void snowTree(Canvas& c, double x, double y, double s) {
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, x - s * 0.08, y - s * 0.2, s * 0.16, s * 0.2);
    baker::setSource(cr, Rgba::hex(0x7a4a22));
    cairo_fill(cr);
    // Tiers are drawn from the bottom up so that each covers the tip of the one below. They rise
    // by 0.3 s but are 0.45 s tall, an overlap of 0.15 s, and their half-widths shrink from 0.5 s
    // to 0.38 s and 0.26 s. The highest tip is 1.25 s above the foot.
    for (int tier = 0; tier < 3; ++tier) {
        const double ty = y - s * (0.2 + tier * 0.3), w = s * (0.5 - tier * 0.12);
        const PathFn t = [=](cairo_t* cr2) {
            cairo_move_to(cr2, x - w, ty);
            cairo_line_to(cr2, x + w, ty);
            cairo_line_to(cr2, x, ty - s * 0.45);
            cairo_close_path(cr2);
        };
        glossyBody(
            c, t,
            PieceColour{"pine", Rgba::hex(0x2a9a4a), Rgba::hex(0x8ae0a0), Rgba::hex(0x0a4a1e)}, x,
            ty - s * 0.2, w, Gloss{true, 0.25, 2, false, false});
        // A snow line just above the lower edge of the tier, held to 80 percent of its width so
        // that it does not stick out at the corners.
        cairo_move_to(cr, x - w * 0.8, ty - s * 0.03);
        cairo_curve_to(cr, x - w * 0.3, ty - s * 0.1, x + w * 0.3, ty - s * 0.0, x + w * 0.8,
                       ty - s * 0.05);
        baker::setSource(cr, Rgba{1, 1, 1, 0.95});
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
    }
    star(c, x, y - s * 1.12, s * 0.12, true);
}

// One map background: ground, paths of light, the candy road and scenery.
void drawMapSegment(Canvas& c, int seg) {
    cairo_t* cr = c.cr();
    const double w = kMapW, h = kMapH;
    // Canvas y runs down; map y (from the bottom) runs up.
    auto Y = [h](double mapY) { return h - mapY; };
    const Rgba ground = groundOf(seg);
    cairo_rectangle(cr, 0, 0, w, h);
    baker::fillWith(
        cr, baker::linear(0, 0, 0, h,
                          {seg == 0 ? ground : kSeam, ground, ground.shade(0.12), ground, kSeam}));
    // Gentle hills: soft lighter ellipses away from the road.
    for (int i = 0; i < 7; ++i) {
        // Hills are placed by map height, since roadX expects y from the bottom, and Y flips it
        // only for drawing. They go to the half of the map the road is not in: with the road at x
        // = 300 and a hash of 0.5, the centre is 240 - 180 = 60.
        const double y = 60 + i * 110 + hash01(i, seg) * 40;
        const double side = (roadX(seg, y) > 240) ? -1 : 1;
        const double x = 240 + side * (150 + hash01(i, seg + 3) * 60);
        baker::ellipse(cr, x, Y(y), 120 + hash01(i, seg + 5) * 60, 46);
        baker::setSource(cr, ground.shade(0.25).withAlpha(0.55));
        cairo_fill(cr);
    }
    // Dotted flowers in the grass.
    for (int i = 0; i < 70; ++i) {
        // The two salts differ by one, so x and y are unrelated, and multiplying the segment by 7
        // gives each segment its own pattern.
        const double x = hash01(i, seg * 7) * w, y = hash01(i, seg * 7 + 1) * h;
        // Skips flowers near the road. The distance is measured sideways to the road's centre at
        // the same height; the widest road stroke reaches 31 pixels out, so about 29 remain clear
        // beside it.
        if (std::fabs(x - roadX(seg, y)) < 60) continue;
        baker::circle(cr, x, Y(y), 2.2 + hash01(i, 9) * 2);
        baker::setSource(cr, pieceColour(i % 6 + 1).light.withAlpha(0.8));
        cairo_fill(cr);
    }
    // The road: a wide cream band with a pink candy edge and a dashed centre.
    auto road = [&](cairo_t* ctx) {
        cairo_new_path(ctx);
        // The curve is sampled at 81 heights and joined with straight lines. The first point lies
        // 2 pixels below the canvas and the line after the loop ends 2 above it, so the square
        // ends fall outside and the road runs right to both edges.
        for (int i = 0; i <= 80; ++i) {
            const double y = h * i / 80.0;
            if (i == 0)
                cairo_move_to(ctx, roadX(seg, y), Y(y) + 2);
            else
                cairo_line_to(ctx, roadX(seg, y), Y(y));
        }
        cairo_line_to(ctx, roadX(seg, h), -2);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Each stroke consumes the path, so the road is laid again for every layer. Widths go from
    // large to small, 62, 56, 44 and 5, and each layer leaves a border of the one before: 3 pixels
    // of shade, then 6 of pink.
    road(cr);
    baker::setSource(cr, Rgba::hex(0x000000, 0.12));
    cairo_set_line_width(cr, 62);
    cairo_stroke(cr);
    road(cr);
    baker::setSource(cr, Rgba::hex(0xff8ac0));
    cairo_set_line_width(cr, 56);
    cairo_stroke(cr);
    road(cr);
    baker::setSource(cr, Rgba::hex(0xfff4e4));
    cairo_set_line_width(cr, 44);
    cairo_stroke(cr);
    road(cr);
    const double dash[] = {14, 12};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, Rgba::hex(0xffc8e0));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Scenery beside the road, themed by segment.
    for (int i = 0; i < 6; ++i) {
        // Scenery steps up the map by 125 with up to 30 of jitter, so neighbours keep at least 95
        // between their bases.
        const double y = 90 + i * 125 + hash01(i, seg + 11) * 30;
        const double rx = roadX(seg, y);
        const double side = rx > 240 ? -1 : 1;
        // Objects stand on the side with more room, 95 to 135 pixels from the road's centre: with
        // the road at 300 and a hash of 0.5, x is 300 - 115 = 185. The clamp keeps the base at
        // least 40 pixels from either side of a map 480 wide.
        const double x = std::clamp(rx + side * (95 + hash01(i, seg + 13) * 40), 40.0, 440.0);
        // Adding the segment number shifts the cycle of four kinds, so each segment starts with a
        // different one than its neighbour. With six objects, the first two kinds appear twice.
        switch ((seg + i) % 4) {
            case 0:
                lollipopTree(c, x, Y(y), 50, i % 6 + 1);
                break;
            case 1:
                cupcakeHouse(c, x, Y(y), 56);
                break;
            case 2:
                // The last segment gets a snow tree in place of the candy cane. There (4 + i) % 4
                // is 2 only for i = 2, so it is a single tree.
                if (seg == 4)
                    snowTree(c, x, Y(y), 70);
                else
                    candyCane(c, x, Y(y), 60);
                break;
            default:
                // A smaller tree with the colour moved on by two; the remainder keeps the number
                // within 1 to 6, for example i = 5 gives 2.
                lollipopTree(c, x, Y(y), 40, (i + 2) % 6 + 1);
                break;
        }
    }
    // Clouds come after the scenery so that they float over it, at map heights 120, 380 and 640.
    for (int i = 0; i < 3; ++i) cloud(c, 60 + hash01(i, seg + 21) * 360, Y(120 + i * 260), 40);
    // Only the first segment has the sign. The ribbon spans 150 to 330, so its middle is the x =
    // 240 passed to the text.
    if (seg == 0) {
        // The start: a sign where the road begins.
        ribbon(c, 150, Y(150), 180, 50, tintPink());
        text(
            c, "Start", 240, Y(150) + 34, 28,
            TextStyle{{Rgba::hex(0xffffff), Rgba::hex(0xfff0fa)}, Rgba::hex(0x7a1a4a), 0.12, 0.04});
    }
}

// Layers from back to front: optional glow, dark drop shadow, white rim, coloured disc. On a
// canvas of 84, r is 34, the rim reaches 37 and the disc has radius 32. The shadow is the rim's
// circle moved 3 down, so its lowest point is y = 82, still on the canvas.
void levelButton(Canvas& c, const Tint& t, bool glow) {
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 8;
    if (glow)
        c.shadow([=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); }, 0, 0, 6,
                 Rgba::hex(0xfff080, 0.95));
    cairo_t* cr = c.cr();
    baker::circle(cr, cx, cy + 3, r + 3);
    baker::setSource(cr, Rgba::hex(0x000000, 0.25));
    cairo_fill(cr);
    baker::circle(cr, cx, cy, r + 3);
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_fill(cr);
    disc(c, cx, cy, r - 2, t);
}

void marker(Canvas& c) {
    const double cx = c.width() / 2;
    // A drop with its point at the bottom centre. Each curve meets the head's arc at y = 26, 28
    // pixels from the middle, so the outline closes without a step; the heart is centred on that
    // same height. Vertical positions are fixed numbers, so only the x centre follows the canvas.
    const PathFn pin = [=](cairo_t* cr2) {
        cairo_move_to(cr2, cx, 76);
        cairo_curve_to(cr2, cx - 12, 50, cx - 28, 44, cx - 28, 26);
        cairo_arc(cr2, cx, 26, 28, M_PI, 2 * M_PI);
        cairo_curve_to(cr2, cx + 28, 44, cx + 12, 50, cx, 76);
        cairo_close_path(cr2);
    };
    glossyBody(c, pin, pieceColour(1), cx, 34, 28);
    heartIcon(c, cx, 26, 13);
}

void mapLockGate(Canvas& c) {
    const double w = c.width(), h = c.height();
    panel(c, 6, 16, w - 12, h - 22, 24);
    // The padlock takes the left end of the panel, and both lines of text are therefore placed at
    // 0.6 of the width, x = 168 on a canvas of 280, instead of the middle.
    padlock(c, 50, h / 2 + 2, 26);
    text(c, "Locked", w * 0.6, h * 0.52, 30,
         TextStyle{{Rgba::hex(0xff8ad0), Rgba::hex(0xd03a8a)}, kPlum, 0.12, 0.05});
    fittedText(c, "Win the levels below", w * 0.6, h * 0.8, 16, w * 0.62,
               TextStyle{{Rgba::hex(0x6a2a7a), Rgba::hex(0x4a1a5a)}, Rgba::hex(0xffffff), 0.1, 0});
}

// The kinds in use are 1 to 5, and 5 is handled by the default branch. All of them stand on base,
// 10 pixels above the bottom edge, with the ground shadow painted first. On a canvas of 110 there
// are 100 pixels above base, which limits the height of a new landmark.
void landmark(Canvas& c, int kind) {
    const double cx = c.width() / 2, base = c.height() - 10;
    cairo_t* cr = c.cr();
    baker::ellipse(cr, cx, base - 4, 44, 10);
    baker::setSource(cr, Rgba::hex(0x000000, 0.2));
    cairo_fill(cr);
    switch (kind) {
        case 1:
            cupcakeHouse(c, cx, base, 62);
            break;
        case 2:
            lollipopTree(c, cx - 18, base, 62, 1);
            lollipopTree(c, cx + 22, base, 48, 3);
            break;
        case 3: {
            // Ice-cream mountain.
            const PathFn hill = [=](cairo_t* cr2) {
                cairo_move_to(cr2, cx - 50, base);
                // The two curves mirror each other about cx. Their inner control points are level
                // with the summit, so the top is rounded and not pointed.
                cairo_curve_to(cr2, cx - 30, base - 60, cx - 14, base - 86, cx, base - 86);
                cairo_curve_to(cr2, cx + 14, base - 86, cx + 30, base - 60, cx + 50, base);
                cairo_close_path(cr2);
            };
            glossyBody(
                c, hill,
                PieceColour{"mint", Rgba::hex(0x9aeec8), Rgba::hex(0xe8fff4), Rgba::hex(0x2a9a6a)},
                cx, base - 40, 50);
            glossyBody(
                c, [=](cairo_t* cr2) { baker::circle(cr2, cx, base - 88, 10); }, pieceColour(1), cx,
                base - 88, 10);
            break;
        }
        case 4:
            candyCane(c, cx - 20, base, 80);
            candyCane(c, cx + 14, base, 64);
            break;
        default: {
            // Gingerbread house.
            const PathFn house = [=](cairo_t* cr2) {
                // The walls reach 52 above base while the roof starts at 48, so the roof, painted
                // later, hides the upper edge of the walls. It also overhangs them by 10 pixels on
                // each side.
                baker::roundRect(cr2, cx - 36, base - 52, 72, 52, 6);
            };
            glossyBody(c, house,
                       PieceColour{"ginger", Rgba::hex(0xc8803a), Rgba::hex(0xf0c090),
                                   Rgba::hex(0x6a3a10)},
                       cx, base - 26, 36);
            const PathFn roof = [=](cairo_t* cr2) {
                cairo_move_to(cr2, cx - 46, base - 48);
                cairo_line_to(cr2, cx, base - 92);
                cairo_line_to(cr2, cx + 46, base - 48);
                cairo_close_path(cr2);
            };
            glossyBody(
                c, roof,
                PieceColour{"icing", Rgba::hex(0xffffff), Rgba::hex(0xffffff), Rgba::hex(0xc0a0c8)},
                cx, base - 64, 40);
            baker::roundRect(cr, cx - 10, base - 28, 20, 28, 8);
            baker::setSource(cr, Rgba::hex(0x5a2a0a));
            cairo_fill(cr);
            break;
        }
    }
}

// A road piece of the navigation dialog: 146 units tall, bottom end at the
// centre, top end 9 units right ('a') or left ('b') so the pieces chain.
void navRoad(Canvas& c, bool open, bool even) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), cx = w / 2;
    // On a canvas 80 wide the lower end is at x = 40 and the upper end at 49 or 31.
    const double topX = cx + (even ? 9 : -9);
    auto path = [&](cairo_t* ctx) {
        cairo_new_path(ctx);
        // The two control points pull to opposite sides, which gives an S-bend; even pieces swing
        // left first and odd ones are their mirror image. Both ends lie 2 pixels outside the
        // canvas so that no gap shows where pieces meet.
        cairo_move_to(ctx, cx, h + 2);
        cairo_curve_to(ctx, cx + (even ? -26 : 26), h * 0.62, topX + (even ? 26 : -26), h * 0.38,
                       topX, -2);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Built in layers like the road on the map, but narrower: 30 for the edge, 22 for the surface
    // and 4 for the dashes. The open flag changes only the colours, pink and cream against grey,
    // so both states share one outline.
    path(cr);
    baker::setSource(cr, open ? Rgba::hex(0xff8ac0) : Rgba::hex(0x9a94a8));
    cairo_set_line_width(cr, 30);
    cairo_stroke(cr);
    path(cr);
    baker::setSource(cr, open ? Rgba::hex(0xfff4e4) : Rgba::hex(0xd8d4e0));
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    path(cr);
    const double dash[] = {10, 9};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, open ? Rgba::hex(0xff6aa8) : Rgba::hex(0xb8b4c4));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Back to solid lines, since the dash setting outlives this stroke.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void navSlice(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    // The gradient changes only from left to right, so every row is alike and stacked slices join
    // without a visible seam.
    baker::fillWith(
        cr,
        baker::linear(0, 0, w, 0, {Rgba::hex(0xd8c8f4), Rgba::hex(0xeee4ff), Rgba::hex(0xd8c8f4)}));
    // Dots that stay inside the slice, so stacked slices repeat cleanly.
    for (int i = 0; i < 6; ++i) {
        // The furthest dot reaches x = 20 + 260 + 12 + 3 = 295 and the lowest y = 63, inside the
        // registered size of 300 by 82.
        baker::circle(cr, 20 + i * 52 + (i % 2) * 12, 20 + (i % 3) * 20, 3);
    }
    baker::setSource(cr, Rgba{1, 1, 1, 0.6});
    cairo_fill(cr);
}

}  // namespace

namespace {

// The level spots for the map layout's authors.
std::string mapLevelsJson() {
    // The width and height are literals in the text, so they do not follow kMapW and kMapH if
    // those change.
    std::string j = "{\n  \"width\": 480, \"height\": 800, \"levelsPerSegment\": " +
                    std::to_string(kLevelsPerSegment) + ",\n  \"segments\": [\n";
    for (int seg = 0; seg < kMapSegments; ++seg) {
        j += "    {\"image\": \"images/map/map_ep" + std::to_string(seg) +
             ".jpg\", \"scale\": 0.5, \"levels\": [";
        // Segment 0 has no levels but still gets an entry with an empty list, which keeps each
        // position in the array equal to the segment number.
        if (seg > 0) {
            for (int i = 0; i < kLevelsPerSegment; ++i) {
                char buf[64];
                // The separator goes before every spot except the first. levelY takes only the
                // index, so level i has the same height in every segment and just its x differs.
                // snprintf cuts the text at the buffer's size instead of writing past it.
                std::snprintf(buf, sizeof buf, "%s[%.1f, %.1f]", i ? ", " : "", levelX(seg, i),
                              levelY(i));
                j += buf;
            }
        }
        // JSON allows no comma after the last element, so the final segment ends without one.
        j += seg + 1 < kMapSegments ? "]},\n" : "]}\n";
    }
    return j + "  ]\n}\n";
}

}  // namespace

// Registers the level list as text and every map picture with its name, size and drawing function.
// Loop variables and flags are captured by value, so each callback keeps its own segment, landmark
// or road variant whenever it is run.
void addMap(baker::ArtBook& book) {
    book.addText("images/map/map_levels.json", mapLevelsJson());
    // Backgrounds are plain JPEG files drawn at twice the design size; the map
    // layout shows them at scale 0.5.
    for (int seg = 0; seg < kMapSegments; ++seg) {
        book.add(
            "images/map/map_ep" + std::to_string(seg) + ".jpg", kMapW, kMapH,
            [seg](Canvas& c) { drawMapSegment(c, seg); }, false, 2);
    }
    book.add(kStage + "level_btn_open.png", 84, 84,
             [](Canvas& c) { levelButton(c, tintPink(), false); });
    // The current level has a larger canvas than the other buttons: the disc grows with it, and 5
    // pixels stay free outside the white rim for the glow.
    book.add(kStage + "level_btn_current.png", 96, 96,
             [](Canvas& c) { levelButton(c, tintGold(), true); });
    book.add(kStage + "level_btn_locked.png", 84, 84, [](Canvas& c) {
        levelButton(c, tintGrey(), false);
        padlock(c, 42, 40, 18);
    });
    book.add(kStage + "level_star_on.png", 26, 26, [](Canvas& c) { star(c, 13, 13, 11.5, true); });
    book.add(kStage + "level_star_off.png", 26, 26,
             [](Canvas& c) { star(c, 13, 13, 11.5, false); });
    book.add(kStage + "map_marker.png", 64, 80, marker);
    book.add(kStage + "map_lock_sign.png", 280, 110, mapLockGate);
    // The foot is at y = 106, 4 pixels above the bottom edge, and with a scale of 62 the top comes
    // to about y = 18.
    book.add(kStage + "tree_lollipop.png", 80, 110,
             [](Canvas& c) { lollipopTree(c, 40, 106, 62, 1); });
    book.add(kStage + "tree_lollipop_blue.png", 80, 110,
             [](Canvas& c) { lollipopTree(c, 40, 106, 62, 3); });
    book.add(kStage + "house_cupcake.png", 100, 120,
             [](Canvas& c) { cupcakeHouse(c, 50, 116, 64); });
    book.add(kStage + "candy_cane.png", 60, 110, [](Canvas& c) { candyCane(c, 24, 106, 80); });
    book.add(kStage + "cloud.png", 120, 70, [](Canvas& c) { cloud(c, 60, 38, 44); });

    book.add(kXmas + "snow_tree.png", 100, 130, [](Canvas& c) { snowTree(c, 50, 126, 90); });
    book.add(kXmas + "present.png", 80, 80, [](Canvas& c) { giftBox(c, 40, 46, 34, false); });
    book.add(kXmas + "candy_cane.png", 60, 110, [](Canvas& c) { candyCane(c, 24, 106, 80); });
    book.add(kXmas + "snowflake.png", 48, 48, [](Canvas& c) {
        cairo_t* cr = c.cr();
        // Six arms 60 degrees apart, each 20 long, with two twigs running from 12 out to 17 at 0.4
        // radians to either side. Everything is collected into one path and stroked once.
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            cairo_move_to(cr, 24, 24);
            cairo_line_to(cr, 24 + 20 * std::cos(a), 24 + 20 * std::sin(a));
            cairo_move_to(cr, 24 + 12 * std::cos(a), 24 + 12 * std::sin(a));
            cairo_line_to(cr, 24 + 17 * std::cos(a + 0.4), 24 + 17 * std::sin(a + 0.4));
            cairo_move_to(cr, 24 + 12 * std::cos(a), 24 + 12 * std::sin(a));
            cairo_line_to(cr, 24 + 17 * std::cos(a - 0.4), 24 + 17 * std::sin(a - 0.4));
        }
        baker::setSource(cr, Rgba::hex(0xffffff));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    });
    book.add(kXmas + "snowman.png", 90, 120, [](Canvas& c) {
        PieceColour snow{"snow", Rgba::hex(0xf4f8ff), Rgba::hex(0xffffff), Rgba::hex(0x9ab0d0)};
        // The body spans y = 60 to 116 and the head 24 to 64, so they overlap by 4 pixels and the
        // head, drawn second, covers the joint.
        glossyBody(
            c, [](cairo_t* cr2) { baker::circle(cr2, 45, 88, 28); }, snow, 45, 88, 28);
        glossyBody(
            c, [](cairo_t* cr2) { baker::circle(cr2, 45, 44, 20); }, snow, 45, 44, 20);
        cairo_t* cr = c.cr();
        baker::circle(cr, 38, 40, 3);
        baker::circle(cr, 52, 40, 3);
        baker::setSource(cr, Rgba::hex(0x2a2a3a));
        cairo_fill(cr);
        // The nose is left as an open triangle; cairo closes it by itself when filling.
        cairo_move_to(cr, 45, 46);
        cairo_line_to(cr, 60, 50);
        cairo_line_to(cr, 45, 51);
        baker::setSource(cr, Rgba::hex(0xff8a1c));
        cairo_fill(cr);
        // The brim covers y = 18 to 26, just over the top of the head at 24, and the crown ends at
        // y = 20, so the two parts of the hat merge.
        baker::roundRect(cr, 30, 18, 30, 8, 3);
        baker::roundRect(cr, 35, 2, 20, 18, 3);
        baker::setSource(cr, Rgba::hex(0xd0203a));
        cairo_fill(cr);
    });
    book.add(kXmas + "level_btn_xmas.png", 84, 84,
             [](Canvas& c) { levelButton(c, tintRed(), false); });

    book.add(kNav + "slide_scene_slice.png", 300, 82, navSlice, false);
    book.add(kNav + "map_line.png", 150, 10, [](Canvas& c) {
        cairo_t* cr = c.cr();
        // Dots 10 apart start and end 5 pixels from the edges, from 5 to 145 on a width of 150, so
        // copies laid end to end keep even spacing.
        for (int i = 0; i < 15; ++i) baker::circle(cr, 5 + i * 10, 5, 2.5);
        baker::setSource(cr, Rgba::hex(0xb08ad8));
        cairo_fill(cr);
    });
    book.add(kNav + "map_level.png", 84, 44,
             [](Canvas& c) { button(c, 0, 0, 84, 44, tintPurple()); });
    // The number in the file name is the kind passed to landmark, so a sixth picture would need
    // its own case or it would repeat the gingerbread house.
    for (int k = 1; k <= 5; ++k) {
        book.add(kNav + "BC_landmark_symbol_" + std::to_string(k) + ".png", 110, 110,
                 [k](Canvas& c) { landmark(c, k); });
    }
    for (int open = 0; open <= 1; ++open) {
        for (int even = 0; even <= 1; ++even) {
            // The digit is the open flag and the letter the direction, which gives four files: the
            // first pass makes map_road_0b.png and the last map_road_1a.png.
            const std::string name =
                kNav + "map_road_" + std::to_string(open) + (even ? "a" : "b") + ".png";
            book.add(
                name, 80, 146, [open, even](Canvas& c) { navRoad(c, open == 1, even == 1); },
                false);
        }
    }
}

}  // namespace art
