// Effect textures (effect sheet, particle sheet), the fragment pictures the
// explosion emitters show, and the plain textures of the particle files.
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

// Registers the effect, particle and fragment textures, all computed by a few generators that take
// a colour and sometimes a width, point count or seed. The generators read their size from the
// canvas, so the same one can serve several sizes. Glow layers are painted before the crisp core
// in the ring, star and lightning generators. Variation comes from small integer formulas instead
// of random numbers, so a given seed or variant gives the same picture on each run. Fragments go
// through the shared glossy body, which keeps them in the style of the pieces.
const std::string kFx = "images/plist/tex_effect/";
const std::string kPt = "images/plist/tex_particle/";
const std::string kPieces = "images/particlePieces/";
const std::string kParticle = "images/particle/";

void radialGlow(Canvas& c, Rgba inner, Rgba outer) {
    cairo_t* cr = c.cr();
    // The shorter side sets the radius, so the glow stays a circle on an oblong canvas: at 256 x
    // 160 it is 80 units, with the sides left empty.
    const double cx = c.width() / 2, cy = c.height() / 2, r = std::min(cx, cy);
    baker::circle(cr, cx, cy, r);
    // Alpha falls from the inner colour's own value to 0.45 of it and then to 0; an inner alpha of
    // 0.8 gives 0.36 in the middle. The outer alpha is replaced by 0, so that argument only lends
    // its hue.
    baker::fillWith(cr, baker::radial(cx, cy, 0, cx, cy, r,
                                      {inner, inner.mix(outer, 0.5).withAlpha(inner.a * 0.45),
                                       outer.withAlpha(0)}));
}

// The glow behind two rainbows going off together: a soft disc ringed by
// the six piece colours, each over a sixth of the turn.
void rainbowHalo(Canvas& c) {
    radialGlow(c, Rgba::hex(0xffffff, 0.8), Rgba::hex(0xffe8ff));
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2, r = std::min(cx, cy);
    // The ring's stroke is centred one band inside the edge. On a 256 canvas r is 128 and the band
    // about 28, so the colours cover radii from about 86 to 114 and stay clear of the border.
    const double band = r * 0.22;
    for (int colour = 1; colour <= 6; ++colour) {
        // Colour 1 starts at the right, and the angles run clockwise because y points down; colour
        // 2 covers 60 to 120 degrees.
        const double from = (colour - 1) * M_PI / 3, to = colour * M_PI / 3;
        // cairo_arc joins a line to any current point, so the path is cleared to keep stray spokes
        // out of the ring.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r - band, from, to);
        cairo_set_line_width(cr, band);
        baker::setSource(cr, pieceColour(colour).base.withAlpha(0.85));
        cairo_stroke(cr);
    }
}

void ring(Canvas& c, Rgba colour, double width) {
    cairo_t* cr = c.cr();
    // Drawing the circle a full width inside the edge leaves space for the glow. At 128 units and
    // width 8 the radius is 56, the glow stroke covers 52 to 60 and the bright core 54 to 58.
    const double cx = c.width() / 2, cy = c.height() / 2, r = std::min(cx, cy) - width;
    c.shadow(
        [=](cairo_t* cr2) {
            // Other shadow callbacks just leave a path to be filled. Here a fill would give a
            // whole disc, so the callback strokes the circle itself and then empties the path.
            cairo_new_path(cr2);
            cairo_arc(cr2, cx, cy, r, 0, 2 * M_PI);
            cairo_set_line_width(cr2, width);
            cairo_stroke_preserve(cr2);
            cairo_new_path(cr2);
        },
        0, 0, width * 0.6, colour);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    baker::setSource(cr, colour.shade(0.6));
    cairo_set_line_width(cr, width * 0.5);
    cairo_stroke(cr);
}

void sparkleStar(Canvas& c, int points, Rgba colour, double inner) {
    cairo_t* cr = c.cr();
    // The 2-unit margin keeps the points off the canvas edge. The last parameter is the inner
    // radius as a share of the outer one, so smaller values give thinner rays: 0.15 on a 32 canvas
    // means 2.1 against 14.
    const double cx = c.width() / 2, cy = c.height() / 2, r = std::min(cx, cy) - 2;
    c.shadow([=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r * 0.35); }, 0, 0, r * 0.3,
             colour.withAlpha(0.9));
    baker::starPath(cr, cx, cy, r, r * inner, points, 0, 0);
    // The gradient ends at zero alpha exactly at the outer radius, so the tips fade out instead of
    // ending sharply.
    baker::fillWith(
        cr, baker::radial(cx, cy, 0, cx, cy, r, {Rgba{1, 1, 1, 1}, colour, colour.withAlpha(0)}));
}

void burst(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 2;
    for (int i = 0; i < 14; ++i) {
        const double a = i * 2 * M_PI / 14;
        // The remainder cycles through 0, 1, 2, giving spikes of 0.75, 0.875 and 1 times r; on a
        // 160 canvas these are 58.5, 68.25 and 78 units.
        const double len = r * (0.75 + 0.25 * ((i * 7) % 3) / 2.0);
        // Each spike is a thin triangle whose base lies 0.2 r from the centre and spans 0.24
        // radians. Spikes are about 0.45 radians apart, so their bases do not touch.
        cairo_move_to(cr, cx + 0.2 * r * std::cos(a - 0.12), cy + 0.2 * r * std::sin(a - 0.12));
        cairo_line_to(cr, cx + len * std::cos(a), cy + len * std::sin(a));
        cairo_line_to(cr, cx + 0.2 * r * std::cos(a + 0.12), cy + 0.2 * r * std::sin(a + 0.12));
        cairo_close_path(cr);
    }
    baker::fillWith(cr, baker::radial(cx, cy, 0, cx, cy, r,
                                      {Rgba::hex(0xffffff), Rgba::hex(0xfff080),
                                       Rgba::hex(0xff8a20, 0.8), Rgba::hex(0xff4010, 0)}));
    // The glow goes on last to cover the open middle between the spike bases and blend them
    // together.
    radialGlow(c, Rgba::hex(0xffffff, 0.95), Rgba::hex(0xffd040));
}

void beam(Canvas& c, Rgba colour) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    // Two gradients are combined: this one colours the beam from edge to white middle to edge, and
    // the next fades it out at both ends. cairo_mask reads just the alpha of the second, so its
    // black never shows.
    cairo_pattern_t* across =
        baker::linear(0, 0, 0, h,
                      {colour.withAlpha(0), colour.withAlpha(0.8), Rgba{1, 1, 1, 1},
                       colour.withAlpha(0.8), colour.withAlpha(0)});
    cairo_pattern_t* along = baker::linear(
        0, 0, w, 0,
        {Rgba{0, 0, 0, 0}, Rgba{0, 0, 0, 1}, Rgba{0, 0, 0, 1}, Rgba{0, 0, 0, 1}, Rgba{0, 0, 0, 0}});
    cairo_set_source(cr, across);
    cairo_mask(cr, along);
    // The context holds its own references to the patterns it uses, so the ones created here must
    // be released to avoid a leak.
    cairo_pattern_destroy(across);
    cairo_pattern_destroy(along);
}

void lightning(Canvas& c, int variant) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // One lambda builds the path for both the glow and the core, so the two layers follow the same
    // zigzag.
    auto bolt = [&](cairo_t* ctx) {
        cairo_new_path(ctx);
        cairo_move_to(ctx, 4, h / 2);
        const int n = 9;
        for (int i = 1; i <= n; ++i) {
            const double x = 4 + (w - 8) * i / n;
            // Inner points move by -3 to 3 tenths of the height, picked by the remainder. At
            // height 48 the first point is at 14.4 for variant 1, 28.8 for variant 2 and 9.6 for
            // variant 3. The last point is pinned to the middle like the first, so all variants
            // join at the same two ends.
            const double y = h / 2 + (i < n ? ((i * 5 + variant * 3) % 7 - 3) * h * 0.1 : 0);
            cairo_line_to(ctx, x, y);
        }
    };
    c.shadow(
        [&](cairo_t* ctx) {
            bolt(ctx);
            cairo_set_line_width(ctx, h * 0.3);
            cairo_stroke_preserve(ctx);
            cairo_new_path(ctx);
        },
        0, 0, h * 0.15, Rgba::hex(0x9ad8ff, 0.95));
    bolt(cr);
    baker::setSource(cr, Rgba::hex(0xe8f8ff));
    cairo_set_line_width(cr, h * 0.1);
    cairo_stroke(cr);
}

void smoke(Canvas& c) {
    cairo_t* cr = c.cr();
    // With half the half-width as unit, the puffs reach 1.3 r sideways. On a 96 canvas that leaves
    // about 17 units at each side for a blur of 8.4.
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx * 0.5;
    c.shadow(
        [=](cairo_t* cr2) {
            // The three circles share one path, so they merge into one cloud instead of adding up
            // where they overlap. No crisp shape is drawn on top, which keeps the smoke soft.
            baker::circle(cr2, cx - r * 0.5, cy + r * 0.2, r * 0.8);
            baker::circle(cr2, cx + r * 0.5, cy + r * 0.1, r * 0.75);
            baker::circle(cr2, cx, cy - r * 0.4, r * 0.85);
        },
        0, 0, r * 0.35, Rgba::hex(0xf4f0ff, 0.85));
    (void)cr;
}

// A glossy fragment of a piece: an irregular shard in the colour.
void shard(Canvas& c, const PieceColour& col, int seed) {
    const double s = c.width();
    const PathFn shape = [=](cairo_t* cr2) {
        std::vector<std::pair<double, double>> pts;
        // Odd seeds give six corners and even seeds five. The outline depends on nothing but the
        // seed and the size, so it is the same however often the shape is called.
        const int n = 5 + seed % 2;
        for (int i = 0; i < n; ++i) {
            const double a = i * 2 * M_PI / n + seed * 0.7;
            // Corner distance varies between 0.32 and 0.46 of the side, so a shard stays inside
            // its canvas. Seed 1 on a 36 canvas puts the first corner at 0.39, about 14 units from
            // the centre.
            const double r = s * (0.32 + 0.14 * (((i + seed) * 7) % 5) / 4.0);
            pts.emplace_back(s / 2 + r * std::cos(a), s / 2 + r * std::sin(a));
        }
        baker::roundedPolygon(cr2, pts, s * 0.06);
    };
    // The Gloss values are given by position: no shadow, shadow alpha 0, outline 1.2, highlight
    // on, sparkle off. Reordering the fields of that struct would silently change all fragments.
    glossyBody(c, shape, col, s / 2, s / 2, s * 0.4, Gloss{false, 0, 1.2, true, false});
}

void blobFragment(Canvas& c, Rgba colour) {
    const double s = c.width();
    // A single colour is enough for the caller; the lighter and darker tones of the body are
    // derived from it.
    PieceColour col{"blob", colour, colour.shade(0.5), colour.shade(-0.4)};
    glossyBody(
        c, [=](cairo_t* cr2) { baker::ellipse(cr2, s / 2, s / 2, s * 0.4, s * 0.34); }, col, s / 2,
        s / 2, s * 0.4, Gloss{false, 0, 1.2, true, false});
}

void chainFragment(Canvas& c, const PieceColour& metal) {
    const double s = c.width();
    cairo_t* cr = c.cr();
    // Under the even-odd rule the inner rounded rectangle becomes the hole of the link; with the
    // winding rule both would fill as one solid bar. The rule must be set before the body is
    // drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    glossyBody(
        c,
        [=](cairo_t* cr2) {
            baker::roundRect(cr2, s * 0.1, s * 0.3, s * 0.8, s * 0.4, s * 0.2);
            baker::roundRect(cr2, s * 0.28, s * 0.43, s * 0.44, s * 0.14, s * 0.07);
        },
        metal, s / 2, s / 2, s * 0.4, Gloss{false, 0, 1.2, true, false});
    // The fill rule is part of the context's state, so it goes back to cairo's default for
    // whatever is drawn next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

PieceColour greyStone(int layers) {
    // Layer 1 gives the light tone, 5 the dark one and 3 the halfway mix. Dividing by 4.0 matters,
    // since integer division would leave 1 to 4 all alike.
    const Rgba base = Rgba::hex(0xb8aec8).mix(Rgba::hex(0x5e5478), (layers - 1) / 4.0);
    return {"stone", base, base.shade(0.45), base.shade(-0.5)};
}

void confetti(Canvas& c, Rgba colour) {
    cairo_t* cr = c.cr();
    baker::roundRect(cr, 2, 2, c.width() - 4, c.height() - 4, 3);
    baker::fillWith(
        cr, baker::linear(0, 0, c.width(), 0, {colour.shade(0.4), colour, colour.shade(-0.2)}));
}

}  // namespace

// Loop counters are captured by value so that each callback keeps its own variant, colour or
// frame.
void addEffects(baker::ArtBook& book) {
    book.add(kFx + "glow.png", 128, 128, [](Canvas& c) {
        radialGlow(c, Rgba{1, 1, 1, 1}, Rgba::hex(0xfff0c0));
    });
    book.add(kFx + "glow_ring.png", 128, 128,
             [](Canvas& c) { ring(c, Rgba::hex(0xfff0a0, 0.9), 8); });
    // Canvas and width are both twice those of the smaller glow ring, so the proportions are the
    // same.
    book.add(kFx + "ring_bomb.png", 256, 256,
             [](Canvas& c) { ring(c, Rgba::hex(0xffa040, 0.9), 16); });
    book.add(kFx + "flash.png", 128, 128,
             [](Canvas& c) { sparkleStar(c, 8, Rgba::hex(0xfff4c0), 0.18); });
    book.add(kFx + "burst.png", 160, 160, burst);
    book.add(kFx + "spark.png", 48, 48,
             [](Canvas& c) { sparkleStar(c, 4, Rgba::hex(0xfff6d0), 0.16); });
    book.add(kFx + "star.png", 64, 64, [](Canvas& c) { star(c, 32, 32, 28, true); });
    book.add(kFx + "smoke.png", 96, 96, smoke);
    book.add(kFx + "hammer_hit.png", 128, 128,
             [](Canvas& c) { sparkleStar(c, 6, Rgba::hex(0xffc0e0), 0.3); });
    book.add(kFx + "hammer.png", 128, 128, [](Canvas& c) { hammer(c, 64, 70, 56); });
    // Two generators are stacked here: the soft glow first, then a four-pointed star over it.
    book.add(kFx + "charge_orb.png", 48, 48, [](Canvas& c) {
        radialGlow(c, Rgba::hex(0xffffff), Rgba::hex(0x80e0ff));
        sparkleStar(c, 4, Rgba::hex(0xc0f0ff), 0.2);
    });
    book.add(kFx + "praise_glow.png", 256, 160,
             [](Canvas& c) { radialGlow(c, Rgba::hex(0xfff8d0, 0.9), Rgba::hex(0xffc0f0)); });
    book.add(kFx + "selected_ring.png", 110, 110,
             [](Canvas& c) { ring(c, Rgba::hex(0xfff070, 0.95), 7); });
    book.add(kFx + "rubic_ray.png", 256, 24, [](Canvas& c) { beam(c, Rgba::hex(0xffd8ff)); });
    book.add(kFx + "rubic_halo.png", 256, 256, rainbowHalo);
    for (int v = 1; v <= 3; ++v) {
        book.add(kFx + "lightning_" + std::to_string(v) + ".png", 256, 48,
                 [v](Canvas& c) { lightning(c, v); });
    }
    for (int colour = 1; colour <= 6; ++colour) {
        // The palette's word becomes part of the beam's file name, so changing it there renames
        // this picture. The confetti pictures use the colour number instead.
        const PieceColour& pc = pieceColour(colour);
        book.add(kFx + std::string("beam_") + pc.word + ".png", 256, 40,
                 [colour](Canvas& c) { beam(c, pieceColour(colour).base.shade(0.2)); });
        book.add(kFx + std::string("confetti_") + std::to_string(colour) + ".png", 16, 24,
                 [colour](Canvas& c) { confetti(c, pieceColour(colour).base); });
    }
    for (int f = 1; f <= 4; ++f) {
        // The four frames turn the coin by 0, 45, 90 and 135 degrees; one more step would complete
        // the half turn.
        book.add(kFx + "coin_" + std::to_string(f) + ".png", 48, 48,
                 [f](Canvas& c) { coin(c, 24, 24, 20, (f - 1) * M_PI / 4); });
    }

    // Small sprites for effect layouts that animate sprites rather than emitters.
    book.add(kPt + "dot.png", 16, 16, [](Canvas& c) {
        radialGlow(c, Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 1});
    });
    book.add(kPt + "star.png", 32, 32,
             [](Canvas& c) { sparkleStar(c, 5, Rgba::hex(0xfff0a0), 0.45); });
    book.add(kPt + "spark.png", 32, 32,
             [](Canvas& c) { sparkleStar(c, 4, Rgba::hex(0xffffff), 0.15); });
    book.add(kPt + "glow.png", 64, 64, [](Canvas& c) {
        radialGlow(c, Rgba{1, 1, 1, 1}, Rgba::hex(0xfff0d0));
    });
    book.add(kPt + "heart.png", 32, 32, [](Canvas& c) { heartIcon(c, 16, 16, 13); });
    book.add(kPt + "bubble.png", 32, 32, [](Canvas& c) {
        cairo_t* cr = c.cr();
        baker::circle(cr, 16, 16, 13);
        // The gradient starts around (12, 11), up and left of the bubble's centre, and alpha grows
        // from 0.1 to 0.8. The inside stays nearly clear while the rim stands out.
        baker::fillWith(
            cr, baker::radial(12, 11, 1, 16, 16, 14,
                              {Rgba{1, 1, 1, 0.1}, Rgba{1, 1, 1, 0.2}, Rgba{1, 1, 1, 0.8}}));
    });
    book.add(kPt + "snow.png", 32, 32,
             [](Canvas& c) { sparkleStar(c, 6, Rgba::hex(0xe0f4ff), 0.35); });

    // Plain textures of the particle files.
    book.add(kParticle + "dot.png", 32, 32, [](Canvas& c) {
        radialGlow(c, Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 1});
    });
    book.add(kParticle + "star.png", 48, 48,
             [](Canvas& c) { sparkleStar(c, 5, Rgba::hex(0xffffff), 0.45); });
    book.add(kParticle + "spark.png", 48, 48,
             [](Canvas& c) { sparkleStar(c, 4, Rgba::hex(0xffffff), 0.14); });
    book.add(kParticle + "glow.png", 64, 64, [](Canvas& c) {
        radialGlow(c, Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 1});
    });
    book.add(kParticle + "confetti.png", 16, 24,
             [](Canvas& c) { confetti(c, Rgba::hex(0xffffff)); });
    book.add(kParticle + "smoke.png", 64, 64, smoke);

    // Fragments shown by the explosion emitters, by piece kind. The colour
    // fragments are numbered by the game's own table (0 red, 3 yellow, 2 blue,
    // 1 green, 4 purple, 5 orange).
    const int kFragmentOf[7] = {0, 0, 3, 2, 1, 4, 5};
    for (int colour = 1; colour <= 6; ++colour) {
        // The file name uses the mapped number, but the tint and the seed use the piece colour:
        // particle_f3 is drawn with colour 2 and seed 2.
        book.add(kPieces + "particle_f" + std::to_string(kFragmentOf[colour]) + ".png", 36, 36,
                 [colour](Canvas& c) { shard(c, pieceColour(colour), colour); });
    }
    // Three stone families in five steps that darken as n grows. Their seeds start at 1, 3 and 5,
    // so equal numbers differ in outline across families, while for example stone 3 and moving
    // stone 1 share one.
    for (int n = 1; n <= 5; ++n) {
        book.add(kPieces + "particle_stone" + std::to_string(n) + ".png", 32, 32,
                 [n](Canvas& c) { shard(c, greyStone(n), n); });
        book.add(kPieces + "particle_move_stone" + std::to_string(n) + ".png", 32, 32,
                 [n](Canvas& c) {
                     const Rgba base = Rgba::hex(0xd8a86a).mix(Rgba::hex(0x7a4a22), (n - 1) / 4.0);
                     shard(c, PieceColour{"sand", base, base.shade(0.5), base.shade(-0.55)}, n + 2);
                 });
        book.add(
            kPieces + "particle_hardstone" + std::to_string(n) + ".png", 32, 32, [n](Canvas& c) {
                const Rgba base = Rgba::hex(0x5a6272).mix(Rgba::hex(0x2c3038), (n - 1) / 4.0);
                shard(c, PieceColour{"granite", base, base.shade(0.5), base.shade(-0.6)}, n + 4);
            });
    }
    book.add(kPieces + "particle_stone_oil.png", 32, 32,
             [](Canvas& c) { blobFragment(c, Rgba::hex(0x2a2030)); });
    for (int n = 1; n <= 2; ++n) {
        const std::string s = std::to_string(n);
        // Both chocolate shards have the same colours and differ by seed: 7 gives six corners, 8
        // gives five.
        book.add(kPieces + "particle_chocolate" + s + ".png", 32, 32, [n](Canvas& c) {
            shard(
                c,
                PieceColour{"choc", Rgba::hex(0x6e3a1e), Rgba::hex(0xb8784a), Rgba::hex(0x2e1206)},
                n + 6);
        });
        book.add(kPieces + "particle_lock" + s + ".png", 32, 32, [n](Canvas& c) {
            // Number 1 is the steel link and 2 the gold one. The colours are listed as base,
            // lighter and darker tone.
            chainFragment(c, n == 1 ? PieceColour{"steel", Rgba::hex(0xa8b4c4), Rgba::hex(0xf4f8ff),
                                                  Rgba::hex(0x48505e)}
                                    : PieceColour{"gold", Rgba::hex(0xf0c040), Rgba::hex(0xfff4b0),
                                                  Rgba::hex(0x8a5a00)});
        });
        book.add(kPieces + "particle_moveoil" + s + ".png", 32, 32, [n](Canvas& c) {
            blobFragment(c, n == 1 ? Rgba::hex(0xf0a030) : Rgba::hex(0xc06a10));
        });
        book.add(kPieces + "particle_oil" + s + ".png", 32, 32, [n](Canvas& c) {
            blobFragment(c, n == 1 ? Rgba::hex(0x3a2a48) : Rgba::hex(0x140a1c));
        });
        // The jelly colours are slightly translucent, at 0.85 and 0.9, unlike the oil blobs.
        book.add(kPieces + "particle_jelly" + s + ".png", 32, 32, [n](Canvas& c) {
            blobFragment(c, n == 1 ? Rgba::hex(0xff8ad0, 0.85) : Rgba::hex(0xd02890, 0.9));
        });
    }
}

}  // namespace art
