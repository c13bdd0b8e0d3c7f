// The board's own pictures (map sheet): cell tiles, the outline of the
// playable area, walls and conveyor marks.
//
// Outline geometry (game/board/BorderCell places the pieces by it): the art
// of one cell is 86 x 100 units. The filler "borders_5" is the whole cell.
// Every other piece lies outside the cell, against the edge or corner it
// closes: top "borders_8" and bottom "borders_2" are 86 x 75 and sit on their
// edge; left "borders_4" and right "borders_6" are 49.45 x 100; corner pieces
// ("borders_7/9/3/1", "interior_borders_7/9/3/1", "cross_border_1/2") are
// 49.45 x 75 with one corner on the cell's corner. Each draws the frame of the
// playable area as a band along the cell's edge, so any mix of pieces joins
// into one outline.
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
// Width of the frame band outside the cell, in art y units; x units are
// narrower (86 per cell against 100), so bands across x are 0.86 of it.
constexpr double kRim = 15;
constexpr double kRimX = kRim * kArtW / kArtH;
const Rgba kFiller = Rgba::hex(0x3a2660, 0.9);

// Fills `shape` with the band's colours across it, from (x0, y0) on the cell
// side to (x1, y1) outside: dark edge, candy pink, a white shine line.
void paintBand(Canvas& c, const PathFn& shape, double x0, double y0, double x1, double y1) {
    cairo_t* cr = c.cr();
    shape(cr);
    baker::fillWith(cr,
                    baker::linear(x0, y0, x1, y1,
                                  {Rgba::hex(0x5a1e50), Rgba::hex(0xff8ac0), Rgba::hex(0xffe4f2),
                                   Rgba::hex(0xff8ac0), Rgba::hex(0xd0508e), Rgba::hex(0x5a1e50)}));
}

// Side piece. `edge` tells which side of the picture touches the cell:
// 0 bottom (top piece), 1 top (bottom piece), 2 right (left piece), 3 left.
void drawSide(Canvas& c, int edge) {
    const double w = c.width(), h = c.height();
    switch (edge) {
        case 0:
            paintBand(
                c, [=](cairo_t* cr) { cairo_rectangle(cr, -1, h - kRim, w + 2, kRim); }, 0, h, 0,
                h - kRim);
            break;
        case 1:
            paintBand(
                c, [=](cairo_t* cr) { cairo_rectangle(cr, -1, 0, w + 2, kRim); }, 0, 0, 0, kRim);
            break;
        case 2:
            paintBand(
                c, [=](cairo_t* cr) { cairo_rectangle(cr, w - kRimX, -1, kRimX, h + 2); }, w, 0,
                w - kRimX, 0);
            break;
        default:
            paintBand(
                c, [=](cairo_t* cr) { cairo_rectangle(cr, 0, -1, kRimX, h + 2); }, 0, 0, kRimX, 0);
            break;
    }
}

// The corner of the picture that touches the cell's corner, for a corner
// piece of the given keypad position (7 top-left, 9 top-right, 3
// bottom-right, 1 bottom-left): the piece lies up-left of a top-left corner.
void cornerPoint(const Canvas& c, int key, double* cx, double* cy) {
    *cx = (key == 7 || key == 1) ? c.width() : 0;
    *cy = (key == 7 || key == 9) ? c.height() : 0;
}

// Outer corner: a quarter ring round the cell's corner joins the two bands.
void drawOuterCorner(Canvas& c, int key) {
    double cx, cy;
    cornerPoint(c, key, &cx, &cy);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, kArtW / kArtH, 1);
    baker::circle(cr, 0, 0, kRim);
    baker::fillWith(cr,
                    baker::radial(0, 0, 0, 0, 0, kRim,
                                  {Rgba::hex(0x5a1e50), Rgba::hex(0xff8ac0), Rgba::hex(0xffe4f2),
                                   Rgba::hex(0xff8ac0), Rgba::hex(0xd0508e), Rgba::hex(0x5a1e50)}));
    cairo_restore(cr);
}

// Inner corner: the picture lies in the diagonal hole; the band turns round
// the hole's corner along both of the picture's inner edges.
void drawInnerCorner(Canvas& c, int key) {
    double cx, cy;
    cornerPoint(c, key, &cx, &cy);
    const double w = c.width(), h = c.height();
    const double hy = cy > 0 ? h - kRim : 0;
    const double vx = cx > 0 ? w - kRimX : 0;
    paintBand(
        c, [=](cairo_t* cr) { cairo_rectangle(cr, -1, hy, w + 2, kRim); }, 0, cy > 0 ? h : 0, 0,
        cy > 0 ? hy : kRim);
    paintBand(
        c, [=](cairo_t* cr) { cairo_rectangle(cr, vx, -1, kRimX, h + 2); }, cx > 0 ? w : 0, 0,
        cx > 0 ? vx : kRimX, 0);
}

// Cross corner: two playable cells touch only at this corner; a round cap
// smooths the pinch where their bands meet.
void drawCrossCorner(Canvas& c, int key) {
    drawOuterCorner(c, key);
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

// The light that runs over a belt mark while the belt carries its pieces: a
// soft white glow with a chevron, drawn pointing right.
void drawBeltLight(Canvas& c) {
    cairo_t* cr = c.cr();
    const double s = c.width();
    cairo_pattern_t* glow = cairo_pattern_create_radial(s / 2, s / 2, 0, s / 2, s / 2, s / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(glow, 0.55, 0.85, 0.92, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.85, 0.92, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    beltChevron(cr, s * 0.52, s * 0.5, 0, s * 0.16);
    baker::setSource(cr, Rgba::hex(0xffffff, 0.95));
    beltStyle(cr, s * 0.08);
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
            cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
            baker::setSource(c.cr(), kFiller);
            cairo_fill(c.cr());
        },
        false);
    book.add(
        kMap + "borders_8.png", kArtW, kSideH, [](Canvas& c) { drawSide(c, 0); }, false);
    book.add(
        kMap + "borders_2.png", kArtW, kSideH, [](Canvas& c) { drawSide(c, 1); }, false);
    book.add(
        kMap + "borders_4.png", kSideW, kArtH, [](Canvas& c) { drawSide(c, 2); }, false);
    book.add(
        kMap + "borders_6.png", kSideW, kArtH, [](Canvas& c) { drawSide(c, 3); }, false);
    for (int key : {7, 9, 3, 1}) {
        book.add(
            kMap + "borders_" + std::to_string(key) + ".png", kSideW, kSideH,
            [key](Canvas& c) { drawOuterCorner(c, key); }, false);
        book.add(
            kMap + "interior_borders_" + std::to_string(key) + ".png", kSideW, kSideH,
            [key](Canvas& c) { drawInnerCorner(c, key); }, false);
    }
    book.add(
        kMap + "cross_border_1.png", kSideW, kSideH, [](Canvas& c) { drawCrossCorner(c, 7); },
        false);
    book.add(
        kMap + "cross_border_2.png", kSideW, kSideH, [](Canvas& c) { drawCrossCorner(c, 9); },
        false);
    // Walls are sized in piece units: the board shows them at 0.9 of a piece.
    book.add(kMap + "map_bar_d1.png", 128, 18, [](Canvas& c) { drawWall(c, true); });
    book.add(kMap + "map_bar_d0.png", 18, 128, [](Canvas& c) { drawWall(c, false); });
    book.add(kMap + "map_road_bar.png", 64, 64, drawBeltStraight, false);
    book.add(kMap + "map_road_angle.png", 64, 64, drawBeltCorner, false);
    book.add(kMap + "map_road_light.png", 64, 64, drawBeltLight, false);
}

}  // namespace art
