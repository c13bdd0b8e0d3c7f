// The HUD and the common dialog parts (first dialog sheet): goal bar, booster
// bar, stars and ticks, buttons in four colours, panels in three sizes.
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

// Ends in a slash so that addHud can append a bare file name to form the full name a picture is
// registered under.
const std::string kD1 = "images/plist/dialog1/";

// The score ring: a band that the radial progress reveals, gold to pink. The
// goal bar sweeps it counter-clockwise from 12 o'clock and shows 43.5 % of the
// turn at score 0, up to 85 %; only that arc is drawn, with square ends and
// from a hair past the start, so an empty score shows an empty ring.
void drawScoreRing(Canvas& c) {
    // Shares of a full turn: 0.44 is 158.4 degrees and 0.85 is 306 degrees from 12 o'clock, so the
    // drawn arc covers 147.6 degrees. Cairo angles grow clockwise on a canvas whose y runs down,
    // which is why the shares are subtracted from top and why cairo_arc_negative is used; plain
    // cairo_arc would draw the rest of the circle instead.
    constexpr double kFirstShare = 0.44, kLastShare = 0.85;
    cairo_t* cr = c.cr();
    // At a width of 112, r is 47, and half of the 13-pixel stroke brings the outer edge to 53.5,
    // inside the half-width of 56. drawRingBack insets by the same 9; change both together or the
    // band leaves its groove.
    const double cx = c.width() / 2, cy = c.height() / 2, r = c.width() / 2 - 9;
    const double top = -M_PI / 2;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    cairo_arc_negative(cr, cx, cy, r, top - 2 * M_PI * kFirstShare, top - 2 * M_PI * kLastShare);
    // The gradient axis runs from bottom left to top right, just as the arc starts a little left
    // of the bottom and ends at the upper right, so gold turns to pink along the sweep.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, c.height(), c.width(), 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.85, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.55, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 1, 1.0, 0.35, 0.65);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_new_path(cr);
    // The highlight covers r - 4.5 to r - 1.5, which stays within the band's own r - 6.5 to r +
    // 6.5.
    cairo_arc_negative(cr, cx, cy, r - 3, top - 2 * M_PI * kFirstShare,
                       top - 2 * M_PI * kLastShare);
    baker::setSource(cr, Rgba{1, 1, 1, 0.55});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The groove is stroked on the same radius as the score ring but 17 wide instead of 13, so 2 dark
// pixels stay visible on either side of the band.
void drawRingBack(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2, r = c.width() / 2 - 9;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    baker::setSource(cr, Rgba::hex(0x3a1a4a, 0.75));
    cairo_set_line_width(cr, 17);
    cairo_stroke(cr);
    baker::circle(cr, cx, cy, r - 9);
    baker::fillWith(
        cr, baker::radial(cx, cy - 10, 4, cx, cy, r, {Rgba::hex(0x8a4aa8), Rgba::hex(0x5a2a78)}));
}

// The shape touches the top and both sides of the canvas and is rounded only below. It stops 8
// pixels above the bottom to leave room for the shadow, which is offset 4 down: at h = 140 the
// sides end at y = 106 and the lower edge lies at y = 132.
void drawTopPanel(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const PathFn shape = [=](cairo_t* cr2) {
        cairo_move_to(cr2, 0, 0);
        cairo_line_to(cr2, w, 0);
        cairo_line_to(cr2, w, h - 34);
        cairo_curve_to(cr2, w, h - 10, w - 24, h - 8, w - 40, h - 8);
        cairo_line_to(cr2, 40, h - 8);
        cairo_curve_to(cr2, 24, h - 8, 0, h - 10, 0, h - 34);
        cairo_close_path(cr2);
    };
    c.shadow(shape, 0, 4, 6, Rgba{0.1, 0, 0.15, 0.5});
    shape(cr);
    baker::fillWith(
        cr,
        baker::linear(0, 0, 0, h, {Rgba::hex(0xb45ad8), Rgba::hex(0x8a38b8), Rgba::hex(0x6a2290)}));
    c.innerShadow(shape, 0, -4, 5, Rgba::hex(0x3a0a5a, 0.6));
    // A candy-pink trim along the lower edge.
    cairo_move_to(cr, 0, h - 34);
    // The trim retraces the lower edge of shape as an open path, since stroking the closed shape
    // would also put pink along the top and sides. Its coordinates must change together with those
    // of shape.
    cairo_curve_to(cr, 0, h - 10, 24, h - 8, 40, h - 8);
    cairo_line_to(cr, w - 40, h - 8);
    cairo_curve_to(cr, w - 24, h - 8, w, h - 10, w, h - 34);
    baker::setSource(cr, Rgba::hex(0xff8ac8));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Soft polka dots.
    for (int i = 0; i < 14; ++i) baker::circle(cr, 18 + i * 34, 18 + (i % 2) * 26, 5);
    // One fill paints all the dots gathered by the loop. Their spacing is fixed for a panel 480
    // wide: the last centre is at 18 + 13 * 34 = 460.
    baker::setSource(cr, Rgba{1, 1, 1, 0.1});
    cairo_fill(cr);
}

// The counterpart of drawTopPanel, flush with the bottom and sides and rounded above. The vertical
// shadow offsets have the opposite sign, so the drop shadow falls upwards, out of the panel, into
// the 8 pixels left free there.
void drawBottomPanel(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const PathFn shape = [=](cairo_t* cr2) {
        cairo_move_to(cr2, 0, h);
        cairo_line_to(cr2, 0, 30);
        cairo_curve_to(cr2, 0, 12, 16, 8, 36, 8);
        cairo_line_to(cr2, w - 36, 8);
        cairo_curve_to(cr2, w - 16, 8, w, 12, w, 30);
        cairo_line_to(cr2, w, h);
        cairo_close_path(cr2);
    };
    c.shadow(shape, 0, -3, 6, Rgba{0.1, 0, 0.15, 0.45});
    shape(cr);
    baker::fillWith(
        cr,
        baker::linear(0, 0, 0, h, {Rgba::hex(0xb45ad8), Rgba::hex(0x8a38b8), Rgba::hex(0x6a2290)}));
    c.innerShadow(shape, 0, 4, 5, Rgba::hex(0x3a0a5a, 0.5));
    // The same numbers as the upper edge in shape, again left open so that the sides get no trim.
    cairo_move_to(cr, 0, 30);
    cairo_curve_to(cr, 0, 12, 16, 8, 36, 8);
    cairo_line_to(cr, w - 36, 8);
    cairo_curve_to(cr, w - 16, 8, w, 12, w, 30);
    baker::setSource(cr, Rgba::hex(0xff8ac8));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

void drawSlot(Canvas& c, bool selected) {
    const double cx = c.width() / 2, cy = c.height() / 2;
    // The selected picture holds just a glow and a ring, without the well. On its canvas of 100
    // the ring has radius 42, while the plain slot on 84 has radius 39, so the ring fits around
    // the slot when both share a centre.
    if (selected) {
        c.shadow([=](cairo_t* cr2) { baker::circle(cr2, cx, cy, cx - 8); }, 0, 0, 6,
                 Rgba::hex(0xfff070, 0.95));
        cairo_t* cr = c.cr();
        baker::circle(cr, cx, cy, cx - 8);
        baker::setSource(cr, Rgba::hex(0xfff4a0));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        return;
    }
    const PathFn ring = [=](cairo_t* cr2) { baker::circle(cr2, cx, cy, cx - 3); };
    cairo_t* cr = c.cr();
    c.shadow(ring, 0, 3, 3, Rgba{0.1, 0, 0.15, 0.45});
    ring(cr);
    baker::fillWith(cr,
                    baker::radial(cx, cy - 10, 4, cx, cy, cx,
                                  {Rgba::hex(0xfff8ff), Rgba::hex(0xe8d4f4), Rgba::hex(0xc8a8e0)}));
    c.innerShadow(ring, 0, 3, 4, Rgba::hex(0x5a2a78, 0.5));
    ring(cr);
    baker::setSource(cr, kPlum);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The corner radius is half the height of the inset box, which gives a pill: a canvas of 96 by 64
// yields a box of 90 by 58 with radius 29.
void drawMovesBubble(Canvas& c) {
    const double w = c.width(), h = c.height();
    inset(c, 3, 3, w - 6, h - 6, h / 2 - 3, Rgba::hex(0x4a1a68, 0.85));
}

void drawGoalStrip(Canvas& c) {
    const double w = c.width(), h = c.height();
    inset(c, 3, 3, w - 6, h - 6, 20, Rgba::hex(0xfff4fa, 0.92));
}

// The bars are placed in fractions of the disc radius, so they scale with the canvas. At a width
// of 64, r is 28: the bar centres lie 7 pixels either side of the middle, and each bar is about
// 7.3 wide and 23.5 tall.
void drawPause(Canvas& c) {
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 4;
    disc(c, cx, cy, r, tintBlue());
    cairo_t* cr = c.cr();
    for (int side = -1; side <= 1; side += 2) {
        baker::roundRect(cr, cx + side * r * 0.25 - r * 0.13, cy - r * 0.42, r * 0.26, r * 0.84,
                         r * 0.1);
    }
    baker::setSource(cr, Rgba{1, 1, 1, 1});
    // Keeping the path lets the dark outline below follow the same two bars.
    cairo_fill_preserve(cr);
    baker::setSource(cr, Rgba::hex(0x1248a8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawClose(Canvas& c) {
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 4;
    disc(c, cx, cy, r, tintRed());
    // The dark cross is slightly larger and sits 2 pixels lower than the white one drawn over it,
    // so its edge shows as a shadow.
    cross(c, cx, cy + 1, r * 0.38, Rgba::hex(0x7a0a14));
    cross(c, cx, cy - 1, r * 0.36, Rgba{1, 1, 1, 1});
}

void drawToggle(Canvas& c, bool on) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Tint t = on ? tintGreen() : tintGrey();
    const PathFn track = [=](cairo_t* cr2) {
        baker::roundRect(cr2, 3, 3, w - 6, h - 6, (h - 6) / 2);
    };
    track(cr);
    // The darker tone is at the top, which together with the inner shadow makes the track look
    // sunken under the knob.
    baker::fillWith(cr, baker::linear(0, 0, 0, h, {t.dark, t.base}));
    c.innerShadow(track, 0, 3, 3, Rgba{0, 0, 0, 0.4});
    track(cr);
    baker::setSource(cr, t.dark.shade(-0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The knob sits half a height from either end: on a canvas of 96 by 48 its centre is at x = 72
    // when on and 24 when off. Its radius of 18 leaves 3 pixels to the edge of the track, whose
    // end radius is 21.
    const double kx = on ? w - h / 2 : h / 2;
    disc(c, kx, h / 2, h / 2 - 6,
         Tint{Rgba::hex(0xffffff), Rgba::hex(0xf4f0f8), Rgba::hex(0x9a90a8)});
}

// The well and the fill are separate pictures of different sizes. addHud makes them 320 by 30 and
// 312 by 22, which leaves a 4-pixel border around a centred full bar.
void drawBar(Canvas& c, bool fill) {
    const double w = c.width(), h = c.height();
    if (!fill) {
        inset(c, 1, 1, w - 2, h - 2, (h - 2) / 2, Rgba::hex(0x4a1a68, 0.8));
        return;
    }
    stripedBarFill(c, {Rgba::hex(0xfff2a0), Rgba::hex(0xffb21e), Rgba::hex(0xf07a10)}, 0.22, 0.35);
}

void drawLevelBadge(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The left inset of 0.45 h is matched by taking 0.9 h off the width, so the ribbon stays
    // centred: at 140 by 64 it starts at 28.8 and is 82.4 wide.
    ribbon(c, h * 0.45, 6, w - h * 0.9, h - 22, tintPink());
}

// The half-width also serves as the vertical centre, so the canvas has to be square.
void drawCountBadge(Canvas& c) {
    const double cx = c.width() / 2;
    disc(c, cx, cx, cx - 2, tintRed());
}

}  // namespace

namespace {

// The booster bar's charge gauge: a dark well the ring fills around, a
// bolt in the middle, and the orb that flies to it from a new special piece.
void drawGaugeWell(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    cairo_pattern_t* p = baker::radial(cx, cy - 8, 4, cx, cy, cx - 4,
                                       {Rgba::hex(0x6a3a8c), Rgba::hex(0x2c1440)});
    baker::circle(cr, cx, cy, cx - 4);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // Cairo holds its own reference to the source, so this releases only the reference held here.
    // The path kept by the fill is still there for the rim.
    cairo_pattern_destroy(p);
    baker::setSource(cr, Rgba{1, 1, 1, 0.35});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void drawBolt(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The corners are fractions of the canvas, so the bolt stretches with it. The lambda is shared
    // by the glow and the body, which keeps both on one outline.
    auto bolt = [w, h](cairo_t* cr2) {
        cairo_move_to(cr2, w * 0.58, h * 0.06);
        cairo_line_to(cr2, w * 0.22, h * 0.56);
        cairo_line_to(cr2, w * 0.48, h * 0.56);
        cairo_line_to(cr2, w * 0.38, h * 0.94);
        cairo_line_to(cr2, w * 0.80, h * 0.40);
        cairo_line_to(cr2, w * 0.54, h * 0.40);
        cairo_close_path(cr2);
    };
    // With no offset the shadow spreads evenly and reads as a glow.
    c.shadow(bolt, 0, 0, 6, Rgba::hex(0xffc040, 0.8));
    bolt(cr);
    cairo_pattern_t* p =
        baker::linear(0, 0, 0, h, {Rgba::hex(0xfff6b0), Rgba::hex(0xffb020)});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    baker::setSource(cr, Rgba::hex(0x8a4a00));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawOrb(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 2;
    // The last colour has zero alpha at radius r, exactly where the circle below ends, so the orb
    // fades out without a visible rim.
    cairo_pattern_t* p = baker::radial(cx, cy, 0, cx, cy, r,
                                       {Rgba{1, 1, 0.9, 1}, Rgba::hex(0xffd040, 0.9),
                                        Rgba::hex(0xff8020, 0)});
    baker::circle(cr, cx, cy, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

// Registers each picture with its name, its size in pixels and the function that draws it. Named
// functions take their measures from the canvas, but many of the lambdas repeat the size as
// numbers, so resizing one of those entries means changing both.
void addHud(baker::ArtBook& book) {
    book.add(kD1 + "charge_gauge_well.png", 100, 100, drawGaugeWell);
    book.add(kD1 + "charge_bolt.png", 48, 56, drawBolt);
    book.add(kD1 + "charge_orb.png", 48, 48, drawOrb);
    book.add(kD1 + "panel_up_bar1.png", 112, 112, drawScoreRing);
    book.add(kD1 + "panel_up_ring_back.png", 112, 112, drawRingBack);
    book.add(kD1 + "panel_up_bg.png", 480, 140, drawTopPanel);
    book.add(kD1 + "panel_up_moves.png", 96, 64, drawMovesBubble);
    book.add(kD1 + "panel_up_target.png", 230, 84, drawGoalStrip);
    book.add(kD1 + "panel_bottom_bg.png", 480, 110, drawBottomPanel);
    book.add(kD1 + "star_done.png", 44, 44, [](Canvas& c) { star(c, 22, 22, 20, true); });
    book.add(kD1 + "star_undone.png", 26, 26, [](Canvas& c) { star(c, 13, 13, 11.5, false); });
    book.add(kD1 + "star_big.png", 96, 96, [](Canvas& c) { star(c, 48, 48, 44, true); });
    book.add(kD1 + "star_big_empty.png", 96, 96, [](Canvas& c) { star(c, 48, 48, 44, false); });
    book.add(kD1 + "mark_done.png", 40, 40, [](Canvas& c) { tick(c, 20, 20, 16); });
    book.add(kD1 + "booster_slot.png", 84, 84, [](Canvas& c) { drawSlot(c, false); });
    book.add(kD1 + "booster_slot_selected.png", 100, 100, [](Canvas& c) { drawSlot(c, true); });
    book.add(kD1 + "icon_plus.png", 32, 32, [](Canvas& c) {
        disc(c, 16, 16, 14, tintGreen());
        plus(c, 16, 16, 7, Rgba{1, 1, 1, 1});
    });
    book.add(kD1 + "count_badge.png", 34, 34, drawCountBadge);
    book.add(kD1 + "btn_pause.png", 64, 64, drawPause);
    book.add(kD1 + "btn_close.png", 60, 60, drawClose);
    // The name becomes part of the file name and the function supplies the tint. A new row adds
    // three pictures, for example btn_green.png, btn_green_pressed.png and btn_small_green.png.
    const struct {
        const char* name;
        Tint (*tint)();
    } colours[] = {
        {"green", tintGreen}, {"orange", tintOrange}, {"blue", tintBlue}, {"pink", tintPink}};
    for (const auto& k : colours) {
        const Tint t = k.tint();
        // The tint is captured by value, so the callback does not depend on the loop variable
        // still existing when it runs.
        book.add(kD1 + "btn_" + k.name + ".png", 200, 72,
                 [t](Canvas& c) { button(c, 0, 0, 200, 72, t); });
        book.add(kD1 + "btn_" + k.name + "_pressed.png", 200, 72,
                 [t](Canvas& c) { button(c, 0, 0, 200, 72, t, true); });
        book.add(kD1 + "btn_small_" + k.name + ".png", 130, 56,
                 [t](Canvas& c) { button(c, 0, 0, 130, 56, t); });
    }
    book.add(kD1 + "btn_grey.png", 200, 72,
             [](Canvas& c) { button(c, 0, 0, 200, 72, tintGrey()); });
    // The three dialog panels keep the same margins of 8 at the sides, 6 above and 10 below: here
    // 8 + 424 + 8 = 440 and 6 + 544 + 10 = 560.
    book.add(kD1 + "dialog_bg_large.png", 440, 560,
             [](Canvas& c) { panel(c, 8, 6, 424, 544, 36); });
    book.add(kD1 + "dialog_bg_medium.png", 420, 380,
             [](Canvas& c) { panel(c, 8, 6, 404, 364, 32); });
    book.add(kD1 + "dialog_bg_small.png", 380, 260,
             [](Canvas& c) { panel(c, 8, 6, 364, 244, 28); });
    book.add(kD1 + "dialog_title.png", 340, 76,
             [](Canvas& c) { ribbon(c, 30, 8, 280, 58, tintPink()); });
    book.add(kD1 + "dialog_inset.png", 360, 120, [](Canvas& c) { inset(c, 2, 2, 356, 116, 18); });
    book.add(kD1 + "dialog_row.png", 380, 76, [](Canvas& c) { inset(c, 2, 2, 376, 72, 20); });
    book.add(kD1 + "level_badge.png", 140, 64, drawLevelBadge);
    book.add(kD1 + "loadingbar_bg.png", 320, 30, [](Canvas& c) { drawBar(c, false); });
    book.add(kD1 + "loadingbar_fill.png", 312, 22, [](Canvas& c) { drawBar(c, true); });
    book.add(kD1 + "chk_on.png", 96, 48, [](Canvas& c) { drawToggle(c, true); });
    book.add(kD1 + "chk_off.png", 96, 48, [](Canvas& c) { drawToggle(c, false); });
}

}  // namespace art
