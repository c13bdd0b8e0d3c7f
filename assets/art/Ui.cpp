/*
 * Paints panels, buttons, ribbons, lettering and icons as layered cairo shapes. A larger widget
 * usually wraps its outline in a PathFn and replays it for shadow, fill, inner shading and border,
 * back to front, because cairo's plain fill and stroke use up the path. Tints supply three shades,
 * which asPiece() reorders for the glossyBody() helper behind the moulded icons. The shared state
 * is the canvas's cairo context: a dash pattern, fill rule, clip or transform changed on it is put
 * back before returning, while line width, caps, joins and source colour stay as last set and
 * carry over into later drawing.
 */
#include "assets/art/Ui.h"

#include "assets/art/Candy.h"
#include "tools/baker/TextPath.h"

#include <algorithm>
#include <cmath>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

// The tints are filled by position as light, base, dark, the field order of Tint. Swapping two
// values still compiles and only shows up as wrong shading.
Tint tintGreen() {
    return {Rgba::hex(0xb8ff8a), Rgba::hex(0x4cc832), Rgba::hex(0x1e7a14)};
}
Tint tintOrange() {
    return {Rgba::hex(0xffe08a), Rgba::hex(0xff9a1e), Rgba::hex(0xb85200)};
}
Tint tintBlue() {
    return {Rgba::hex(0xa8e4ff), Rgba::hex(0x3a9cff), Rgba::hex(0x1248a8)};
}
Tint tintPink() {
    return {Rgba::hex(0xffc4e0), Rgba::hex(0xff5aa4), Rgba::hex(0xa8185e)};
}
Tint tintPurple() {
    return {Rgba::hex(0xe4c0ff), Rgba::hex(0x9a4ae0), Rgba::hex(0x4a1884)};
}
Tint tintGold() {
    return {Rgba::hex(0xfff6b0), Rgba::hex(0xffc21e), Rgba::hex(0xa86a00)};
}
Tint tintGrey() {
    return {Rgba::hex(0xf0f0f4), Rgba::hex(0xa8a8b8), Rgba::hex(0x585868)};
}
Tint tintRed() {
    return {Rgba::hex(0xffb0b0), Rgba::hex(0xf03a4a), Rgba::hex(0x900a1a)};
}

namespace {
// Base comes before light here, while Tint stores light first, so the colours must be passed one
// by one in this order. The name "ui" is the same for every tint.
PieceColour asPiece(const Tint& t) {
    return {"ui", t.base, t.light, t.dark};
}
}  // namespace

// Works from the back forward: drop shadow, pink frame, plum outline, cream body, inner shadow,
// then the stitches. Each layer covers part of the one before, so the order decides what stays
// visible.
void panel(Canvas& c, double x, double y, double w, double h, double r) {
    cairo_t* cr = c.cr();
    const PathFn outer = [=](cairo_t* cr2) { baker::roundRect(cr2, x, y, w, h, r); };
    c.shadow(outer, 0, 6, 8, Rgba{0.15, 0, 0.2, 0.45});
    outer(cr);
    baker::fillWith(cr,
                    baker::linear(0, y, 0, y + h,
                                  {Rgba::hex(0xffa8d0), Rgba::hex(0xff6aa8), Rgba::hex(0xe04a8a)}));
    outer(cr);
    baker::setSource(cr, kPlum);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The frame takes 6% of the shorter side, capped at 14. A 400 by 300 panel would get 18 and is
    // held to 14, while a 200 by 100 one gets 6.
    const double b = std::min(14.0, std::min(w, h) * 0.06);
    const PathFn body = [=](cairo_t* cr2) {
        // Taking the frame width off the radius keeps the inner corners parallel to the outer
        // ones. The floor of 4 keeps them rounded when r is smaller than the frame.
        baker::roundRect(cr2, x + b, y + b, w - 2 * b, h - 2 * b, std::max(4.0, r - b));
    };
    body(cr);
    baker::fillWith(cr,
                    baker::linear(0, y, 0, y + h,
                                  {Rgba::hex(0xfffaf0), Rgba::hex(0xfff0dc), Rgba::hex(0xffe4c8)}));
    c.innerShadow(body, 0, 3, 5, Rgba{0.5, 0.2, 0.3, 0.35});
    body(cr);
    baker::setSource(cr, Rgba::hex(0xc04880, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Stitches along the pink frame.
    baker::roundRect(cr, x + b / 2, y + b / 2, w - b, h - b, std::max(4.0, r - b / 2));
    // These lengths are fixed and do not grow with the panel. The path above them runs at b / 2,
    // midway across the pink frame.
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, Rgba{1, 1, 1, 0.7});
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // The dash pattern stays on the context after a stroke, so without this reset later outlines
    // on the same canvas would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// The inner shadow goes over the flat fill, and the border over both, so the edge line stays
// crisp.
void inset(Canvas& c, double x, double y, double w, double h, double r, Rgba fill) {
    cairo_t* cr = c.cr();
    const PathFn box = [=](cairo_t* cr2) { baker::roundRect(cr2, x, y, w, h, r); };
    box(cr);
    baker::setSource(cr, fill);
    cairo_fill(cr);
    c.innerShadow(box, 0, 3, 4, Rgba{0.4, 0.1, 0.3, 0.4});
    // cairo_fill() cleared the path, so the box is laid again for its border.
    box(cr);
    baker::setSource(cr, Rgba::hex(0xd07aa8, 0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Two pills of equal size make the button: a dark base and a face lying higher on it. Pressing
// moves the face down by 3 and cuts the drop from 5 to 1.5, so the button seems to sink while its
// outer box stays put.
void button(Canvas& c, double x, double y, double w, double h, const Tint& t, bool pressed) {
    cairo_t* cr = c.cr();
    const double r = h / 2;
    const double drop = pressed ? 1.5 : 5;
    const PathFn base = [=](cairo_t* cr2) {
        // Adding drop to the top and taking it off the height pins the bottom edge at y + h - 2 in
        // both states. With h = 60 and not pressed, the base spans y + 7 to y + 58 and the face y
        // + 2 to y + 53, which leaves a dark lip of 5.
        baker::roundRect(cr2, x + 2, y + 2 + drop, w - 4, h - 4 - drop, r);
    };
    const PathFn face = [=](cairo_t* cr2) {
        baker::roundRect(cr2, x + 2, y + 2 + (pressed ? 3 : 0), w - 4, h - 4 - drop, r);
    };
    c.shadow(base, 0, 2, 3, Rgba{0.1, 0, 0.15, 0.4});
    base(cr);
    baker::setSource(cr, t.dark);
    cairo_fill(cr);
    face(cr);
    baker::fillWith(cr, baker::linear(0, y, 0, y + h, {t.light, t.base, t.base.shade(-0.12)}));
    c.innerShadow(face, 0, -2, 3, t.dark.withAlpha(0.5));
    // Shine across the upper half.
    cairo_save(cr);
    // The clip keeps the shine inside the face. A clip can only be narrowed from here, so the save
    // and restore around it are what bring back the full canvas for the outline.
    face(cr);
    cairo_clip(cr);
    baker::roundRect(cr, x + r * 0.5, y + 5 + (pressed ? 3 : 0), w - r, (h - drop) * 0.38, r * 0.4);
    baker::fillWith(cr,
                    baker::linear(0, y, 0, y + h * 0.5, {Rgba{1, 1, 1, 0.7}, Rgba{1, 1, 1, 0.1}}));
    cairo_restore(cr);
    // Both pills go into one path and are outlined by a single stroke, which draws the edge of the
    // lip as well as that of the face.
    base(cr);
    face(cr);
    baker::setSource(cr, t.dark.shade(-0.35));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void disc(Canvas& c, double cx, double cy, double r, const Tint& t) {
    glossyBody(
        c, [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); }, asPiece(t), cx, cy, r,
        Gloss{true, 0.4, 2.4, true, false});
}

// The tails reach outside the given box: 0.35 h past each end and 0.2 h below, before line width.
// With h = 50 that is 17.5 on each side and 10 underneath, room the caller has to leave.
void ribbon(Canvas& c, double x, double y, double w, double h, const Tint& t) {
    cairo_t* cr = c.cr();
    // Folded tails behind the band.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 for the left end and 1 for the right, so one set of offsets gives mirrored
        // tails. Minus side points inwards, where 0.6 h of the tail is hidden by the band drawn
        // later.
        const double ex = side < 0 ? x : x + w;
        cairo_move_to(cr, ex - side * h * 0.6, y + h * 0.3);
        cairo_line_to(cr, ex + side * h * 0.35, y + h * 0.3);
        cairo_line_to(cr, ex + side * h * 0.05, y + h * 0.75);
        cairo_line_to(cr, ex + side * h * 0.35, y + h * 1.2);
        cairo_line_to(cr, ex - side * h * 0.6, y + h * 1.2);
        cairo_close_path(cr);
        baker::setSource(cr, t.dark);
        cairo_fill_preserve(cr);
        baker::setSource(cr, t.dark.shade(-0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The top and bottom curves bow by the same amount, so the band is 0.85 h thick both at the
    // ends (0.1 h to 0.95 h) and in the middle (-0.05 h to 0.8 h).
    const PathFn band = [=](cairo_t* cr2) {
        cairo_move_to(cr2, x, y + h * 0.1);
        cairo_curve_to(cr2, x + w * 0.3, y - h * 0.1, x + w * 0.7, y - h * 0.1, x + w, y + h * 0.1);
        cairo_line_to(cr2, x + w, y + h * 0.95);
        cairo_curve_to(cr2, x + w * 0.7, y + h * 0.75, x + w * 0.3, y + h * 0.75, x, y + h * 0.95);
        cairo_close_path(cr2);
    };
    c.shadow(band, 0, 4, 5, Rgba{0.1, 0, 0.1, 0.35});
    band(cr);
    baker::fillWith(cr, baker::linear(0, y, 0, y + h, {t.light, t.base, t.base.shade(-0.15)}));
    band(cr);
    baker::setSource(cr, t.dark.shade(-0.3));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

namespace {

// Fills every contour of the current path on its own, so the counters of
// letters ("o", "e") are filled too: thick outlines then never leave pinholes.
void fillContours(cairo_t* cr) {
    // The path is copied out so that its contours can be fed back one at a time. The copy belongs
    // to this function and is released at the end; the context is left with an empty path and its
    // source colour unchanged.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    // header.length counts the header plus its points, so the step is 2 for a move or line, 4 for
    // a curve and 1 for a close.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                // A move starts a new contour, so the one gathered so far is filled first. On the
                // first move the path is still empty and nothing is painted.
                cairo_fill(cr);
                cairo_move_to(cr, d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_LINE_TO:
                cairo_line_to(cr, d[1].point.x, d[1].point.y);
                break;
            case CAIRO_PATH_CURVE_TO:
                cairo_curve_to(cr, d[1].point.x, d[1].point.y, d[2].point.x, d[2].point.y,
                               d[3].point.x, d[3].point.y);
                break;
            case CAIRO_PATH_CLOSE_PATH:
                cairo_close_path(cr);
                break;
        }
    }
    // The last contour has no move after it to trigger its fill.
    cairo_fill(cr);
    cairo_path_destroy(path);
}

}  // namespace

// Paints the shadow, then a thick outline with its contours filled, then the gradient face on top.
// The face has to come last because the outline pass covers the whole letter, counters included.
void text(Canvas& c, const std::string& s, double x, double baseline, double size,
          const TextStyle& st) {
    cairo_t* cr = c.cr();
    const baker::UiFont& font = baker::UiFont::get();
    const PathFn glyphs = [&](cairo_t* cr2) { font.path(cr2, s, x, baseline, size); };
    // Gives the shadow the silhouette of the outlined word rather than of the bare glyphs. Width
    // and join are set inside because the context is whichever one the shadow call hands in.
    const PathFn outlined = [&](cairo_t* cr2) {
        glyphs(cr2);
        cairo_set_line_width(cr2, st.outlineWidth * size * 2);
        cairo_set_line_join(cr2, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr2);
        fillContours(cr2);
    };
    // A shadow of zero skips the pass altogether, as calendar() does for its digit.
    if (st.shadow > 0)
        c.shadow(outlined, 0, st.shadow * size, size * 0.03, Rgba{0.1, 0, 0.15, 0.5});
    cairo_new_path(cr);
    glyphs(cr);
    baker::setSource(cr, st.outline);
    // A stroke is centred on the contour and the face hides its inner half, hence the factor 2. At
    // size 50 with outlineWidth 0.16 the stroke is 16 wide and 8 of it shows outside the letter.
    cairo_set_line_width(cr, st.outlineWidth * size * 2);
    cairo_stroke_preserve(cr);
    fillContours(cr);
    glyphs(cr);
    // The gradient spans from three quarters of the ascent down to the baseline, so its stops are
    // spread over the letter bodies and not over the empty space above them.
    const double top = baseline - font.ascent(size) * 0.75;
    baker::fillWith(cr, baker::linear(0, top, 0, baseline, st.face));
}

// Never enlarges: text that already fits keeps its size, and the return value lets a caller match
// other words to the size used.
double fittedText(Canvas& c, const std::string& s, double cx, double baseline, double size,
                  double maxW, const TextStyle& st) {
    // The outline sticks out by outlineWidth * size on both sides, so it counts towards the width
    // to be fitted.
    const double w = baker::UiFont::get().width(s, size) + st.outlineWidth * size * 2;
    const double used = w > maxW ? size * maxW / w : size;
    // Smaller letters would look sunk on the old baseline, so it rises by 35% of the lost size.
    // With size 40, w = 250 and maxW = 200, the size becomes 32 and the baseline moves up by 2.8.
    text(c, s, cx, baseline - (size - used) * 0.35, used, st);
    return used;
}

// Lit and unlit stars share one outline, so they can replace each other in place. The unlit
// colours are partly transparent and let the background through, and the inner shadow added
// afterwards makes the star look like an empty socket.
void star(Canvas& c, double cx, double cy, double r, bool lit) {
    const PathFn shape = [=](cairo_t* cr2) {
        baker::starPath(cr2, cx, cy + r * 0.06, r, r * 0.5, 5, 0, r * 0.16);
    };
    if (lit) {
        glossyBody(c, shape, asPiece(tintGold()), cx, cy, r, Gloss{true, 0.4, 2.4, true, true});
    } else {
        PieceColour dim{"dim", Rgba::hex(0x8a7a9a, 0.85), Rgba::hex(0xc0b4cc, 0.9),
                        Rgba::hex(0x4a3a5a, 0.9)};
        glossyBody(c, shape, dim, cx, cy, r, Gloss{false, 0, 2.0, false, false});
        c.innerShadow(shape, 0, 2, 2, Rgba{0, 0, 0, 0.35});
    }
}

// The turn is in radians and is shown by squeezing widths by sx while heights stay the same. Since
// the cosine loses its sign, front and back look alike and the picture repeats every half turn.
void coin(Canvas& c, double cx, double cy, double r, double turn) {
    cairo_t* cr = c.cr();
    // The floor of 0.08 leaves a thin sliver when the coin is edge on. A turn of 0 gives 1, a turn
    // of 60 degrees gives 0.5, and 90 degrees gives 0.08 instead of nothing.
    const double sx = std::max(0.08, std::fabs(std::cos(turn)));
    const PathFn face = [=](cairo_t* cr2) { baker::ellipse(cr2, cx, cy, r * sx, r); };
    c.shadow(face, 0, r * 0.1, r * 0.12, Rgba{0.2, 0.1, 0, 0.4});
    // Edge seen when the coin turns.
    baker::ellipse(cr, cx + r * 0.1 * sx, cy, r * sx, r);
    baker::setSource(cr, Rgba::hex(0xb06a00));
    cairo_fill(cr);
    face(cr);
    baker::fillWith(cr,
                    baker::radial(cx - r * 0.3 * sx, cy - r * 0.4, r * 0.1, cx, cy, r * 1.1,
                                  {Rgba::hex(0xfff6b0), Rgba::hex(0xffcc2a), Rgba::hex(0xe09010)}));
    baker::ellipse(cr, cx, cy, r * 0.74 * sx, r * 0.74);
    baker::setSource(cr, Rgba::hex(0xc87a00, 0.8));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // The stamp is left out once the coin is more than about 66 degrees from facing the viewer,
    // where it would be too narrow to read.
    if (sx > 0.4) {
        // A star stamped in the middle.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, sx, 1);
        baker::starPath(cr, 0, r * 0.03, r * 0.42, r * 0.2, 5, 0, r * 0.05);
        // The path survives the restore because cairo does not keep it in the saved state.
        // Restoring before the stroke leaves the star squeezed but its outline equally thick all
        // round.
        cairo_restore(cr);
        baker::setSource(cr, Rgba::hex(0xffe680));
        cairo_fill_preserve(cr);
        baker::setSource(cr, Rgba::hex(0xc07000));
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
    }
    face(cr);
    baker::setSource(cr, Rgba::hex(0x8a4a00));
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    glossHighlight(c, face, cx, cy, r, sx > 0.5);
}

void tick(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn mark = [=](cairo_t* cr2) {
        cairo_move_to(cr2, cx - r * 0.75, cy);
        cairo_line_to(cr2, cx - r * 0.2, cy + r * 0.55);
        cairo_line_to(cr2, cx + r * 0.85, cy - r * 0.6);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The callback sets its own width and cap, so the shadow does not rely on settings made on the
    // main context.
    c.shadow(
        [&](cairo_t* cr2) {
            mark(cr2);
            cairo_set_line_width(cr2, r * 0.5);
            cairo_set_line_cap(cr2, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr2);
        },
        0, r * 0.1, r * 0.08, Rgba{0, 0.1, 0, 0.4});
    // The same line is stroked twice, dark at 0.5 r and then bright at 0.32 r, which leaves a dark
    // rim of 0.09 r on either side. With r = 20 the rim is 1.8.
    mark(cr);
    baker::setSource(cr, Rgba::hex(0x1e6a14));
    cairo_set_line_width(cr, r * 0.5);
    cairo_stroke(cr);
    mark(cr);
    baker::setSource(cr, Rgba::hex(0x6ae040));
    cairo_set_line_width(cr, r * 0.32);
    cairo_stroke(cr);
}

// Both bars are in one path and one stroke, so a translucent colour does not get darker where they
// meet. The round caps reach 0.275 r beyond the end points, which matters when fitting the mark
// into a box.
void cross(Canvas& c, double cx, double cy, double r, Rgba colour) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    baker::setSource(cr, colour);
    cairo_set_line_width(cr, r * 0.55);
    cairo_stroke(cr);
}

// Built like cross() with upright bars, so with caps it extends 1.275 r from the centre in each
// direction.
void plus(Canvas& c, double cx, double cy, double r, Rgba colour) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - r, cy);
    cairo_line_to(cr, cx + r, cy);
    cairo_move_to(cr, cx, cy - r);
    cairo_line_to(cr, cx, cy + r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    baker::setSource(cr, colour);
    cairo_set_line_width(cr, r * 0.55);
    cairo_stroke(cr);
}

void padlock(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    // cairo_arc() draws a line from any current point to its start, so the path has to be empty
    // here.
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi pass over the top and form the arch. The
    // legs end at cy + 0.1 r while the body starts at cy - 0.05 r, so drawing the body afterwards
    // hides their ends.
    cairo_arc(cr, cx, cy - r * 0.15, r * 0.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + r * 0.5, cy + r * 0.1);
    cairo_move_to(cr, cx - r * 0.5, cy + r * 0.1);
    cairo_line_to(cr, cx - r * 0.5, cy - r * 0.15);
    baker::setSource(cr, Rgba::hex(0x6a7080));
    cairo_set_line_width(cr, r * 0.22);
    cairo_stroke(cr);
    const PathFn body = [=](cairo_t* cr2) {
        baker::roundRect(cr2, cx - r * 0.75, cy - r * 0.05, r * 1.5, r * 1.0, r * 0.2);
    };
    glossyBody(c, body, asPiece(tintGold()), cx, cy + r * 0.45, r * 0.75,
               Gloss{true, 0.4, 2, true, false});
    baker::circle(cr, cx, cy + r * 0.35, r * 0.13);
    cairo_rectangle(cr, cx - r * 0.05, cy + r * 0.35, r * 0.1, r * 0.3);
    baker::setSource(cr, Rgba::hex(0x6a4000));
    cairo_fill(cr);
}

void hammer(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // From here on the origin is the icon's centre, and the tool is drawn upright and then leans
    // left by about 34 degrees. The centres passed to glossyBody() are therefore local too, not cx
    // and cy.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.6);
    const PathFn handle = [=](cairo_t* cr2) {
        baker::roundRect(cr2, -r * 0.11, -r * 0.35, r * 0.22, r * 1.3, r * 0.1);
    };
    PieceColour wood{"wood", Rgba::hex(0xd8904a), Rgba::hex(0xffd09a), Rgba::hex(0x7a4010)};
    glossyBody(c, handle, wood, 0, r * 0.3, r * 0.5, Gloss{true, 0.35, 2, true, false});
    // The head reaches down to -0.25 r and the handle starts at -0.35 r, so the head, painted
    // second, covers the joint.
    const PathFn head = [=](cairo_t* cr2) {
        baker::roundRect(cr2, -r * 0.7, -r * 0.75, r * 1.4, r * 0.5, r * 0.14);
    };
    PieceColour mallet{"mallet", Rgba::hex(0xff5a8a), Rgba::hex(0xffc0d4), Rgba::hex(0x9a1040)};
    glossyBody(c, head, mallet, 0, -r * 0.5, r * 0.6, Gloss{true, 0.35, 2.4, true, true});
    for (int side = -1; side <= 1; side += 2) {
        // The box is placed by its left edge, so the right band is pulled back by its own width to
        // end flush with the head at 0.7 r.
        baker::roundRect(cr, side * r * 0.7 - (side > 0 ? r * 0.12 : 0), -r * 0.78, r * 0.12,
                         r * 0.56, r * 0.05);
    }
    baker::setSource(cr, Rgba::hex(0xfff0f6));
    cairo_fill(cr);
    cairo_restore(cr);
}

// Painted as body, then light, then lid and bow, so that the rays of an open box rise from behind
// the lid.
void giftBox(Canvas& c, double cx, double cy, double r, bool open) {
    cairo_t* cr = c.cr();
    const Tint box = tintPurple();
    const PathFn body = [=](cairo_t* cr2) {
        baker::roundRect(cr2, cx - r * 0.8, cy - r * 0.2, r * 1.6, r * 1.0, r * 0.1);
    };
    glossyBody(c, body, asPiece(box), cx, cy + r * 0.3, r * 0.8,
               Gloss{true, 0.4, 2.4, false, false});
    cairo_rectangle(cr, cx - r * 0.15, cy - r * 0.2, r * 0.3, r * 1.0);
    baker::setSource(cr, kGold);
    cairo_fill(cr);
    if (open) {
        // With no offset and a wide blur, the shadow call serves as a pale yellow glow around the
        // opening.
        c.shadow([=](cairo_t* cr2) { baker::circle(cr2, cx, cy - r * 0.4, r * 0.6); }, 0, 0,
                 r * 0.3, Rgba::hex(0xfff080, 0.9));
        for (int i = 0; i < 7; ++i) {
            // Seven rays fan out around straight up, which is -pi / 2 with y pointing down. They
            // are 0.35 apart, so i = 3 is vertical and i = 0 and i = 6 lean about 60 degrees to
            // either side.
            const double a = -M_PI / 2 + (i - 3) * 0.35;
            cairo_move_to(cr, cx + r * 0.3 * std::cos(a), cy - r * 0.25 + r * 0.3 * std::sin(a));
            cairo_line_to(cr, cx + r * 1.0 * std::cos(a), cy - r * 0.25 + r * 1.0 * std::sin(a));
        }
        baker::setSource(cr, Rgba::hex(0xfff6c0, 0.85));
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    if (open) {
        // Moving to the lid's top left corner, rotating and moving back makes that corner the
        // hinge, and the right end swings up. The lid and bow code below can then use the same
        // coordinates for both states.
        cairo_translate(cr, cx - r * 0.9, cy - r * 0.45);
        cairo_rotate(cr, -0.5);
        cairo_translate(cr, -(cx - r * 0.9), -(cy - r * 0.45));
    }
    const PathFn lid = [=](cairo_t* cr2) {
        baker::roundRect(cr2, cx - r * 0.9, cy - r * 0.45, r * 1.8, r * 0.32, r * 0.08);
    };
    glossyBody(c, lid, asPiece(box), cx, cy - r * 0.3, r * 0.9, Gloss{true, 0.3, 2.4, true, false});
    cairo_rectangle(cr, cx - r * 0.15, cy - r * 0.45, r * 0.3, r * 0.32);
    baker::setSource(cr, kGold);
    cairo_fill(cr);
    // Bow.
    for (int side = -1; side <= 1; side += 2) {
        baker::ellipse(cr, cx + side * r * 0.28, cy - r * 0.58, r * 0.28, r * 0.16);
    }
    baker::setSource(cr, Rgba::hex(0xffd040));
    cairo_fill_preserve(cr);
    baker::setSource(cr, Rgba::hex(0xa86a00));
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void gear(Canvas& c, double cx, double cy, double r) {
    const PathFn cog = [=](cairo_t* cr2) {
        // Even-odd filling cuts the inner circle out as a hole whichever way the two outlines run.
        // It is set inside the callback so that it applies to whatever context the path is
        // replayed on.
        cairo_set_fill_rule(cr2, CAIRO_FILL_RULE_EVEN_ODD);
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < 32; ++i) {
            const double a = i * 2 * M_PI / 32;
            // Points come in pairs, two at 0.78 r and two at r, so 32 points make 8 flat-topped
            // teeth. For example i = 0 and 1 lie in a gap, and i = 2 and 3 form a tooth.
            const double rr = (i / 2) % 2 ? r : r * 0.78;
            pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        baker::roundedPolygon(cr2, pts, r * 0.06);
        baker::circle(cr2, cx, cy, r * 0.32);
    };
    glossyBody(c, cog, asPiece(tintBlue()), cx, cy, r, Gloss{true, 0.4, 2.4, true, false});
    // The fill rule stays on the context, so it goes back to cairo's default. crossArrows(), for
    // one, needs the winding rule where its shafts overlap.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
}

void musicNote(Canvas& c, double cx, double cy, double r, Rgba colour) {
    cairo_t* cr = c.cr();
    baker::ellipse(cr, cx - r * 0.45, cy + r * 0.55, r * 0.3, r * 0.22);
    baker::ellipse(cr, cx + r * 0.45, cy + r * 0.4, r * 0.3, r * 0.22);
    baker::setSource(cr, colour);
    cairo_fill(cr);
    // One open line makes the left stem, the slanted beam and the right stem. It keeps the source
    // colour set for the note heads.
    cairo_move_to(cr, cx - r * 0.2, cy + r * 0.55);
    cairo_line_to(cr, cx - r * 0.2, cy - r * 0.6);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.7, cy + r * 0.4);
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
}

void speaker(Canvas& c, double cx, double cy, double r, Rgba colour) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - r * 0.8, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.4, cy - r * 0.3);
    cairo_line_to(cr, cx + r * 0.1, cy - r * 0.75);
    cairo_line_to(cr, cx + r * 0.1, cy + r * 0.75);
    cairo_line_to(cr, cx - r * 0.4, cy + r * 0.3);
    cairo_line_to(cr, cx - r * 0.8, cy + r * 0.3);
    cairo_close_path(cr);
    baker::setSource(cr, colour);
    cairo_fill(cr);
    for (int i = 1; i <= 2; ++i) {
        // Starting from an empty path stops cairo_arc() from joining the wave to an earlier point.
        // The two waves have radii of 0.35 r and 0.7 r around the mouth of the cone.
        cairo_new_path(cr);
        cairo_arc(cr, cx + r * 0.1, cy, r * 0.35 * i, -0.8, 0.8);
        cairo_set_line_width(cr, r * 0.13);
        cairo_stroke(cr);
    }
}

void bag(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn sack = [=](cairo_t* cr2) {
        cairo_move_to(cr2, cx - r * 0.35, cy - r * 0.55);
        cairo_curve_to(cr2, cx - r * 1.05, cy - r * 0.1, cx - r * 0.95, cy + r * 0.9, cx,
                       cy + r * 0.9);
        cairo_curve_to(cr2, cx + r * 0.95, cy + r * 0.9, cx + r * 1.05, cy - r * 0.1, cx + r * 0.35,
                       cy - r * 0.55);
        cairo_close_path(cr2);
    };
    PieceColour cloth{"bag", Rgba::hex(0xe07a3a), Rgba::hex(0xffc890), Rgba::hex(0x7a3000)};
    glossyBody(c, sack, cloth, cx, cy + r * 0.2, r * 0.9, Gloss{true, 0.4, 2.4, true, false});
    // The tied neck and a star badge.
    baker::ellipse(cr, cx, cy - r * 0.62, r * 0.45, r * 0.18);
    baker::setSource(cr, cloth.dark);
    cairo_fill(cr);
    cairo_move_to(cr, cx - r * 0.4, cy - r * 0.48);
    cairo_line_to(cr, cx + r * 0.4, cy - r * 0.48);
    baker::setSource(cr, kGold);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    star(c, cx, cy + r * 0.3, r * 0.35, true);
}

void calendar(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn sheet = [=](cairo_t* cr2) {
        baker::roundRect(cr2, cx - r * 0.8, cy - r * 0.7, r * 1.6, r * 1.5, r * 0.2);
    };
    glossyBody(c, sheet,
               PieceColour{"paper", Rgba::hex(0xffffff), Rgba::hex(0xffffff), Rgba::hex(0xa090b0)},
               cx, cy, r, Gloss{true, 0.4, 2, false, false});
    // The red header repeats the sheet's position, width and corner radius, so their top corners
    // coincide.
    baker::roundRect(cr, cx - r * 0.8, cy - r * 0.7, r * 1.6, r * 0.45, r * 0.2);
    baker::setSource(cr, Rgba::hex(0xf0405a));
    cairo_fill(cr);
    for (int side = -1; side <= 1; side += 2) {
        baker::roundRect(cr, cx + side * r * 0.42 - r * 0.08, cy - r * 0.9, r * 0.16, r * 0.4,
                         r * 0.08);
    }
    baker::setSource(cr, Rgba::hex(0x6a7080));
    cairo_fill(cr);
    text(c, "7", cx, cy + r * 0.62, r * 0.95,
         TextStyle{{Rgba::hex(0xff6a8a), Rgba::hex(0xd02a4a)}, Rgba::hex(0xffffff), 0.05, 0});
}

void mapScroll(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn paper = [=](cairo_t* cr2) {
        cairo_move_to(cr2, cx - r * 0.85, cy - r * 0.6);
        cairo_line_to(cr2, cx - r * 0.3, cy - r * 0.8);
        cairo_line_to(cr2, cx + r * 0.3, cy - r * 0.6);
        cairo_line_to(cr2, cx + r * 0.85, cy - r * 0.8);
        cairo_line_to(cr2, cx + r * 0.85, cy + r * 0.6);
        cairo_line_to(cr2, cx + r * 0.3, cy + r * 0.8);
        cairo_line_to(cr2, cx - r * 0.3, cy + r * 0.6);
        cairo_line_to(cr2, cx - r * 0.85, cy + r * 0.8);
        cairo_close_path(cr2);
    };
    glossyBody(c, paper,
               PieceColour{"map", Rgba::hex(0xfff0c8), Rgba::hex(0xffffff), Rgba::hex(0xa07a40)},
               cx, cy, r, Gloss{true, 0.4, 2.2, false, false});
    cairo_move_to(cr, cx - r * 0.6, cy + r * 0.4);
    cairo_curve_to(cr, cx - r * 0.2, cy - r * 0.2, cx + r * 0.1, cy + r * 0.5, cx + r * 0.5,
                   cy - r * 0.3);
    const double dash[] = {r * 0.12, r * 0.1};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, Rgba::hex(0xd0404a));
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    // cross() does not set a dash pattern of its own, so the route's dashes must be switched off
    // before the call or the mark would be broken up.
    cairo_set_dash(cr, nullptr, 0, 0);
    cross(c, cx + r * 0.5, cy - r * 0.35, r * 0.13, Rgba::hex(0xd0202a));
}

void crossArrows(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    // The four arrows gather in one path, because restoring the transform does not drop it. A
    // single fill and a single stroke then paint them together.
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, k * M_PI / 2);
        cairo_move_to(cr, r, 0);
        cairo_line_to(cr, r * 0.55, -r * 0.32);
        cairo_line_to(cr, r * 0.55, -r * 0.12);
        cairo_line_to(cr, 0, -r * 0.12);
        cairo_line_to(cr, 0, r * 0.12);
        cairo_line_to(cr, r * 0.55, r * 0.12);
        cairo_line_to(cr, r * 0.55, r * 0.32);
        cairo_close_path(cr);
        cairo_restore(cr);
    }
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_fill_preserve(cr);
    baker::setSource(cr, Rgba::hex(0x1248a8));
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
}

// Leaves the gloss settings at their default, unlike the other glossyBody() calls here.
void heartIcon(Canvas& c, double cx, double cy, double r) {
    glossyBody(
        c, [=](cairo_t* cr2) { baker::heartPath(cr2, cx, cy, r); }, pieceColour(1), cx, cy, r);
}

void stripedBarFill(baker::Canvas& c, std::vector<baker::Rgba> stops, double stripeAlpha,
                    double shineAlpha) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The box stays 1 unit inside the canvas on each side, and a radius of half its height gives
    // fully round ends.
    const auto bar = [=](cairo_t* cr2) { baker::roundRect(cr2, 1, 1, w - 2, h - 2, (h - 2) / 2); };
    bar(cr);
    baker::fillWith(cr, baker::linear(0, 0, 0, h, std::move(stops)));
    cairo_save(cr);
    bar(cr);
    cairo_clip(cr);
    // Stripes lean right by 0.6 h, are 0.5 h wide and repeat every 1.2 h. With h = 20 that is a
    // lean of 12, a width of 10 and a step of 24. Starting at -h lets slanted stripes cover the
    // left end, and the clip trims the overshoot. The step depends on h, so the canvas must have a
    // height above zero.
    for (double x = -h; x < w + h; x += h * 1.2) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h * 0.6, 0);
        cairo_line_to(cr, x + h * 1.1, 0);
        cairo_line_to(cr, x + h * 0.5, h);
        cairo_close_path(cr);
    }
    baker::setSource(cr, baker::Rgba{1, 1, 1, stripeAlpha});
    cairo_fill(cr);
    // The shine is a separate fill over the top 40%, so it brightens the stripes as well as the
    // gradient.
    cairo_rectangle(cr, 0, 0, w, h * 0.4);
    baker::setSource(cr, baker::Rgba{1, 1, 1, shineAlpha});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
