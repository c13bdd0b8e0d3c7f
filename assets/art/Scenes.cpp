// The loading and start scenes (loading sheet and the title's background
// picture) and the mascot's parts for the character animations (spine sheet).
#include "assets/art/Art.h"
#include "assets/art/Candy.h"
#include "assets/art/Ui.h"

#include <cmath>
#include <string>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

namespace {

// These prefixes decide the sheet: kSheets packs the first folder into the loading sheet and the
// second into the spine sheet, both at two pixels per unit.
const std::string kLoad = "images/plist/loading/";
const std::string kSpine = "images/plist/tex_spine/";

void logo(Canvas& c) {
    const double w = c.width();
    // A heart, a star and a drop tumbling over the title.
    for (int i = 0; i < 3; ++i) {
        cairo_t* cr = c.cr();
        cairo_save(cr);
        // The pieces sit 90 units apart with the middle one 12 lower. They are drawn at the origin
        // so that the tilts of -0.3, 0 and 0.3 turn each one about its own centre.
        cairo_translate(cr, w / 2 - 90 + i * 90, 40 + (i % 2) * 12);
        cairo_rotate(cr, (i - 1) * 0.3);
        drawPiece(c, i + 1, 0, 0, 0.38);
        cairo_restore(cr);
    }
    TextStyle title{{Rgba::hex(0xfff6fc), Rgba::hex(0xffb8e0), Rgba::hex(0xff5aa8)},
                    Rgba::hex(0x5a1a5a),
                    0.12,
                    0.06};
    // The rim is the title with a wider outline. It has to be drawn first: the title then covers
    // all but the white band outside its own darker outline.
    TextStyle rim = title;
    rim.outline = Rgba::hex(0xffffff);
    rim.outlineWidth = 0.2;
    text(c, "Sweetfall", w / 2, 150, 90, rim);
    text(c, "Sweetfall", w / 2, 150, 90, title);
}

// Returns a repeatable pseudo-random value from 0 to 0.9999, so each bake puts things in the same
// places. The unsigned products wrap around by design. A different salt gives the same i another
// value, as for a star's x, y and size.
double scatter(int i, int salt) {
    const unsigned h = static_cast<unsigned>(i * 2654435761u ^ (salt + 29) * 2246822519u);
    return ((h >> 7) % 10000) / 10000.0;
}

// The title's background: an evening sky over candy hills, with room for the
// logo above and the tap prompt below (the layout draws both).
void startBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    baker::fillWith(cr, baker::linear(0, 0, 0, h,
                                      {Rgba::hex(0x2a1a5a), Rgba::hex(0x6a3aa0),
                                       Rgba::hex(0xd07ac8), Rgba::hex(0xffd0e0)}));
    for (int i = 0; i < 70; ++i)
        baker::starPath(cr, scatter(i, 1) * w, scatter(i, 2) * h * 0.55, 2 + scatter(i, 3) * 3, 1,
                        4, 0, 0);
    // The loop above only collects the stars, all in the upper 55 percent of the sky. This single
    // fill paints them together.
    baker::setSource(cr, Rgba{1, 1, 1, 0.75});
    cairo_fill(cr);
    // The hills are painted from back to front, each 70 units lower than the last, so each layer
    // hides the lower part of the one behind it. On an 800 high picture their middle heights are
    // 590, 660 and 730.
    for (int layer = 0; layer < 3; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 30; ++i) {
            const double x = w * i / 30.0;
            cairo_line_to(cr, x, h - 210 + layer * 70 - 36 * std::sin(i * 0.45 + layer * 1.9));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // Layers 0, 1 and 2 take colours 1, 3 and 5, which are red, blue and purple, in their
        // light shade mixed with white.
        baker::setSource(cr, pieceColour(layer * 2 + 1).light.mix(Rgba::hex(0xffffff), 0.35));
        cairo_fill(cr);
    }
    // A few pieces resting on the hills, clear of the prompt in the middle.
    for (int i = 0; i < 6; ++i) {
        // At a width of 480 the pieces stand at 50, 95 and 140 on the left and at 430, 385 and 340
        // on the right, so the middle stays free.
        const double x = i < 3 ? 50 + i * 45 : w - 50 - (i - 3) * 45;
        cairo_save(cr);
        cairo_translate(cr, x, h - 190 + (i % 3) * 28);
        // Subtracting 0.5 centres the random value, which keeps the tilt within 0.4 radians either
        // way.
        cairo_rotate(cr, (scatter(i, 7) - 0.5) * 0.8);
        drawPiece(c, i % 6 + 1, 0, 0, 0.45);
        cairo_restore(cr);
    }
}

void barFrame(Canvas& c) {
    const double w = c.width(), h = c.height();
    button(c, 0, 0, w, h, tintPurple());
    // In the 360 by 48 frame this trough measures 336 by 26. The fill picture is 332 by 24, which
    // leaves 2 units at each end and 1 above and below, so change the two sizes together.
    inset(c, 12, 10, w - 24, h - 22, (h - 22) / 2, Rgba::hex(0x3a1450, 0.9));
}

void barFill(Canvas& c) {
    stripedBarFill(c, {Rgba::hex(0xffd0ec), Rgba::hex(0xff6ab0), Rgba::hex(0xd83a88)}, 0.25, 0.3);
}

// The mascot: a round strawberry-candy creature; parts are layered by the
// character layouts (body, then eyes and mouth of the chosen mood).
const PieceColour kMascot{"mascot", Rgba::hex(0xff6a9a), Rgba::hex(0xffd0e0), Rgba::hex(0xa8204e)};

void mascotBody(Canvas& c) {
    // The radius follows the width alone. At 160 by 170 it is 64 around (80, 91), and the leaves
    // reach up to about 9 and the feet down to about 162, so a flatter canvas would cut them off.
    const double cx = c.width() / 2, cy = c.height() / 2 + 6, r = c.width() * 0.4;
    cairo_t* cr = c.cr();
    // Little feet, then the body, then a leafy top.
    for (int side = -1; side <= 1; side += 2) {
        glossyBody(
            c,
            [=](cairo_t* cr2) {
                baker::ellipse(cr2, cx + side * r * 0.45, cy + r * 0.95, r * 0.28, r * 0.16);
            },
            kMascot, cx, cy + r, r * 0.3, Gloss{false, 0, 2, false, false});
    }
    glossyBody(
        c, [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r); }, kMascot, cx, cy, r);
    // The three leaves fan out from the top of the body, the outer two leaning 0.6 radians
    // outwards. They come after the body so that their lower ends lie over it.
    for (int k = -1; k <= 1; ++k) {
        const PathFn leaf = [=](cairo_t* cr2) {
            cairo_save(cr2);
            cairo_translate(cr2, cx + k * r * 0.22, cy - r * 0.92);
            cairo_rotate(cr2, k * 0.6);
            baker::ellipse(cr2, 0, -r * 0.14, r * 0.12, r * 0.22);
            cairo_restore(cr2);
        };
        glossyBody(
            c, leaf,
            PieceColour{"leaf", Rgba::hex(0x5ac83a), Rgba::hex(0xc8ffa0), Rgba::hex(0x1e6a14)}, cx,
            cy - r, r * 0.2, Gloss{false, 0, 1.5, true, false});
    }
    // Seeds.
    for (int i = 0; i < 9; ++i) {
        // The term (i * 3) % 5 runs through 0, 3, 1, 4, 2, so the distance varies between 0.35 and
        // 0.67 of r without a visible order. Heights are halved and shifted down, which gathers
        // the seeds in a flat oval below the centre.
        const double a = i * 2.4, rr = r * (0.35 + 0.4 * ((i * 3) % 5) / 5.0);
        baker::ellipse(cr, cx + rr * std::cos(a), cy + r * 0.2 + rr * 0.5 * std::sin(a), 2.2, 3.2);
    }
    baker::setSource(cr, Rgba::hex(0xfff0a0, 0.85));
    cairo_fill(cr);
}

// Draws both eyes for a mood: 0 open, 1 closed, any other value happy. The numbers are the indexes
// of the moods array in addScenes, so keep the two in step.
void mascotEyes(Canvas& c, int mood) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * 16;
        if (mood == 0) {
            baker::ellipse(cr, x, cy, 7, 10);
            baker::setSource(cr, Rgba::hex(0x2a1020));
            cairo_fill(cr);
            // The glint is offset to the same side in both eyes. Mirroring it would make them seem
            // to look in different directions.
            baker::circle(cr, x - 2, cy - 4, 3);
            baker::setSource(cr, Rgba{1, 1, 1, 1});
            cairo_fill(cr);
        } else {
            // An old current point would be joined to the start of the arc by a line, so the path
            // is cleared for each eye.
            cairo_new_path(cr);
            if (mood == 1) {
                cairo_move_to(cr, x - 7, cy);
                cairo_line_to(cr, x + 7, cy);
            } else {
                // These angles pass over the top of the circle, giving the raised arch of a
                // smiling eye.
                cairo_arc(cr, x, cy + 4, 7, M_PI * 1.1, M_PI * 1.9);
            }
            baker::setSource(cr, Rgba::hex(0x2a1020));
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
    }
}

// The numbers follow the mouths array in addScenes, not the moods of the eyes: 1 is an open mouth
// here but closed eyes there, and 2 is sad here but happy there.
void mascotMouth(Canvas& c, int mood) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    cairo_new_path(cr);
    if (mood == 0) {
        // Between 0.3 and pi - 0.3 the arc passes through the bottom of the circle and curves up
        // at the ends. The sad mouth takes the upper part of a lower circle instead.
        cairo_arc(cr, cx, cy - 4, 10, 0.3, M_PI - 0.3);
        baker::setSource(cr, Rgba::hex(0x6a1030));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    } else if (mood == 1) {
        baker::ellipse(cr, cx, cy, 9, 11);
        baker::setSource(cr, Rgba::hex(0x6a1030));
        cairo_fill(cr);
        // The tongue ends 9 units below the centre, inside the mouth's 11, so it needs no clip.
        baker::ellipse(cr, cx, cy + 5, 6, 4);
        baker::setSource(cr, Rgba::hex(0xff8aa8));
        cairo_fill(cr);
    } else {
        cairo_arc(cr, cx, cy + 10, 10, M_PI + 0.4, 2 * M_PI - 0.4);
        baker::setSource(cr, Rgba::hex(0x6a1030));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

}  // namespace

// Registers the title background as a picture of its own and the rest under the two sheet folders.
// Eyes and mouths are separate pictures, so three of each can be combined into nine faces.
void addScenes(baker::ArtBook& book) {
    book.add("images/background/back_start.jpg", 480, 800, startBackground, false, 2);
    book.add(kLoad + "logo.png", 440, 190, logo);
    book.add(kLoad + "loading_bar_frame.png", 360, 48, barFrame);
    book.add(kLoad + "loading_bar_fill.png", 332, 24, barFill);
    book.add(kLoad + "tap_start.png", 320, 64, [](Canvas& c) {
        text(
            c, "Tap to start", 160, 44, 36,
            TextStyle{{Rgba::hex(0xffffff), Rgba::hex(0xfff0fa)}, Rgba::hex(0x5a1a5a), 0.14, 0.06});
    });
    book.add(kLoad + "sparkle.png", 48, 48, [](Canvas& c) {
        cairo_t* cr = c.cr();
        baker::starPath(cr, 24, 24, 22, 4, 4, 0, 0);
        baker::setSource(cr, Rgba{1, 1, 1, 0.95});
        cairo_fill(cr);
    });
    book.add(kSpine + "character_body.png", 160, 170, mascotBody);
    const char* moods[3] = {"open", "closed", "happy"};
    for (int m = 0; m < 3; ++m) {
        book.add(kSpine + std::string("character_eyes_") + moods[m] + ".png", 60, 30,
                 [m](Canvas& c) { mascotEyes(c, m); });
    }
    const char* mouths[3] = {"smile", "open", "sad"};
    for (int m = 0; m < 3; ++m) {
        book.add(kSpine + std::string("character_mouth_") + mouths[m] + ".png", 40, 36,
                 [m](Canvas& c) { mascotMouth(c, m); });
    }
    book.add(kSpine + "character_arm.png", 40, 60, [](Canvas& c) {
        glossyBody(
            c, [](cairo_t* cr2) { baker::roundRect(cr2, 10, 4, 20, 52, 10); }, kMascot, 20, 30, 20);
    });
    book.add(kSpine + "character_blush.png", 24, 14, [](Canvas& c) {
        cairo_t* cr = c.cr();
        baker::ellipse(cr, 12, 7, 10, 5);
        baker::setSource(cr, Rgba::hex(0xff3a6a, 0.45));
        cairo_fill(cr);
    });
    book.add(kSpine + "character_tear.png", 20, 28, [](Canvas& c) {
        glossyBody(
            c, [](cairo_t* cr2) { baker::dropPath(cr2, 10, 15, 12); }, pieceColour(3), 10, 15, 10);
    });
    book.add(kSpine + "character_star.png", 64, 64, [](Canvas& c) { star(c, 32, 32, 28, true); });
    book.add(kSpine + "character_shadow.png", 120, 30, [](Canvas& c) {
        cairo_t* cr = c.cr();
        baker::ellipse(cr, 60, 15, 56, 12);
        // The gradient is a circle of radius 56 under an ellipse only 12 high, so the shadow fades
        // towards its left and right ends and stays fairly dark along the top and bottom.
        baker::fillWith(
            cr, baker::radial(60, 15, 0, 60, 15, 56, {Rgba{0, 0, 0, 0.35}, Rgba{0, 0, 0, 0}}));
    });
}

}  // namespace art
