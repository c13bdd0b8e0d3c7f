// The board's own pictures (map sheet): cell tiles, the outline of the
// playable area, walls and conveyor marks.
//
// Outline geometry (the board places the pieces by it): the art of one cell
// is 86 x 100 units. The centre filler "borders_5" is the whole cell. Side
// pieces are centred on the midpoint of their cell edge: top "borders_8" and
// bottom "borders_2" are 86 x 75, left "borders_4" and right "borders_6" are
// 49.45 x 100. Corner pieces (outer "borders_7/9/3/1", inner
// "interior_borders_7/9/3/1", "cross_border_1/2") are 49.45 x 75 and centred
// on their cell corner. Every piece draws the playable side in the filler
// colour and the frame of the playable area as a band just outside the cell
// edge, so any mix of pieces joins into one outline.
#include "assets/art/Art.h"
#include "assets/art/Palette.h"

#include <cmath>
#include <string>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

namespace {

const std::string kMap = "images/plist/tex_map/";
constexpr double kArtW = 86, kArtH = 100;
constexpr double kSideW = 0.575 * kArtW, kSideH = 0.75 * kArtH;
// Width of the frame band outside the cell, in the outline's y units.
constexpr double kRim = 15;
const Rgba kFiller = Rgba::hex(0x3a2660, 0.9);

// Draws in "square" units: y as in the art, x stretched so one cell is
// 100 x 100; (0, 0) is the point the piece is centred on.
struct OutlineFrame {
    Canvas& c;
    double halfW, halfH;  // half the piece in square units
    OutlineFrame(Canvas& canvas) : c(canvas) {
        cairo_t* cr = c.cr();
        cairo_scale(cr, kArtW / 100.0, 1.0);
        halfW = c.width() * 100.0 / kArtW / 2;
        halfH = c.height() / 2;
        cairo_translate(cr, halfW, halfH);
    }
    // Fills the quadrant or half-plane given by signs (sx, sy); 0 = both sides.
    void filler(int sx, int sy) const {
        cairo_t* cr = c.cr();
        const double x0 = sx > 0 ? 0 : -halfW - 1, x1 = sx < 0 ? 0 : halfW + 1;
        const double y0 = sy > 0 ? 0 : -halfH - 1, y1 = sy < 0 ? 0 : halfH + 1;
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        baker::setSource(cr, kFiller);
        cairo_fill(cr);
    }
    // Strokes the frame band along a polyline (square units), in three passes:
    // dark edge, candy-pink band, white shine down its middle.
    void band(const std::vector<std::pair<double, double>>& pts) const {
        cairo_t* cr = c.cr();
        auto trace = [&] {
            cairo_new_path(cr);
            for (size_t i = 0; i < pts.size(); ++i) {
                if (i == 0)
                    cairo_move_to(cr, pts[i].first, pts[i].second);
                else
                    cairo_line_to(cr, pts[i].first, pts[i].second);
            }
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        trace();
        baker::setSource(cr, Rgba::hex(0x5a1e50));
        cairo_set_line_width(cr, kRim + 3);
        cairo_stroke(cr);
        trace();
        baker::setSource(cr, Rgba::hex(0xff8ac0));
        cairo_set_line_width(cr, kRim - 1);
        cairo_stroke(cr);
        trace();
        baker::setSource(cr, Rgba::hex(0xffe4f2, 0.9));
        cairo_set_line_width(cr, kRim * 0.32);
        cairo_stroke(cr);
    }
    // An arc of the band around the corner point (for outer corners).
    void bandArc(double a0, double a1) const {
        cairo_t* cr = c.cr();
        const double r = kRim / 2;
        auto trace = [&] {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r, a0, a1);
        };
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        trace();
        baker::setSource(cr, Rgba::hex(0x5a1e50));
        cairo_set_line_width(cr, kRim + 3);
        cairo_stroke(cr);
        trace();
        baker::setSource(cr, Rgba::hex(0xff8ac0));
        cairo_set_line_width(cr, kRim - 1);
        cairo_stroke(cr);
        trace();
        baker::setSource(cr, Rgba::hex(0xffe4f2, 0.9));
        cairo_set_line_width(cr, kRim * 0.32);
        cairo_stroke(cr);
    }
};

constexpr double kFar = 200;  // past any piece edge; the canvas cuts the band
constexpr double kOff = kRim / 2;

// Side piece: the hole lies towards (sx, sy) (one of them 0).
void drawSide(Canvas& c, int sx, int sy) {
    OutlineFrame f(c);
    f.filler(-sx, -sy);
    if (sy != 0)
        f.band({{-kFar, sy * kOff}, {kFar, sy * kOff}});
    else
        f.band({{sx * kOff, -kFar}, {sx * kOff, kFar}});
}

// Outer corner: the cell lies at (-sx, -sy) of the corner point, holes elsewhere.
void drawOuterCorner(Canvas& c, int sx, int sy) {
    OutlineFrame f(c);
    f.filler(-sx, -sy);
    // Bands along both cell edges, joined by an arc round the corner.
    f.band({{-sx * kFar, sy * kOff}, {0, sy * kOff}});
    f.band({{sx * kOff, -sy * kFar}, {sx * kOff, 0}});
    const double a = std::atan2(sy, sx);
    f.bandArc(a - M_PI / 4, a + M_PI / 4);
}

// Inner corner: only the diagonal neighbour towards (sx, sy) is a hole.
void drawInnerCorner(Canvas& c, int sx, int sy) {
    OutlineFrame f(c);
    f.filler(-sx, 0);
    f.filler(0, -sy);
    // The band turns inside the hole's corner.
    f.band({{sx * kFar, sy * kOff}, {sx * kOff, sy * kOff}, {sx * kOff, sy * kFar}});
}

// Cross corner (top corners only): the diagonal neighbour towards (sx, -1) is
// playable, both side neighbours are holes.
void drawCrossCorner(Canvas& c, int sx) {
    OutlineFrame f(c);
    f.filler(-sx, 1);
    f.filler(sx, -1);
    // The hole above this cell and the hole beside it each get an inner turn.
    f.band({{-sx * kFar, -kOff}, {-sx * kOff, -kOff}, {-sx * kOff, -kFar}});
    f.band({{sx * kFar, kOff}, {sx * kOff, kOff}, {sx * kOff, kFar}});
}

// Cell tile: a soft lilac square, the two tones alternating like a chequer.
void drawCell(Canvas& c, bool dark) {
    cairo_t* cr = c.cr();
    const Rgba base = dark ? Rgba::hex(0xd4c8ee) : Rgba::hex(0xe8e0f8);
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    baker::fillWith(
        cr, baker::linear(0, 0, 0, c.height(), {base.shade(0.12), base, base.shade(-0.04)}));
    // A faint inner bevel that stays inside the tile so tiles meet cleanly.
    baker::roundRect(cr, 2.5, 2.5, c.width() - 5, c.height() - 5, 6);
    baker::setSource(cr, Rgba{1, 1, 1, dark ? 0.18 : 0.3});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Wall: a candy-cane bar along a cell side (horizontal when `across`).
void drawWall(Canvas& c, bool across) {
    cairo_t* cr = c.cr();
    const double len = across ? c.width() : c.height();
    const double thick = across ? c.height() : c.width();
    cairo_save(cr);
    if (!across) {
        cairo_translate(cr, c.width(), 0);
        cairo_rotate(cr, M_PI / 2);
    }
    const PathFn bar = [=](cairo_t* cr2) {
        baker::roundRect(cr2, 2, 2, len - 4, thick - 4, (thick - 4) / 2);
    };
    c.shadow(bar, 0, 2, 2, Rgba{0.1, 0, 0.1, 0.4});
    bar(cr);
    baker::setSource(cr, Rgba::hex(0xfff8fb));
    cairo_fill(cr);
    cairo_save(cr);
    bar(cr);
    cairo_clip(cr);
    for (double x = -thick; x < len + thick; x += thick * 1.6) {
        cairo_move_to(cr, x, thick);
        cairo_line_to(cr, x + thick * 0.8, 0);
        cairo_line_to(cr, x + thick * 1.6, 0);
        cairo_line_to(cr, x + thick * 0.8, thick);
        cairo_close_path(cr);
    }
    baker::setSource(cr, Rgba::hex(0xf0305a));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, len, thick * 0.45);
    baker::setSource(cr, Rgba{1, 1, 1, 0.35});
    cairo_fill(cr);
    cairo_restore(cr);
    bar(cr);
    baker::setSource(cr, Rgba::hex(0x7a1030));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void beltChevron(cairo_t* cr, double x, double y, double angle, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -s * 0.5, -s);
    cairo_line_to(cr, s * 0.5, 0);
    cairo_line_to(cr, -s * 0.5, s);
    cairo_restore(cr);
}

void beltStyle(cairo_t* cr, double w) {
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Straight conveyor mark; pieces move to the left (rotated by the board for
// the other directions).
void drawBeltStraight(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_rectangle(cr, 0, s * 0.22, s, s * 0.56);
    baker::setSource(cr, Rgba::hex(0x5a6a8a, 0.45));
    cairo_fill(cr);
    for (int side = 0; side < 2; ++side) {
        cairo_rectangle(cr, 0, side ? s * 0.74 : s * 0.2, s, s * 0.06);
    }
    baker::setSource(cr, Rgba::hex(0xf0f4ff, 0.75));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) beltChevron(cr, s * (0.7 - i * 0.4), s * 0.5, M_PI, s * 0.14);
    baker::setSource(cr, Rgba::hex(0xffffff, 0.9));
    beltStyle(cr, s * 0.07);
    cairo_stroke(cr);
}

// Corner conveyor mark: pieces come in from the top edge and leave to the left.
void drawBeltCorner(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, s * 0.78, 0, M_PI / 2);
    cairo_arc_negative(cr, 0, 0, s * 0.22, M_PI / 2, 0);
    cairo_close_path(cr);
    baker::setSource(cr, Rgba::hex(0x5a6a8a, 0.45));
    cairo_fill(cr);
    for (double r : {s * 0.23, s * 0.77}) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, M_PI / 2);
        baker::setSource(cr, Rgba::hex(0xf0f4ff, 0.75));
        cairo_set_line_width(cr, s * 0.06);
        cairo_stroke(cr);
    }
    // Chevrons along the arc, pointing from the top edge towards the left edge.
    for (double a : {M_PI * 0.15, M_PI * 0.38}) {
        beltChevron(cr, s * 0.5 * std::cos(a), s * 0.5 * std::sin(a), a + M_PI / 2, s * 0.13);
    }
    baker::setSource(cr, Rgba::hex(0xffffff, 0.9));
    beltStyle(cr, s * 0.07);
    cairo_stroke(cr);
}

}  // namespace

void addBoard(baker::ArtBook& book) {
    book.add(
        kMap + "map_cell_1.png", 64, 64, [](Canvas& c) { drawCell(c, false); }, false);
    book.add(
        kMap + "map_cell_2.png", 64, 64, [](Canvas& c) { drawCell(c, true); }, false);
    book.add(
        kMap + "borders_5.png", kArtW, kArtH,
        [](Canvas& c) {
            OutlineFrame f(c);
            f.filler(0, 0);
        },
        false);
    book.add(
        kMap + "borders_8.png", kArtW, kSideH, [](Canvas& c) { drawSide(c, 0, -1); }, false);
    book.add(
        kMap + "borders_2.png", kArtW, kSideH, [](Canvas& c) { drawSide(c, 0, 1); }, false);
    book.add(
        kMap + "borders_4.png", kSideW, kArtH, [](Canvas& c) { drawSide(c, -1, 0); }, false);
    book.add(
        kMap + "borders_6.png", kSideW, kArtH, [](Canvas& c) { drawSide(c, 1, 0); }, false);
    // Corners by keypad position: 7 top-left, 9 top-right, 3 bottom-right, 1 bottom-left.
    const struct { int key, sx, sy; } corners[] = {{7, -1, -1}, {9, 1, -1}, {3, 1, 1}, {1, -1, 1}};
    for (const auto& k : corners) {
        const int sx = k.sx, sy = k.sy;
        book.add(
            kMap + "borders_" + std::to_string(k.key) + ".png", kSideW, kSideH,
            [sx, sy](Canvas& c) { drawOuterCorner(c, sx, sy); }, false);
        book.add(
            kMap + "interior_borders_" + std::to_string(k.key) + ".png", kSideW, kSideH,
            [sx, sy](Canvas& c) { drawInnerCorner(c, sx, sy); }, false);
    }
    book.add(
        kMap + "cross_border_1.png", kSideW, kSideH, [](Canvas& c) { drawCrossCorner(c, -1); },
        false);
    book.add(
        kMap + "cross_border_2.png", kSideW, kSideH, [](Canvas& c) { drawCrossCorner(c, 1); },
        false);
    // Walls are sized in piece units: the board shows them at 0.9 of a piece.
    book.add(kMap + "map_bar_d1.png", 128, 18, [](Canvas& c) { drawWall(c, true); });
    book.add(kMap + "map_bar_d0.png", 18, 128, [](Canvas& c) { drawWall(c, false); });
    book.add(kMap + "map_road_bar.png", 64, 64, drawBeltStraight, false);
    book.add(kMap + "map_road_angle.png", 64, 64, drawBeltCorner, false);
}

}  // namespace art
