/*
 * Draws the six coloured piece shapes, a many-coloured sprinkled ball and a black ball with a lit
 * fuse onto a canvas at any centre and size. A shape is held as a function that adds its outline
 * to the cairo path, so one outline can be replayed for shadow, fill, clip and stroke. Painting
 * runs from back to front: drop shadow, body gradient, then any inner shading and outline, with
 * the gloss on top. Sizes are proportional to a scale or radius, so the look stays the same at
 * every resolution.
 */
#include "assets/art/Candy.h"

#include <cmath>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

// The returned function captures its numbers by value, so it may be kept and called after this
// returns. At k = 1 a piece is roughly 100 units across. A colour outside 1 to 6 gives the round
// shape.
PathFn pieceShape(int colour, double cx, double cy, double k) {
    switch (colour) {
        case 1:  // red heart
            return [=](cairo_t* cr) { baker::heartPath(cr, cx, cy + 3 * k, 52 * k); };
        case 2:  // yellow star
            return [=](cairo_t* cr) {
                baker::starPath(cr, cx, cy + 3 * k, 60 * k, 33 * k, 5, 0, 9 * k);
            };
        case 3:  // blue drop
            return [=](cairo_t* cr) { baker::dropPath(cr, cx, cy + 2 * k, 56 * k); };
        case 4:  // green rounded square
            return [=](cairo_t* cr) {
                baker::roundRect(cr, cx - 45 * k, cy - 45 * k, 90 * k, 90 * k, 20 * k);
            };
        case 5:  // purple diamond, taller than wide
            return [=](cairo_t* cr) {
                baker::roundedPolygon(
                    cr,
                    {{cx, cy - 58 * k}, {cx + 50 * k, cy}, {cx, cy + 58 * k}, {cx - 50 * k, cy}},
                    12 * k);
            };
        case 6:  // orange round
        default:
            return [=](cairo_t* cr) { baker::circle(cr, cx, cy, 47 * k); };
    }
}

void glow(Canvas& c, const PathFn& shape, Rgba colour, double blur) {
    c.shadow(shape, 0, 0, blur, colour);
}

// Here e is the half size of the body: 50 * k for pieces, the radius for balls. The clip keeps the
// light inside the outline.
void glossHighlight(Canvas& c, const PathFn& shape, double cx, double cy, double e, bool sparkle) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    // A soft crescent of light on the upper left, as from a window.
    cairo_save(cr);
    cairo_translate(cr, cx - 0.18 * e, cy - 0.52 * e);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 0.62 * e, 0.34 * e);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the scaling but keeps the path, so the ellipse stays in place while the
    // gradient below is given in canvas units. With e = 50 it fades from 45 to 7.5 above the
    // centre, near the ellipse's lower edge, so no hard rim shows.
    cairo_restore(cr);
    baker::fillWith(cr,
                    baker::linear(cx, cy - 0.9 * e, cx, cy - 0.15 * e,
                                  {Rgba{1, 1, 1, 0.92}, Rgba{1, 1, 1, 0.35}, Rgba{1, 1, 1, 0.0}}));
    cairo_restore(cr);
    // Drawn after the clip is lifted, so the outline does not cut its points.
    if (sparkle) {
        cairo_save(cr);
        baker::starPath(cr, cx - 0.42 * e, cy - 0.42 * e, 0.16 * e, 0.04 * e, 4, 0, 0);
        baker::setSource(cr, Rgba{1, 1, 1, 0.95});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The outline is added again before each step that needs it, because a plain fill or stroke uses
// up the path.
void glossyBody(Canvas& c, const PathFn& shape, const PieceColour& col, double cx, double cy,
                double e, const Gloss& g) {
    cairo_t* cr = c.cr();
    if (g.shadow) c.shadow(shape, 0, 0.09 * e, 0.12 * e, Rgba{0.1, 0.0, 0.15, g.shadowAlpha});
    // Body: light where the light falls, the base colour over most of the
    // piece, deep shade at the far edge.
    shape(cr);
    baker::fillWith(cr, baker::radial(cx - 0.35 * e, cy - 0.45 * e, 0.05 * e, cx, cy, 1.25 * e,
                                      {col.light, col.base, col.base, col.dark}));
    // Depth: a dark inner rim at the bottom and light bounced back into it.
    c.innerShadow(shape, 0, -0.10 * e, 0.14 * e, col.dark.withAlpha(0.75));
    c.innerShadow(shape, 0, 0.06 * e, 0.08 * e, col.light.withAlpha(0.35));
    if (g.outline > 0) {
        shape(cr);
        baker::setSource(cr, col.dark.shade(-0.25).withAlpha(0.85));
        // The outline width is given for a half size of 50: a value of 3 at e = 25 draws 1.5 wide.
        // Half of the stroke falls outside the shape.
        cairo_set_line_width(cr, g.outline * e / 50);
        cairo_stroke(cr);
    }
    if (g.highlight) glossHighlight(c, shape, cx, cy, e, g.sparkle);
}

void drawPiece(Canvas& c, int colour, double cx, double cy, double k, const Gloss& gloss) {
    glossyBody(c, pieceShape(colour, cx, cy, k), pieceColour(colour), cx, cy, 50 * k, gloss);
}

void drawEmblem(Canvas& c, int colour, double cx, double cy, double k) {
    const PathFn shape = pieceShape(colour, cx, cy, k);
    const PieceColour& col = pieceColour(colour);
    cairo_t* cr = c.cr();
    shape(cr);
    // The stroke below adds no path of its own, so it relies on this fill keeping the current one.
    baker::fillWith(cr, baker::linear(cx, cy - 50 * k, cx, cy + 50 * k, {col.light, col.base}),
                    true);
    baker::setSource(cr, col.dark.withAlpha(0.9));
    cairo_set_line_width(cr, 3.5 * k);
    cairo_stroke(cr);
    glossHighlight(c, shape, cx, cy, 50 * k, false);
}

void drawRainbowBall(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn ball = [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); };
    c.shadow(ball, 0, 0.1 * r, 0.14 * r, Rgba{0.1, 0, 0.1, 0.45});
    ball(cr);
    baker::fillWith(cr, baker::radial(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, 1.1 * r,
                                      {Rgba::hex(0x9a6040), Rgba::hex(0x5a2c16),
                                       Rgba::hex(0x3a1a0c), Rgba::hex(0x1e0a04)}));
    // Sprinkles: short rounded bars in every piece colour, spread evenly over
    // the sphere and foreshortened towards the rim.
    cairo_save(cr);
    ball(cr);
    cairo_clip(cr);
    // The golden angle, about 137.5 degrees: successive sprinkles never line up in spokes.
    const double golden = M_PI * (3 - std::sqrt(5.0));
    for (int i = 0; i < 34; ++i) {
        const double t = (i + 0.5) / 34;
        // The square root gives each sprinkle an equal share of the disc's area; without it they
        // would crowd the centre. Radii run from about 0.10 r at i = 0 to 0.85 r at i = 33.
        const double rad = std::sqrt(t) * 0.86 * r;
        const double a = i * golden;
        const double x = cx + rad * std::cos(a), y = cy + rad * std::sin(a);
        // Height of a unit sphere at this radius: near 1 in the middle, about 0.52 for the last
        // sprinkle. The floor keeps the scale away from zero, which cairo rejects.
        const double fore = std::sqrt(std::max(0.15, 1 - (rad / r) * (rad / r)));
        const PieceColour& pc = pieceColour(i % 6 + 1);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a * 2.3 + i);
        // Applied inside the rotation, so it shortens the bar along its own length and leaves its
        // thickness alone.
        cairo_scale(cr, fore, 1);
        cairo_set_line_width(cr, 0.095 * r);
        cairo_move_to(cr, -0.09 * r, 0);
        cairo_line_to(cr, 0.09 * r, 0);
        baker::setSource(cr, pc.base.shade(0.15));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // Comes after the sprinkles so that the shading darkens them too.
    c.innerShadow(ball, 0, -0.1 * r, 0.15 * r, Rgba{0, 0, 0, 0.6});
    ball(cr);
    baker::setSource(cr, Rgba::hex(0x1a0800, 0.9));
    cairo_set_line_width(cr, 0.045 * r);
    cairo_stroke(cr);
    glossHighlight(c, ball, cx, cy, r, true);
}

// The fuse and spark reach beyond r: the spark's tips extend to about 1.28 r right of the centre
// and 1.44 r above it, so the canvas needs that room.
void drawBlackBomb(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    const PathFn ball = [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); };
    c.shadow(ball, 0, 0.1 * r, 0.14 * r, Rgba{0, 0, 0, 0.45});
    // Fuse cap and the cord, then the ball over their base.
    cairo_save(cr);
    cairo_translate(cr, cx + 0.55 * r, cy - 0.62 * r);
    // Turns the cap to point up and right, away from the centre. Its lower end reaches inside the
    // ball and is hidden when the ball is filled later.
    cairo_rotate(cr, M_PI / 4);
    baker::roundRect(cr, -0.22 * r, -0.3 * r, 0.44 * r, 0.42 * r, 0.08 * r);
    baker::fillWith(cr,
                    baker::linear(-0.22 * r, 0, 0.22 * r, 0,
                                  {Rgba::hex(0x505866), Rgba::hex(0xb8c0cc), Rgba::hex(0x3a404a)}));
    cairo_restore(cr);
    cairo_move_to(cr, cx + 0.68 * r, cy - 0.78 * r);
    cairo_curve_to(cr, cx + 0.8 * r, cy - 1.05 * r, cx + 1.0 * r, cy - 1.0 * r, cx + 1.02 * r,
                   cy - 1.18 * r);
    baker::setSource(cr, Rgba::hex(0xc89a5a));
    cairo_set_line_width(cr, 0.09 * r);
    cairo_stroke(cr);
    ball(cr);
    baker::fillWith(cr, baker::radial(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, 1.1 * r,
                                      {Rgba::hex(0x7a8294), Rgba::hex(0x343a48),
                                       Rgba::hex(0x1c2028), Rgba::hex(0x0a0c10)}));
    glossHighlight(c, ball, cx, cy, r, false);
    // The spark at the end of the fuse.
    const double sx = cx + 1.02 * r, sy = cy - 1.18 * r;
    // The glow goes down before the star so that the star stays crisp on top.
    c.shadow([=](cairo_t* cr2) { baker::circle(cr2, sx, sy, 0.18 * r); }, 0, 0, 0.12 * r,
             Rgba::hex(0xffd040, 0.9));
    baker::starPath(cr, sx, sy, 0.26 * r, 0.08 * r, 6, 0.2, 0);
    baker::setSource(cr, Rgba::hex(0xfff6b0));
    cairo_fill(cr);
}

}  // namespace art
