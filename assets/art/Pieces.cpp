// The coloured pieces and their special kinds, on the board sheet.
#include "assets/art/Art.h"
#include "assets/art/Candy.h"
#include "tools/baker/TextPath.h"

#include <cmath>
#include <string>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

namespace {

// Only the centre follows kPiece. The offsets and radii in the drawing functions are fixed units,
// so a new piece size would move the drawings without scaling them.
constexpr double kC = kPiece / 2;  // centre of a piece picture
// This is the folder that kSheets packs into the symbol sheet at one pixel per unit, so a picture
// added under another prefix would not land there.
const std::string kSym = "images/plist/tex_symbol/";

}  // namespace

// White stripes across the piece (horizontal line piece) or down it (vertical).
void drawLinePiece(Canvas& c, int colour, bool vertical) {
    cairo_t* cr = c.cr();
    // The centre and scale match the drawPiece call below, so the clip for the stripes follows the
    // same outline as the body.
    const PathFn shape = pieceShape(colour, kC, kC, 1);
    drawPiece(c, colour, kC, kC, 1, Gloss{true, 0.38, 2.4, false, false});
    cairo_save(cr);
    shape(cr);
    // A clip can only be widened again by a restore, so the outer save and restore pair keeps it
    // from cutting the arrow heads later.
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i) {
        // Stripe centres lie at kC - 25, kC and kC + 25. Each stripe is 13 thick, which leaves 12
        // units of body showing between neighbours.
        const double at = kC + i * 25;
        cairo_save(cr);
        if (vertical) {
            cairo_translate(cr, at, kC);
            // The quarter turn lets both directions share one rectangle and one gradient, since
            // both are given in the turned coordinates.
            cairo_rotate(cr, M_PI / 2);
        } else {
            cairo_translate(cr, kC, at);
        }
        // The stripe is longer than the piece on purpose: the clip trims its ends to the
        // silhouette.
        cairo_rectangle(cr, -70, -6.5, 140, 13);
        baker::fillWith(
            cr, baker::linear(0, -6.5, 0, 6.5,
                              {Rgba{1, 1, 1, 0.98}, Rgba{1, 1, 1, 0.85}, Rgba{1, 0.95, 0.9, 0.7}}));
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // The highlight comes after the stripes so that the shine lies over them as well as over the
    // body.
    glossHighlight(c, shape, kC, kC, 50, true);
    // Arrow heads at both ends tell the direction at a glance.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, kC, kC);
        if (vertical) cairo_rotate(cr, M_PI / 2);
        // The tip ends 53 + 7 = 60 units from the centre and the base 53 - 3 = 50. The sign of
        // side mirrors the second head.
        cairo_translate(cr, side * 53, 0);
        cairo_move_to(cr, side * 7, 0);
        cairo_line_to(cr, -side * 3, -9);
        cairo_line_to(cr, -side * 3, 9);
        cairo_close_path(cr);
        // Restoring resets the transform but not the path, which cairo keeps outside the saved
        // state. Both heads therefore pile up and are painted together after the loop.
        cairo_restore(cr);
    }
    baker::setSource(cr, Rgba{1, 1, 1, 1});
    cairo_fill_preserve(cr);
    baker::setSource(cr, pieceColour(colour).dark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Bomb piece: the colour's silhouette wrapped in a glowing ring with a fuse.
void drawColourBomb(Canvas& c, int colour) {
    cairo_t* cr = c.cr();
    const PieceColour& col = pieceColour(colour);
    // The body is shrunk and moved down to make room for the fuse. The 42 passed along with this
    // shape is 50 * 0.84, so change it together with the scale.
    const PathFn shape = pieceShape(colour, kC, kC + 3, 0.84);
    // The glow must come before the body, which then covers its inner part and leaves just the rim
    // of light.
    glow(c, shape, col.light.withAlpha(0.95), 9);
    glossyBody(c, shape, col, kC, kC + 3, 42, Gloss{true, 0.3, 2.4, false, false});
    // Wrapper: a diagonal lattice of light bands.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 5);
    // Nine lines run each way, 19 units apart and at 45 degrees. They overshoot the body and rely
    // on the clip above.
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, kC + i * 19 - 60, kC - 60);
        cairo_line_to(cr, kC + i * 19 + 60, kC + 60);
        cairo_move_to(cr, kC + i * 19 + 60, kC - 60);
        cairo_line_to(cr, kC + i * 19 - 60, kC + 60);
    }
    baker::setSource(cr, col.light.withAlpha(0.55));
    // One stroke for the whole lattice paints each pixel once, so the half-transparent bands do
    // not get brighter where they cross.
    cairo_stroke(cr);
    cairo_restore(cr);
    glossHighlight(c, shape, kC, kC + 3, 42, true);
    // Fuse and spark at the top right.
    cairo_move_to(cr, kC + 22, kC - 30);
    cairo_curve_to(cr, kC + 30, kC - 46, kC + 40, kC - 44, kC + 44, kC - 54);
    baker::setSource(cr, Rgba::hex(0x4a2a10));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // With no offset and a bright colour, the shadow serves as a halo around the spark at the end
    // of the fuse.
    c.shadow([](cairo_t* cr2) { baker::circle(cr2, kC + 45, kC - 55, 7); }, 0, 0, 5,
             Rgba::hex(0xffe060, 0.95));
    baker::starPath(cr, kC + 45, kC - 55, 11, 3.5, 6, 0.3, 0);
    baker::setSource(cr, Rgba::hex(0xfffbd0));
    cairo_fill(cr);
}

namespace {

// Adds a closed egg outline to the path, clockwise from the top. It reaches s above and below the
// centre and about 0.8 * s to each side, widest a little below the middle. With s = 56 it is 112
// high and about 90 wide.
void eggPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 1.0 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy - 1.0 * s, cx + 0.82 * s, cy - 0.1 * s, cx + 0.8 * s,
                   cy + 0.3 * s);
    cairo_curve_to(cr, cx + 0.78 * s, cy + 0.78 * s, cx + 0.42 * s, cy + 1.0 * s, cx, cy + 1.0 * s);
    cairo_curve_to(cr, cx - 0.42 * s, cy + 1.0 * s, cx - 0.78 * s, cy + 0.78 * s, cx - 0.8 * s,
                   cy + 0.3 * s);
    cairo_curve_to(cr, cx - 0.82 * s, cy - 0.1 * s, cx - 0.55 * s, cy - 1.0 * s, cx, cy - 1.0 * s);
    cairo_close_path(cr);
}

// Egg: a pastel shell tinted with the colour, speckled, with the colour's
// emblem on its belly.
void drawEgg(Canvas& c, int colour) {
    cairo_t* cr = c.cr();
    const PieceColour& col = pieceColour(colour);
    const PathFn shell = [](cairo_t* cr2) { eggPath(cr2, kC, kC + 2, 56); };
    // Only the local copy is tinted. The emblem and the specks still use the full colour, so the
    // egg can be matched to its piece.
    PieceColour pastel{col.word, col.base.mix(Rgba::hex(0xfff8ee), 0.62), Rgba::hex(0xffffff),
                       col.base.mix(Rgba::hex(0x806050), 0.4)};
    glossyBody(c, shell, pastel, kC, kC + 2, 52, Gloss{true, 0.35, 2.2, false, false});
    cairo_save(cr);
    shell(cr);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
        // Turning by about 137.5 degrees per speck avoids visible rows. As 37 leaves 1 when
        // divided by 36, the radius is simply 14 + i here, so the specks spiral out from 14 to 29.
        const double a = i * 2.39996, r = 14 + (i * 37 % 36);
        baker::ellipse(cr, kC + r * std::cos(a), kC + 2 + r * 1.2 * std::sin(a), 3.2, 2.4);
    }
    baker::setSource(cr, col.dark.withAlpha(0.35));
    cairo_fill(cr);
    cairo_restore(cr);
    // The emblem is drawn after the specks so that none of them shows on top of it.
    drawEmblem(c, colour, kC, kC + 12, 0.42);
    glossHighlight(c, shell, kC, kC + 2, 52, true);
    // A zig-zag crack hints that a hit will hatch it.
    cairo_move_to(cr, kC - 30, kC - 18);
    cairo_line_to(cr, kC - 20, kC - 24);
    cairo_line_to(cr, kC - 13, kC - 15);
    cairo_line_to(cr, kC - 4, kC - 22);
    baker::setSource(cr, col.dark.withAlpha(0.7));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

}  // namespace

// Fly piece, frame f of its wing beat: a smaller body with two wings.
void drawFlyPiece(Canvas& c, int colour, int frame) {
    cairo_t* cr = c.cr();
    // Frames 0 to 3 give a lift of 0, 0.45, 0 and -0.45: middle, up, middle, down. Frame 3 leads
    // back into frame 0, so the beat loops smoothly.
    const double lift = std::sin(frame * M_PI / 2) * 0.45;  // wing angle of this frame
    for (int side = -1; side <= 1; side += 2) {
        const PathFn wing = [=](cairo_t* cr2) {
            cairo_save(cr2);
            cairo_translate(cr2, kC + side * 12, kC - 8);
            // In cairo's downward y axis a negative angle raises the right wing, and side mirrors
            // it for the left. The right wing turns by -0.55, -1.0, -0.55 and -0.1 over the four
            // frames.
            cairo_rotate(cr2, side * (-0.55 - lift));
            cairo_scale(cr2, 1, 0.55);
            cairo_new_sub_path(cr2);
            // The circle touches the origin, so the wing turns about its root instead of its
            // middle. The scale above flattens it to 60 by 33.
            cairo_arc(cr2, side * 30, 0, 30, 0, 2 * M_PI);
            // The transform is undone before the caller strokes the path, which keeps the outline
            // equally thick all round.
            cairo_restore(cr2);
        };
        c.shadow(wing, 0, 3, 4, Rgba{0.1, 0.1, 0.3, 0.25});
        wing(cr);
        baker::fillWith(cr,
                        baker::linear(kC, kC - 50, kC, kC + 10,
                                      {Rgba{1, 1, 1, 0.95}, Rgba::hex(0xd8f0ff, 0.75)}),
                        true);
        baker::setSource(cr, Rgba::hex(0x6a8ab8, 0.9));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        // Wing veins.
        cairo_save(cr);
        wing(cr);
        cairo_clip(cr);
        cairo_move_to(cr, kC + side * 12, kC - 8);
        // The vein's end moves with the lift, from kC - 43.5 at the top of the beat to kC - 16.5
        // at the bottom, and the clip cuts it at the wing's edge.
        cairo_line_to(cr, kC + side * 60, kC - 30 - lift * 30);
        baker::setSource(cr, Rgba::hex(0x9ab8e0, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The body goes over the wings to hide their roots.
    drawPiece(c, colour, kC, kC + 10, 0.74);
    // Two little antennae.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, kC + side * 6, kC - 22);
        cairo_curve_to(cr, kC + side * 8, kC - 38, kC + side * 16, kC - 44, kC + side * 20,
                       kC - 46);
        baker::setSource(cr, pieceColour(colour).dark);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        // The knob sits on the end of the curve and takes the dark colour still set from the
        // stroke.
        baker::circle(cr, kC + side * 20, kC - 46, 4);
        cairo_fill(cr);
    }
}

namespace {

// Time bomb: the colour's silhouette with a clock face for the move count.
void drawTimeBomb(Canvas& c, int colour) {
    cairo_t* cr = c.cr();
    const PieceColour& col = pieceColour(colour);
    drawPiece(c, colour, kC, kC + 2, 1, Gloss{true, 0.38, 2.4, true, false});
    const PathFn dial = [](cairo_t* cr2) { baker::circle(cr2, kC, kC + 6, 27); };
    c.shadow(dial, 0, 2, 3, Rgba{0, 0, 0, 0.4});
    dial(cr);
    baker::fillWith(cr,
                    baker::radial(kC - 8, kC - 4, 2, kC, kC + 6, 28,
                                  {Rgba::hex(0xffffff), Rgba::hex(0xf2ecf8), Rgba::hex(0xcfc4dc)}),
                    true);
    baker::setSource(cr, col.dark);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Every third tick starts at 19 and is 5 long, the others are 2.5 long. Nothing is drawn
        // closer to the centre, so the middle of the dial stays free.
        const double r0 = i % 3 == 0 ? 19 : 21.5;
        cairo_move_to(cr, kC + r0 * std::cos(a), kC + 6 + r0 * std::sin(a));
        cairo_line_to(cr, kC + 24 * std::cos(a), kC + 6 + 24 * std::sin(a));
    }
    baker::setSource(cr, col.dark.withAlpha(0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Scoop stage s (1..3): a waffle cone holding s scoops of the colour.
void drawScoop(Canvas& c, int colour, int stage) {
    cairo_t* cr = c.cr();
    const PieceColour& col = pieceColour(colour);
    const PathFn cone = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 28, kC + 8);
        cairo_line_to(cr2, kC + 28, kC + 8);
        cairo_line_to(cr2, kC + 4, kC + 60);
        cairo_curve_to(cr2, kC + 2, kC + 63, kC - 2, kC + 63, kC - 4, kC + 60);
        cairo_close_path(cr2);
    };
    c.shadow(cone, 0, 4, 5, Rgba{0.1, 0, 0.1, 0.35});
    cone(cr);
    baker::fillWith(cr,
                    baker::linear(kC - 30, 0, kC + 30, 0,
                                  {Rgba::hex(0xf5c27a), Rgba::hex(0xe0a050), Rgba::hex(0xb87830)}));
    cairo_save(cr);
    cone(cr);
    cairo_clip(cr);
    // The lines overshoot the cone on both sides, and the clip trims them to a waffle pattern.
    for (int i = -6; i <= 6; ++i) {
        cairo_move_to(cr, kC + i * 11 - 40, kC);
        cairo_line_to(cr, kC + i * 11 + 40, kC + 70);
        cairo_move_to(cr, kC + i * 11 + 40, kC);
        cairo_line_to(cr, kC + i * 11 - 40, kC + 70);
    }
    baker::setSource(cr, Rgba::hex(0x8a5420, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Scoops from the bottom up; the top one carries the emblem.
    const double ys[3] = {kC + 4, kC - 19, kC - 38};
    // Both arrays are indexed by scoop from the bottom, and stage - 1 picks the top one, so stage
    // must stay within 1 to 3.
    const double rs[3] = {28, 23, 19};
    // Each scoop is painted over the one below it, and the first hides the rim of the cone, whose
    // half width is also 28.
    for (int i = 0; i < stage; ++i) {
        const double y = ys[i], r = rs[i];
        const PathFn ball = [=](cairo_t* cr2) {
            // A scoop with a wavy dripping lower edge.
            cairo_new_sub_path(cr2);
            // The arc runs over the top from just below the left side to just below the right
            // side. The loop then goes back from right to left.
            cairo_arc(cr2, kC, y, r, M_PI * 0.95, M_PI * 2.05);
            for (int k = 0; k <= 6; ++k) {
                const double x = kC + r * std::cos(M_PI * 0.05) - k * (2 * r / 6.0);
                // Odd points hang 6 units lower, which makes three drips. For the bottom scoop, r
                // = 28, the edge alternates between 9.8 and 15.8 below its centre.
                const double yy = y + r * 0.35 + (k % 2 ? 6 : 0);
                cairo_line_to(cr2, x, yy);
            }
            cairo_close_path(cr2);
        };
        glossyBody(c, ball, col, kC, y, r, Gloss{true, 0.3, 2.2, true, i == stage - 1});
    }
    const int top = stage - 1;
    drawEmblem(c, colour, kC, ys[top] - 2, 0.2);
    if (stage == 3) {
        // Full: sparkles say it is about to shoot.
        for (int i = 0; i < 4; ++i) {
            // The angles are 1.35 and 0.45 radians to either side of straight up, so the four
            // sparkles fan out evenly over the top scoop.
            const double a = -M_PI / 2 + (i - 1.5) * 0.9;
            baker::starPath(cr, kC + 48 * std::cos(a), kC - 12 + 44 * std::sin(a), 8, 2.5, 4, 0, 0);
        }
        baker::setSource(cr, Rgba::hex(0xfff7c0));
        cairo_fill(cr);
    }
}

// The "+5" badge of the add-five piece.
void drawAddFive(Canvas& c) {
    cairo_t* cr = c.cr();
    // The badge takes its measures from the canvas. At 56 units r is 24, the text size 30 and its
    // outline 5.28 wide.
    const double cx = c.width() / 2, cy = c.height() / 2, r = c.width() / 2 - 4;
    const PathFn disc = [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); };
    PieceColour teal{"teal", Rgba::hex(0x22c4a8), Rgba::hex(0xb4fff0), Rgba::hex(0x0a6a60)};
    glossyBody(c, disc, teal, cx, cy, r, Gloss{true, 0.4, 3, false, false});
    cairo_new_path(cr);
    baker::UiFont::get().path(cr, "+5", cx - 1, cy + r * 0.42, r * 1.25);
    baker::setSource(cr, teal.dark.shade(-0.3));
    cairo_set_line_width(cr, r * 0.22);
    // The stroke is centred on the letter edges, and the white fill then covers its inner half.
    // Filling first would make the digits thinner.
    cairo_stroke_preserve(cr);
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_fill(cr);
    glossHighlight(c, disc, cx, cy, r, false);
}

}  // namespace

// Adds thirteen pictures for each of the six colours and four shared ones. The file names carry
// the kind and the colour number, except for the scoops, which use the colour's word. The
// callbacks capture their loop values by copy, so they do not depend on the loop still running
// when they are called.
void addPieces(baker::ArtBook& book) {
    for (int colour = 1; colour <= 6; ++colour) {
        const std::string n = std::to_string(colour);
        book.add(kSym + "candy_1_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawPiece(c, colour, kC, kC, 1); });
        book.add(kSym + "candy_2_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawLinePiece(c, colour, false); });
        book.add(kSym + "candy_3_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawLinePiece(c, colour, true); });
        book.add(kSym + "candy_4_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawColourBomb(c, colour); });
        book.add(kSym + "candy_5_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawEgg(c, colour); });
        for (int f = 0; f < 4; ++f) {
            book.add(kSym + "candy_6_" + n + "_" + std::to_string(f) + ".png", kPiece, kPiece,
                     [colour, f](Canvas& c) { drawFlyPiece(c, colour, f); });
        }
        book.add(kSym + "candy_7_" + n + ".png", kPiece, kPiece,
                 [colour](Canvas& c) { drawTimeBomb(c, colour); });
        for (int stage = 1; stage <= 3; ++stage) {
            book.add(kSym + "Candy_init_scope_" + pieceColour(colour).word + "_" +
                         std::to_string(stage) + ".png",
                     kPiece, kPiece, [colour, stage](Canvas& c) { drawScoop(c, colour, stage); });
        }
    }
    book.add(kSym + "target_same.png", kPiece, kPiece,
             [](Canvas& c) { drawRainbowBall(c, kC, kC, 50); });
    // Two names share one drawing, so a change to the ball's look has to be made in both places.
    book.add(kSym + "same.png", kPiece, kPiece, [](Canvas& c) { drawRainbowBall(c, kC, kC, 50); });
    book.add(kSym + "add5moves.png", 56, 56, [](Canvas& c) { drawAddFive(c); });
    book.add(kSym + "transparent_candy_sprite.png", kPiece, kPiece, [](Canvas&) {});
}

}  // namespace art
