// The four full-screen backgrounds (plain JPEG files at twice the design
// size): calm gradients and soft shapes that keep the board readable.
#include "assets/art/Art.h"
#include "assets/art/Candy.h"
#include "assets/art/Ui.h"

#include <cmath>
#include <string>

namespace art {

using baker::Canvas;
using baker::Rgba;

namespace {

// Gives a number from 0 to 0.9999 in steps of 0.0001, the same on each run for the same i and
// salt. The unsigned constants make the products wrap instead of overflowing as signed integers.
// Callers use different salts for x, y and size so that these do not follow one another.
double hash01(int i, int salt) {
    const unsigned h = static_cast<unsigned>(i * 2654435761u ^ (salt + 5) * 2246822519u);
    return ((h >> 7) % 10000) / 10000.0;
}

// Uses salt, salt + 1 and salt + 2, so two calls on one picture need salts at least three apart or
// they share numbers. Radii run from 0.3 to nearly 1 times maxR, which is 21 to 70 for the game
// background.
void bokeh(Canvas& c, int count, int salt, Rgba tint, double maxR) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        const double x = hash01(i, salt) * c.width(), y = hash01(i, salt + 1) * c.height();
        const double r = maxR * (0.3 + 0.7 * hash01(i, salt + 2));
        baker::circle(cr, x, y, r);
        baker::fillWith(
            cr, baker::radial(x, y, 0, x, y, r,
                              {tint.withAlpha(0.16), tint.withAlpha(0.1), tint.withAlpha(0)}));
    }
}

// Game background: a quiet lilac-to-rose sky with soft light; no detail under
// the board area in the middle.
void drawGame(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // A JPEG holds no transparency, so this gradient has to cover the whole canvas before the
    // translucent shapes go on top.
    cairo_rectangle(cr, 0, 0, w, h);
    baker::fillWith(cr, baker::linear(0, 0, 0, h,
                                      {Rgba::hex(0x6a4aa8), Rgba::hex(0x9a6ac8),
                                       Rgba::hex(0xd88ac0), Rgba::hex(0xf0a8b8)}));
    bokeh(c, 26, 3, Rgba::hex(0xffffff), 70);
    // Rolling candy hills at the bottom, behind the booster bar.
    for (int layer = 0; layer < 2; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 24; ++i) {
            const double x = w * i / 24.0;
            // Smaller y is higher up. At a height of 800 the back hill swings by 26 around 680 and
            // the front one around 720, and the layer term shifts the phase so that their crests
            // do not line up.
            const double y = h - 120 + layer * 40 - 26 * std::sin(i * 0.7 + layer * 2);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        baker::setSource(cr, layer ? Rgba::hex(0xf8c0d8, 0.75) : Rgba::hex(0xe8a0d0, 0.55));
        cairo_fill(cr);
    }
    // Faint sprinkles near the top.
    for (int i = 0; i < 40; ++i) {
        const double x = hash01(i, 9) * w, y = hash01(i, 10) * h * 0.22;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Half a turn covers every direction, because the bar looks the same upside down.
        cairo_rotate(cr, hash01(i, 11) * M_PI);
        baker::roundRect(cr, -5, -1.6, 10, 3.2, 1.6);
        baker::setSource(cr, pieceColour(i % 6 + 1).light.withAlpha(0.35));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Loading pictures: the title over a themed scene with a tip.
void drawLoading(Canvas& c, int variant) {
    // variant indexes kSky and kTips without a check, so it must be 0, 1 or 2.
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    static const uint32_t kSky[3][3] = {{0x7ac8ff, 0xbfe8ff, 0xfff0d8},
                                        {0x2a1a5a, 0x5a3a9a, 0xb06ac0},
                                        {0x40c0c8, 0xa0ecd8, 0xfff4c8}};
    cairo_rectangle(cr, 0, 0, w, h);
    baker::fillWith(cr, baker::linear(0, 0, 0, h,
                                      {Rgba::hex(kSky[variant][0]), Rgba::hex(kSky[variant][1]),
                                       Rgba::hex(kSky[variant][2])}));
    if (variant == 1) {
        for (int i = 0; i < 60; ++i) {
            // The stars gather in one path that is filled once, so overlapping stars do not add up
            // their 0.8 alpha.
            baker::starPath(cr, hash01(i, 21) * w, hash01(i, 22) * h * 0.6, 3 + hash01(i, 23) * 3,
                            1, 4, 0, 0);
        }
        baker::setSource(cr, Rgba{1, 1, 1, 0.8});
        cairo_fill(cr);
    } else {
        bokeh(c, 18, variant * 7, Rgba::hex(0xffffff), 60);
    }
    // Hills of candy with pieces tumbling down.
    for (int layer = 0; layer < 3; ++layer) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 30; ++i) {
            const double x = w * i / 30.0;
            const double y = h - 230 + layer * 70 - 40 * std::sin(i * 0.5 + layer * 1.7 + variant);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The remainder wraps the colour number back into 1 to 6: variant 2 gives its three hills
        // colours 5, 6 and 1. The share of white falls from 0.3 to 0.1, so the rearmost hill is
        // the palest.
        const Rgba hill = pieceColour((variant * 2 + layer) % 6 + 1).light;
        baker::setSource(cr, hill.mix(Rgba::hex(0xffffff), 0.3 - layer * 0.1));
        cairo_fill(cr);
    }
    for (int i = 0; i < 9; ++i) {
        const double x = 40 + hash01(i, variant + 31) * (w - 80),
                     y = 330 + hash01(i, variant + 32) * 260;
        const double k = 0.35 + 0.25 * hash01(i, variant + 33);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (hash01(i, variant + 34) - 0.5) * 0.8);
        drawPiece(c, i % 6 + 1, 0, 0, k);
        cairo_restore(cr);
    }
    TextStyle title{{Rgba::hex(0xfff6fc), Rgba::hex(0xffb8e0), Rgba::hex(0xff5aa8)},
                    Rgba::hex(0x5a1a5a),
                    0.12,
                    0.06};
    TextStyle rim = title;
    rim.outline = Rgba::hex(0xffffff);
    rim.outlineWidth = 0.2;
    // The white rim has the wider outline and must be drawn first; the title then covers its
    // middle and leaves a white band outside the dark outline.
    text(c, "Sweetfall", w / 2, 210, 92, rim);
    text(c, "Sweetfall", w / 2, 210, 92, title);
    static const char* kTips[3] = {"Match five in a row for a rainbow!",
                                   "Swap two specials for a big blast!",
                                   "Line pieces clear a whole row!"};
    fittedText(
        c, kTips[variant], w / 2, h - 70, 24, w - 60,
        TextStyle{{Rgba::hex(0xffffff), Rgba::hex(0xfff0fa)}, Rgba::hex(0x5a1a5a), 0.14, 0.05});
}

}  // namespace

void addBackgrounds(baker::ArtBook& book) {
    book.add("images/background/back_game0.jpg", 480, 800, drawGame, false, 2);
    for (int v = 0; v < 3; ++v) {
        // The lambda captures v by value, so each picture keeps its own variant even if it is
        // drawn after the loop has moved on.
        book.add(
            "images/background/back_loading" + std::to_string(v) + ".jpg", 480, 800,
            [v](Canvas& c) { drawLoading(c, v); }, false, 2);
    }
}

}  // namespace art
