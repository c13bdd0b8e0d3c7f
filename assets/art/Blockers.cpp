// Blockers, overlays, collectibles, goal icons and the other board-sheet
// pictures that are not coloured pieces.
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

// Half a piece, used as the centre on both axes. Some drawings below, such as the jelly and the
// foot cloth, use fixed coordinates up to 128 instead, so they stay centred only while kPiece is
// 128.
constexpr double kC = kPiece / 2;
// Folder prefix for nearly all names in addBlockers. It is a string built at program start, so
// addBlockers must not be called from another file's static initialiser.
const std::string kSym = "images/plist/tex_symbol/";

// Deterministic jitter for hand-made looking cracks and speckles.
double jitter(int i, int salt) {
    // The result lies from -0.5 to 0.499 and depends on the arguments alone, so a rebuilt picture
    // looks the same. For i = 0 and salt = 3 the hash is 121509, shifted down to 474, which gives
    // -0.026. A caller that multiplies by 10 therefore moves a point by at most 5.
    const unsigned h = static_cast<unsigned>(i * 2654435761u ^ salt * 40503u);
    return ((h >> 8) % 1000) / 1000.0 - 0.5;
}

// Maps 1 to 5 layers onto a mix of 0 to 1; three layers land halfway at 0.5. More than five would
// push the mix past its end colour. The light and dark tones derive from the mixed base, so they
// darken along with it.
PieceColour stoneColour(int layers) {
    // Deeper and colder with every layer, so the count reads without the bands.
    const Rgba base = Rgba::hex(0xb8aec8).mix(Rgba::hex(0x5e5478), (layers - 1) / 4.0);
    return {"stone", base, base.shade(0.45), base.shade(-0.5)};
}

// Stone: a rounded block made of `layers` stacked slabs.
void drawStone(Canvas& c, int layers) {
    // layers is a divisor for the slab height and must be at least 1. The block stays 104 high
    // whatever the count, so five layers give slabs of 20.8 and one layer a single slab of 104.
    cairo_t* cr = c.cr();
    const PieceColour col = stoneColour(layers);
    const double top = kC - 52, bottom = kC + 52;
    const double slab = (bottom - top) / layers;
    const PathFn block = [=](cairo_t* cr2) {
        baker::roundRect(cr2, kC - 52, top, 104, bottom - top, 18);
    };
    // The shadow is cast once by the whole block, before the slabs, so no slab throws a shadow on
    // the one above it.
    c.shadow(block, 0, 5, 6, Rgba{0.1, 0, 0.15, 0.4});
    for (int i = 0; i < layers; ++i) {
        const double y = top + i * slab;
        const PathFn s = [=](cairo_t* cr2) {
            // A slab reaches 6 units below its share unless it is the last, and the next slab is
            // painted over that strip, so the rounded corners leave no gaps between them. The
            // corner radius is capped at half the slab: five layers get 10.4 instead of 18.
            baker::roundRect(cr2, kC - 52, y, 104, slab + (i + 1 < layers ? 6 : 0),
                             std::min(18.0, slab / 2));
        };
        // The shading radius does not drop below 30, so thin slabs are still shaded over a wider
        // area than their own 20.8.
        glossyBody(c, s, col, kC, y + slab / 2, std::max(slab, 30.0),
                   Gloss{false, 0, 2.2, i == 0, false});
    }
    // Cracks: more of them the fewer layers remain (nearly broken).
    cairo_set_line_width(cr, 2.2);
    baker::setSource(cr, col.dark.withAlpha(0.7));
    // Five layers give one crack and one layer gives five. Six or more layers would give none, as
    // the loop below then does not run.
    const int cracks = 6 - layers;
    for (int k = 0; k < cracks; ++k) {
        double x = kC - 30 + k * 17 + jitter(k, layers) * 10, y = top + 8;
        cairo_move_to(cr, x, y);
        // Four segments go down by 7 to 11 units each and sideways by up to 8. Starting 8 below
        // the top, a crack thus ends no lower than the middle of the block.
        for (int s = 0; s < 4; ++s) {
            x += jitter(k * 7 + s, 3) * 16;
            y += 9 + jitter(k + s, 5) * 4;
            cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
    // Pebble dots along the bottom slab.
    for (int k = 0; k < 5; ++k) {
        baker::circle(cr, kC - 36 + k * 18, bottom - 10 + jitter(k, 9) * 4, 2.5);
    }
    baker::setSource(cr, col.light.withAlpha(0.6));
    cairo_fill(cr);
}

// Hard stone: dark granite plate held by `layers` rivets.
void drawHardStone(Canvas& c, int layers) {
    // The colour mix divides by 4 as for the plain stone, but this block is registered with at
    // most four layers, so the darkest plate stops at 0.75 of the way.
    cairo_t* cr = c.cr();
    const Rgba base = Rgba::hex(0x5a6272).mix(Rgba::hex(0x2c3038), (layers - 1) / 4.0);
    const PieceColour col{"granite", base, base.shade(0.5), base.shade(-0.6)};
    const PathFn plate = [](cairo_t* cr2) {
        baker::roundRect(cr2, kC - 54, kC - 54, 108, 108, 14);
    };
    glossyBody(c, plate, col, kC, kC, 54, Gloss{true, 0.45, 3, true, false});
    // Granite speckles.
    for (int i = 0; i < 60; ++i) {
        // Offsets reach 48 from the centre and the largest dot has a radius of 2.6, so the
        // speckles stay within the plate, whose edge is at 54. Salts 1 and 2 keep x and y apart.
        // The sixty dots form one path and share a single translucent fill.
        baker::circle(cr, kC + jitter(i, 1) * 96, kC + jitter(i, 2) * 96, 1.4 + (i % 3) * 0.6);
    }
    baker::setSource(cr, col.light.withAlpha(0.35));
    cairo_fill(cr);
    // Inner bevelled panel.
    baker::roundRect(cr, kC - 38, kC - 38, 76, 76, 8);
    baker::setSource(cr, col.dark.withAlpha(0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The order puts the first two rivets on opposite corners, so two layers look balanced and not
    // lopsided. The loop also stops at four, the length of this table, whatever layers says.
    const double pos[4][2] = {{-40, -40}, {40, 40}, {40, -40}, {-40, 40}};
    for (int i = 0; i < layers && i < 4; ++i) {
        const double x = kC + pos[i][0], y = kC + pos[i][1];
        const PathFn rivet = [=](cairo_t* cr2) { baker::circle(cr2, x, y, 7.5); };
        PieceColour steel{"steel", Rgba::hex(0xc8d0dc), Rgba::hex(0xffffff), Rgba::hex(0x5a6270)};
        glossyBody(c, rivet, steel, x, y, 7.5, Gloss{true, 0.5, 1.5, true, false});
    }
}

// Moving stone: a round boulder with `layers` rings; it rolls with the pieces.
void drawMoveStone(Canvas& c, int layers) {
    cairo_t* cr = c.cr();
    const Rgba base = Rgba::hex(0xd8a86a).mix(Rgba::hex(0x7a4a22), (layers - 1) / 4.0);
    const PieceColour col{"sand", base, base.shade(0.5), base.shade(-0.55)};
    const PathFn ball = [](cairo_t* cr2) { baker::circle(cr2, kC, kC, 52); };
    glossyBody(c, ball, col, kC, kC, 52, Gloss{true, 0.4, 2.6, false, false});
    for (int i = 0; i < layers; ++i) {
        // Ring radii shrink by 9: five layers give 46, 37, 28, 19 and 10. A sixth ring would have
        // radius 1 and vanish under its own 3 unit line, so this layout can show five layers at
        // most.
        const double r = 46 - i * 9;
        baker::circle(cr, kC, kC + 2, r);
        baker::setSource(cr, col.dark.withAlpha(0.45));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The highlight comes after the rings so that the shine lies over them, as on a smooth ball.
    glossHighlight(c, ball, kC, kC, 52, false);
}

void drawStoneOil(Canvas& c) {
    // The one-layer stone is the base, cracks included, and the tar then covers its upper part.
    drawStone(c, 1);
    // Black oil poured over the top, running down in drips.
    const PathFn tar = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 54, kC - 30);
        cairo_curve_to(cr2, kC - 50, kC - 60, kC + 50, kC - 60, kC + 54, kC - 30);
        // Each pair is a drip's x offset and the y offset of its two control points. The entries
        // run from right to left because the outline has just arrived at the right side; another
        // order would make it cross itself. A curve reaches three quarters of the way to its
        // control points, so the drip with 24 ends at kC + 12, not kC + 24.
        const double drips[6][2] = {{40, 10}, {28, -14}, {14, 24}, {-4, -8}, {-22, 16}, {-40, -10}};
        for (const auto& d : drips) {
            cairo_line_to(cr2, kC + d[0] + 6, kC - 24);
            cairo_curve_to(cr2, kC + d[0] + 6, kC + d[1], kC + d[0] - 6, kC + d[1], kC + d[0] - 6,
                           kC - 24);
        }
        cairo_line_to(cr2, kC - 54, kC - 24);
        cairo_close_path(cr2);
    };
    PieceColour oil{"oil", Rgba::hex(0x2a2030), Rgba::hex(0x8a7aa0), Rgba::hex(0x08040c)};
    glossyBody(c, tar, oil, kC, kC - 20, 44, Gloss{false, 0, 1.6, true, true});
}

// Chocolate: a bar of squares; two layers make it thicker with a drizzle.
void drawChocolate(Canvas& c, int layers) {
    cairo_t* cr = c.cr();
    const PieceColour col{"choc", Rgba::hex(0x6e3a1e), Rgba::hex(0xb8784a), Rgba::hex(0x2e1206)};
    // One layer makes 2 by 2 squares of 54 units, and two layers make 3 by 3 squares of 36. The
    // outer size stays 108 in both cases, so the thicker bar still fits its cell.
    const int n = layers == 1 ? 2 : 3;
    const double size = 108, cell = size / n, x0 = kC - size / 2;
    c.shadow([=](cairo_t* cr2) { baker::roundRect(cr2, x0, x0, size, size, 10); }, 0, 5, 6,
             Rgba{0.1, 0, 0, 0.45});
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < n; ++k) {
            const double x = x0 + k * cell, y = x0 + r * cell;
            const PathFn sq = [=](cairo_t* cr2) {
                // The inset of 1.5 on each side leaves a groove 3 units wide between neighbouring
                // squares.
                baker::roundRect(cr2, x + 1.5, y + 1.5, cell - 3, cell - 3, 6);
            };
            glossyBody(c, sq, col, x + cell / 2, y + cell / 2, cell / 2,
                       Gloss{false, 0, 1.6, true, false});
            // Bevelled top face of each square.
            baker::roundRect(cr, x + 8, y + 8, cell - 16, cell - 16, 4);
            baker::setSource(cr, col.light.withAlpha(0.18));
            cairo_fill(cr);
        }
    }
    if (layers == 2) {
        cairo_move_to(cr, x0 + 6, kC - 30);
        // Six curves join end to end, each one starting where the last stopped and moving 18 units
        // to the right. The i % 2 terms swap the high and low control points on alternate curves,
        // which makes the drizzle zigzag.
        for (int i = 0; i < 6; ++i) {
            cairo_curve_to(cr, x0 + 10 + i * 18, kC - 50 + (i % 2) * 70, x0 + 18 + i * 18,
                           kC + 40 - (i % 2) * 70, x0 + 24 + i * 18, kC - 20 + (i % 2) * 30);
        }
        baker::setSource(cr, Rgba::hex(0xfff2dc, 0.9));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
}

// Drop item 1: a pair of cherries.
void drawCherries(Canvas& c) {
    cairo_t* cr = c.cr();
    // Both stems end at the same point, kC + 10, kC - 50, where the leaf starts too. They are
    // stroked before the fruit, so the cherries hide their lower ends.
    cairo_move_to(cr, kC - 24, kC + 8);
    cairo_curve_to(cr, kC - 20, kC - 20, kC - 4, kC - 40, kC + 10, kC - 50);
    cairo_move_to(cr, kC + 24, kC + 12);
    cairo_curve_to(cr, kC + 22, kC - 16, kC + 16, kC - 36, kC + 10, kC - 50);
    baker::setSource(cr, Rgba::hex(0x3e7a1e));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Leaf.
    const PathFn leaf = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC + 10, kC - 50);
        cairo_curve_to(cr2, kC + 24, kC - 66, kC + 46, kC - 58, kC + 50, kC - 48);
        cairo_curve_to(cr2, kC + 36, kC - 40, kC + 20, kC - 42, kC + 10, kC - 50);
        cairo_close_path(cr2);
    };
    PieceColour green{"leaf", Rgba::hex(0x5ac83a), Rgba::hex(0xc8ffa0), Rgba::hex(0x1e6a14)};
    glossyBody(c, leaf, green, kC + 30, kC - 52, 18, Gloss{false, 0, 1.5, true, false});
    PieceColour cherry{"cherry", Rgba::hex(0xe01438), Rgba::hex(0xff9aa8), Rgba::hex(0x6a0010)};
    // side takes the values -1 and 1. The centres are 48 apart and the radius is 26, so the
    // cherries overlap by 4 units, with the right one in front.
    for (int side = -1; side <= 1; side += 2) {
        const double x = kC + side * 24, y = kC + 22;
        glossyBody(
            c, [=](cairo_t* cr2) { baker::circle(cr2, x, y, 26); }, cherry, x, y, 26);
    }
}

// Drop item 2: a golden acorn.
void drawAcorn(Canvas& c) {
    cairo_t* cr = c.cr();
    const PathFn nut = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 38, kC - 6);
        cairo_curve_to(cr2, kC - 40, kC + 34, kC - 14, kC + 56, kC, kC + 58);
        cairo_curve_to(cr2, kC + 14, kC + 56, kC + 40, kC + 34, kC + 38, kC - 6);
        cairo_close_path(cr2);
    };
    PieceColour gold{"gold", Rgba::hex(0xf0b030), Rgba::hex(0xfff0a0), Rgba::hex(0x8a5000)};
    glossyBody(c, nut, gold, kC, kC + 20, 40);
    // The cap is painted after the nut because its lower edge hides the straight top of the nut at
    // kC - 6. The same lambda serves again below as the clip for the hatching.
    const PathFn cap = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 48, kC);
        cairo_curve_to(cr2, kC - 52, kC - 40, kC + 52, kC - 40, kC + 48, kC);
        cairo_curve_to(cr2, kC + 30, kC + 8, kC - 30, kC + 8, kC - 48, kC);
        cairo_close_path(cr2);
    };
    PieceColour brown{"cap", Rgba::hex(0x8a5a30), Rgba::hex(0xd8a878), Rgba::hex(0x3a1e08)};
    glossyBody(c, cap, brown, kC, kC - 14, 40, Gloss{true, 0.3, 2, true, false});
    // The crossed lines run well past the cap, so they are stroked while the clip to the cap is
    // active. The restore then has to come before the stem, most of which lies above the cap and
    // would be cut away.
    cairo_save(cr);
    cap(cr);
    cairo_clip(cr);
    for (int i = -5; i <= 5; ++i) {
        cairo_move_to(cr, kC + i * 10 - 20, kC - 40);
        cairo_line_to(cr, kC + i * 10 + 20, kC + 10);
        cairo_move_to(cr, kC + i * 10 + 20, kC - 40);
        cairo_line_to(cr, kC + i * 10 - 20, kC + 10);
    }
    baker::setSource(cr, brown.dark.withAlpha(0.45));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The stem starts at kC - 28, just under the top of the cap at kC - 30, so no gap shows where
    // they meet.
    cairo_move_to(cr, kC, kC - 28);
    cairo_curve_to(cr, kC + 2, kC - 44, kC + 10, kC - 52, kC + 18, kC - 54);
    baker::setSource(cr, brown.dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// Foot cloth: a pink gingham square with a stitched hem, laid on a cell.
void drawFootCloth(Canvas& c) {
    cairo_t* cr = c.cr();
    // Kept as a function because filling, clipping and stroking each use up the current path; the
    // cloth is laid out again for its fill, its clip and its border.
    const PathFn cloth = [](cairo_t* cr2) { baker::roundRect(cr2, 4, 4, 120, 120, 12); };
    cloth(cr);
    baker::setSource(cr, Rgba::hex(0xfff0f4, 0.95));
    cairo_fill(cr);
    cairo_save(cr);
    cloth(cr);
    cairo_clip(cr);
    // Bands of 7.5 repeat every 15 units, so band and gap are equally wide. Both directions go
    // into one path with one fill, so the crossings get the same 0.45 alpha as the bands. Filling
    // per direction would darken them.
    for (int i = 0; i < 8; ++i) {
        cairo_rectangle(cr, 4 + i * 15, 0, 7.5, 128);
        cairo_rectangle(cr, 0, 4 + i * 15, 128, 7.5);
    }
    baker::setSource(cr, Rgba::hex(0xff7aa8, 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    baker::roundRect(cr, 11, 11, 106, 106, 7);
    // Five units of thread, then four of gap. The dash stays in the cairo state, so it is cleared
    // after the hem; otherwise the border stroked next would be dashed as well.
    const double dash[] = {5, 4};
    cairo_set_dash(cr, dash, 2, 0);
    baker::setSource(cr, Rgba::hex(0xd0407a, 0.85));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cloth(cr);
    baker::setSource(cr, Rgba::hex(0xd0407a, 0.9));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Jelly under a piece: a translucent tile, deeper with two layers.
void drawJelly(Canvas& c, int layers) {
    cairo_t* cr = c.cr();
    // The alpha lives in the base colour, and the fill made from its shades lets the piece show
    // through. Any count other than 1 takes the deeper colour, while the white inner frame below
    // needs exactly 2.
    const Rgba base = layers == 1 ? Rgba::hex(0xff8ad0, 0.55) : Rgba::hex(0xd02890, 0.66);
    const PathFn tile = [](cairo_t* cr2) { baker::roundRect(cr2, 3, 3, 122, 122, 18); };
    tile(cr);
    baker::fillWith(cr, baker::linear(0, 0, 128, 128, {base.shade(0.35), base, base.shade(-0.2)}));
    // The inner shadow goes between the fill and the border, so the border line stays crisp on top
    // of it.
    c.innerShadow(tile, 0, 0, 8, base.shade(-0.4).withAlpha(0.6));
    tile(cr);
    baker::setSource(cr, base.shade(-0.35).withAlpha(0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (layers == 2) {
        baker::roundRect(cr, 12, 12, 104, 104, 12);
        baker::setSource(cr, Rgba{1, 1, 1, 0.55});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // Wobbly shine on the upper edge.
    cairo_move_to(cr, 20, 16);
    cairo_curve_to(cr, 44, 10, 70, 12, 96, 14);
    baker::setSource(cr, Rgba{1, 1, 1, 0.7});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void chainLink(Canvas& c, double x, double y, double angle, const PieceColour& metal) {
    // The path holds an outer pill of 22 by 13 and a slot of 13 by 4.4 inside it. Restoring the
    // matrix at the end is harmless to the result, since points already added to a cairo path keep
    // their place.
    const PathFn link = [=](cairo_t* cr2) {
        cairo_save(cr2);
        cairo_translate(cr2, x, y);
        cairo_rotate(cr2, angle);
        baker::roundRect(cr2, -11, -6.5, 22, 13, 6.5);
        baker::roundRect(cr2, -6.5, -2.2, 13, 4.4, 2.2);
        cairo_restore(cr2);
    };
    // Even-odd filling turns the inner slot into a hole; with the winding rule the link could come
    // out solid. The rule is set here and not in the lambda, where the restore would undo it. It
    // must be set back afterwards, because later shapes are unions of overlapping parts.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    glossyBody(c, link, metal, x, y, 11, Gloss{true, 0.5, 1.4, false, false});
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
}

// Lock over a piece: chains across it and a padlock; two layers add a chain
// and make the lock gold.
void drawLock(Canvas& c, int layers) {
    const PieceColour steel{"steel", Rgba::hex(0xa8b4c4), Rgba::hex(0xf4f8ff), Rgba::hex(0x48505e)};
    const PieceColour gold{"gold", Rgba::hex(0xf0c040), Rgba::hex(0xfff4b0), Rgba::hex(0x8a5a00)};
    // Any count other than 1 selects gold, whereas the extra chain below appears for exactly 2.
    const PieceColour& metal = layers == 1 ? steel : gold;
    auto chain = [&](double x0, double y0, double x1, double y1) {
        const double angle = std::atan2(y1 - y0, x1 - x0);
        const int n = 7;
        for (int i = 0; i < n; ++i) {
            // Adding 0.5 puts the links in the middle of seven equal parts, so none hangs over an
            // end. On the diagonals a part is about 22.6 units for a link of 22, so the links
            // almost touch. On the level chain it is about 17, so they overlap.
            const double t = (i + 0.5) / n;
            chainLink(c, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, angle + (i % 2) * 0.0, metal);
        }
    };
    // The chains come first so that the padlock covers the place where they cross.
    chain(8, 8, 120, 120);
    chain(120, 8, 8, 120);
    if (layers == 2) {
        chain(4, kC, 124, kC);
    }
    cairo_t* cr = c.cr();
    // Padlock at the centre.
    cairo_arc(cr, kC, kC - 4, 11, M_PI, 2 * M_PI);
    baker::setSource(cr, metal.dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const PathFn body = [](cairo_t* cr2) { baker::roundRect(cr2, kC - 16, kC - 4, 32, 26, 6); };
    glossyBody(c, body, metal, kC, kC + 9, 16, Gloss{true, 0.5, 2, true, false});
    baker::circle(cr, kC, kC + 6, 3.5);
    cairo_move_to(cr, kC, kC + 6);
    cairo_line_to(cr, kC, kC + 15);
    baker::setSource(cr, metal.dark.shade(-0.4));
    cairo_set_line_width(cr, 3);
    // The stroke keeps the path so that the fill can use it too. The fill closes up the round part
    // of the keyhole, while the straight slot has no area and gets its width from the stroke
    // alone.
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// Oil over a piece: dark tar splashed over the edges, the piece showing
// through a round opening; two layers leave a smaller opening.
void drawOil(Canvas& c, int layers) {
    cairo_t* cr = c.cr();
    const double inner = layers == 1 ? 44 : 33;
    const PathFn splat = [=](cairo_t* cr2) {
        // The path is an outer blob with the opening inside it, and even-odd makes the opening a
        // hole. Unlike in chainLink, the rule is set inside the path function and outlives the
        // call, so drawOil sets it back before the blobs.
        cairo_set_fill_rule(cr2, CAIRO_FILL_RULE_EVEN_ODD);
        // Outer edge: a wobbly blob slightly larger than the cell.
        cairo_new_sub_path(cr2);
        for (int i = 0; i <= 36; ++i) {
            const double a = i * 2 * M_PI / 36;
            // This factor turns a circle into a square. At 0 degrees it is 1 and the radius is 60;
            // at 45 degrees it is 1.41 and the radius would be about 85, which the cap of 78 cuts
            // down to a rounded corner. The sine then adds a wobble of up to 3.
            const double sq = 1.0 / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
            const double r = std::min(60.0 * sq, 78.0) + 3 * std::sin(a * 7 + layers);
            const double x = kC + r * std::cos(a), y = kC + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr2, x, y);
            else
                cairo_line_to(cr2, x, y);
        }
        cairo_close_path(cr2);
        cairo_new_sub_path(cr2);
        for (int i = 0; i <= 36; ++i) {
            const double a = -i * 2 * M_PI / 36;
            // The two waves keep the opening within 8 units of inner, so with one layer its radius
            // stays between 36 and 52. The layer term shifts the first wave, so the two oil
            // pictures do not share an outline.
            const double r = inner + 5 * std::sin(a * 4 + layers) + 3 * std::cos(a * 7);
            const double x = kC + r * std::cos(a), y = kC + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr2, x, y);
            else
                cairo_line_to(cr2, x, y);
        }
        cairo_close_path(cr2);
    };
    cairo_save(cr);
    // The clip stops tar and outline at the edge of the piece. It holds for the blobs as well,
    // until the restore at the end.
    cairo_rectangle(cr, 0, 0, kPiece, kPiece);
    cairo_clip(cr);
    splat(cr);
    baker::fillWith(cr, baker::radial(kC, kC, inner, kC, kC, 90,
                                      {Rgba::hex(0x3a2a48, layers == 1 ? 0.72 : 0.84),
                                       Rgba::hex(0x140a1c, layers == 1 ? 0.8 : 0.9)}));
    splat(cr);
    baker::setSource(cr, Rgba::hex(0x0a040e, 0.9));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Glossy blobs on the tar.
    for (int i = 0; i < 8 + layers * 2; ++i) {
        // One layer gets ten blobs and two layers twelve, spread evenly round the opening. They
        // sit 9 to 15 units outside inner, on the tar and not over the piece.
        const double a = i * 2 * M_PI / (8 + layers * 2) + 0.3, r = inner + 12 + jitter(i, 4) * 6;
        baker::ellipse(cr, kC + r * std::cos(a), kC + r * std::sin(a), 4.5, 2.5);
    }
    baker::setSource(cr, Rgba{0.9, 0.85, 1, 0.6});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Moving-oil cover: a caramel glaze shell riding on its piece.
void drawMoveOil(Canvas& c, int layers) {
    cairo_t* cr = c.cr();
    // As with the jelly, the alpha sits in the base colour and a count other than 1 takes the
    // denser one. The honeycomb needs exactly 2.
    const Rgba base = layers == 1 ? Rgba::hex(0xf0a030, 0.5) : Rgba::hex(0xc06a10, 0.68);
    const PathFn shell = [](cairo_t* cr2) { baker::roundRect(cr2, 6, 6, 116, 116, 34); };
    shell(cr);
    baker::fillWith(
        cr, baker::radial(44, 36, 6, kC, kC, 84, {base.shade(0.5), base, base.shade(-0.25)}));
    c.innerShadow(shell, 0, -5, 8, base.shade(-0.5).withAlpha(0.7));
    shell(cr);
    baker::setSource(cr, base.shade(-0.45).withAlpha(0.95));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (layers == 2) {
        // Honeycomb cells show the thicker crust.
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Odd rows shift by 12, half of the 24 unit spacing, so the cells interlock like a
                // comb. Centres run from 28 to 100 in even rows and from 40 to 112 in odd ones.
                const double x = 28 + k * 24 + (r % 2) * 12, y = 28 + r * 22;
                baker::regularPolygon(cr, x, y, 10, 6, 0);
            }
        }
        baker::setSource(cr, Rgba::hex(0xffe0a0, 0.45));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Drawn last so that the shine lies over the honeycomb lines too.
    glossHighlight(c, shell, kC, kC, 58, false);
}

// The gummy bear hidden under jelly: 3 x 6 pieces tall, head up.
void drawJellyBear(Canvas& c) {
    cairo_t* cr = c.cr();
    // Nearly all measures below are fractions of the canvas width or height, so the bear follows
    // the picture size set in addBlockers. Changing the 3 to 6 ratio there would stretch it.
    const double w = c.width(), h = c.height(), cx = w / 2;
    const PieceColour gummy{"gummy", Rgba::hex(0xff5a3c, 0.92), Rgba::hex(0xffc0a0, 0.95),
                            Rgba::hex(0x9a1a10, 0.95)};
    // Eight overlapping shapes make up the silhouette. This relies on the winding rule, which
    // fills their union; with even-odd the overlaps would turn into holes. The final highlight
    // uses the same function, so shine and body match.
    const PathFn bear = [=](cairo_t* cr2) {
        // Ears, head, body, arms and legs, one outline.
        baker::circle(cr2, cx - 0.29 * w, 0.10 * h, 0.13 * w);
        baker::circle(cr2, cx + 0.29 * w, 0.10 * h, 0.13 * w);
        baker::ellipse(cr2, cx, 0.22 * h, 0.40 * w, 0.17 * h);
        baker::ellipse(cr2, cx, 0.58 * h, 0.42 * w, 0.28 * h);
        baker::ellipse(cr2, cx - 0.40 * w, 0.50 * h, 0.14 * w, 0.12 * h);
        baker::ellipse(cr2, cx + 0.40 * w, 0.50 * h, 0.14 * w, 0.12 * h);
        baker::ellipse(cr2, cx - 0.24 * w, 0.86 * h, 0.19 * w, 0.11 * h);
        baker::ellipse(cr2, cx + 0.24 * w, 0.86 * h, 0.19 * w, 0.11 * h);
    };
    glossyBody(c, bear, gummy, cx, 0.45 * h, 0.5 * w, Gloss{true, 0.35, 5, false, false});
    // Face.
    for (int side = -1; side <= 1; side += 2) {
        baker::circle(cr, cx + side * 0.15 * w, 0.20 * h, 0.045 * w);
    }
    baker::setSource(cr, Rgba::hex(0x4a0a06));
    cairo_fill(cr);
    // The muzzle goes down before the nose and the mouth, which lie on top of it.
    baker::ellipse(cr, cx, 0.265 * h, 0.12 * w, 0.055 * h);
    baker::setSource(cr, gummy.light.withAlpha(0.8));
    cairo_fill(cr);
    baker::ellipse(cr, cx, 0.25 * h, 0.05 * w, 0.022 * h);
    baker::setSource(cr, Rgba::hex(0x4a0a06));
    cairo_fill(cr);
    // The arc runs through the lower half of the circle and stops 0.2 radians short at both ends,
    // which gives a smile. It uses the dark colour set for the nose.
    cairo_arc(cr, cx, 0.275 * h, 0.06 * w, 0.2, M_PI - 0.2);
    cairo_set_line_width(cr, 0.018 * w);
    cairo_stroke(cr);
    // Belly shine and body highlights.
    baker::ellipse(cr, cx, 0.6 * h, 0.24 * w, 0.16 * h);
    baker::setSource(cr, gummy.light.withAlpha(0.35));
    cairo_fill(cr);
    glossHighlight(c, bear, cx, 0.4 * h, 0.45 * w, true);
}

// Cake seen from above: the whole cake spans 2 x 2 pieces; `quarter` picks
// the part (0 left-bottom, 1 left-top, 2 right-bottom, 3 right-top) and
// `state` 3 is whole, 2 bitten, 1 nearly eaten.
void drawCakeQuarter(Canvas& c, int quarter, int state) {
    cairo_t* cr = c.cr();
    const bool right = quarter >= 2, top = quarter == 1 || quarter == 3;
    cairo_save(cr);
    // The cake is laid out as a whole around the point kPiece, kPiece, and this shift brings the
    // wanted quarter onto the canvas, whose edges crop the rest. Quarter 3 moves it left by one
    // piece and quarter 0 up by one. Since the four pictures share the same geometry, they join
    // without a seam.
    cairo_translate(cr, right ? -kPiece : 0, top ? 0 : -kPiece);
    const double cx = kPiece, cy = kPiece, R = 118;
    // Bites are taken from the outer corner of this quarter.
    const double bx = right ? cx + R * 0.7 : cx - R * 0.7;
    const double by = top ? cy - R * 0.7 : cy + R * 0.7;
    const double bite = state == 3 ? 0 : state == 2 ? 46 : 92;
    const PathFn cakeShape = [=](cairo_t* cr2) {
        // Even-odd removes the area that the cake and the bite share. The part of the bite beyond
        // the rim counts as inside, but the sponge and the icing end at R, so nothing appears
        // there. The save before the clip lets the later restore undo both the clip and this rule.
        cairo_set_fill_rule(cr2, CAIRO_FILL_RULE_EVEN_ODD);
        baker::circle(cr2, cx, cy, R);
        if (bite > 0) {
            cairo_new_sub_path(cr2);
            for (int i = 0; i <= 30; ++i) {
                const double a = i * 2 * M_PI / 30;
                // Odd points lie 6 units further out than even ones, which gives the bite a
                // toothed edge.
                const double r = bite + (i % 2 ? 6 : 0);
                const double x = bx + r * std::cos(a), y = by + r * std::sin(a);
                if (i == 0)
                    cairo_move_to(cr2, x, y);
                else
                    cairo_line_to(cr2, x, y);
            }
            cairo_close_path(cr2);
        }
    };
    // Plate.
    baker::circle(cr, cx, cy, R + 8);
    baker::fillWith(cr, baker::radial(cx, cy, R - 10, cx, cy, R + 8,
                                      {Rgba::hex(0xffffff), Rgba::hex(0xe8e0f0)}));
    cairo_save(cr);
    cakeShape(cr);
    cairo_clip(cr);
    // Sponge side ring, then the pink icing top with a wavy edge.
    baker::circle(cr, cx, cy, R);
    baker::setSource(cr, Rgba::hex(0xf4cc88));
    cairo_fill(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {
        const double a = i * 2 * M_PI / 48;
        // Twelve waves over 48 steps leave four points per wave, with radii of 106, 110, 106 and
        // 102. The edge stays inside the sponge circle, so a ring of sponge remains visible.
        const double r = R - 12 + 4 * std::sin(a * 12);
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    baker::fillWith(cr,
                    baker::radial(cx - 30, cy - 40, 10, cx, cy, R,
                                  {Rgba::hex(0xffd8ec), Rgba::hex(0xff8cc4), Rgba::hex(0xe0508e)}));
    // Cream rosettes with strawberries round the rim.
    for (int i = 0; i < 12; ++i) {
        // Rosettes stand 30 degrees apart, starting at 15, so none falls on a line between
        // quarters. The nearest centre is about 20.7 units from such a line and the cream radius
        // is 13, which leaves three whole rosettes in each quarter.
        const double a = i * M_PI / 6 + M_PI / 12;
        const double x = cx + 80 * std::cos(a), y = cy + 80 * std::sin(a);
        baker::circle(cr, x, y, 13);
        baker::setSource(cr, Rgba::hex(0xfffaf4));
        cairo_fill(cr);
        PieceColour berry{"berry", Rgba::hex(0xf02040), Rgba::hex(0xff9aa0), Rgba::hex(0x800010)};
        glossyBody(
            c, [=](cairo_t* cr2) { baker::heartPath(cr2, x, y - 1, 9); }, berry, x, y, 9,
            Gloss{false, 0, 1.2, true, false});
    }
    baker::circle(cr, cx, cy, 26);
    baker::setSource(cr, Rgba::hex(0xfffaf4));
    cairo_fill(cr);
    cairo_restore(cr);
    if (bite > 0) {
        // Crumbs around the bite.
        for (int i = 0; i < 10; ++i) {
            // Crumbs are drawn after the clip is gone, because they lie on the plate inside the
            // bite. They scatter up to 0.8 of the bite radius from its centre: about 37 units for
            // the small bite and 74 for the large one.
            baker::circle(cr, bx + jitter(i, quarter) * bite * 1.6,
                          by + jitter(i, state) * bite * 1.6, 2.5);
        }
        baker::setSource(cr, Rgba::hex(0xe0b070));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Ghost, frame f of 4: floats up and down and blinks on the last frame.
void drawGhost(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    // Frames 0 to 3 give offsets of 0, 4, 0 and -4, where positive is down. Frame 4 would be 0
    // again, so the float loops without a jump. Face and body both add this value and move
    // together.
    const double bob = std::sin(frame * M_PI / 2) * 4;
    const PathFn body = [=](cairo_t* cr2) {
        const double y = kC + bob;
        cairo_move_to(cr2, kC - 42, y + 40);
        cairo_line_to(cr2, kC - 42, y - 8);
        cairo_curve_to(cr2, kC - 42, y - 62, kC + 42, y - 62, kC + 42, y - 8);
        cairo_line_to(cr2, kC + 42, y + 40);
        for (int i = 0; i < 4; ++i) {
            const double x = kC + 42 - (i + 1) * 21;
            // Four scallops of 21 units fill the 84 unit hem from right to left. Their control
            // depth alternates between 12 and 4, and adding the frame swaps the two, so the hem
            // ripples as the frames play.
            const double wave = ((i + frame) % 2) ? 12 : 4;
            cairo_curve_to(cr2, x + 14, y + 40 + wave, x + 7, y + 40 + wave, x, y + 40);
        }
        cairo_close_path(cr2);
    };
    PieceColour ghost{"ghost", Rgba::hex(0xf0f4ff, 0.95), Rgba::hex(0xffffff),
                      Rgba::hex(0x8a90c8, 0.95)};
    // The glow must come before the body, which then covers its middle and leaves light around the
    // edge.
    glow(c, body, Rgba::hex(0xc8d4ff, 0.7), 8);
    glossyBody(c, body, ghost, kC, kC + bob, 48, Gloss{false, 0, 2.4, true, false});
    const double y = kC - 10 + bob;
    if (frame == 3) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, kC + side * 16 - 7, y);
            cairo_line_to(cr, kC + side * 16 + 7, y);
        }
        baker::setSource(cr, Rgba::hex(0x2a2450));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    } else {
        for (int side = -1; side <= 1; side += 2) baker::ellipse(cr, kC + side * 16, y, 7, 10);
        baker::setSource(cr, Rgba::hex(0x2a2450));
        cairo_fill(cr);
        // The white glints go on after the dark eyes are filled, up and to the left in both, so
        // the light seems to come from one side.
        for (int side = -1; side <= 1; side += 2) baker::circle(cr, kC + side * 16 - 2, y - 4, 2.5);
        baker::setSource(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
    }
    baker::ellipse(cr, kC, y + 22, 8, 6 + (frame % 2) * 2);
    baker::setSource(cr, Rgba::hex(0x2a2450));
    cairo_fill(cr);
}

// Magic pot: a honey pot the flies come out of.
void drawMagicPot(Canvas& c) {
    const PathFn pot = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 34, kC - 30);
        cairo_curve_to(cr2, kC - 62, kC - 10, kC - 58, kC + 50, kC, kC + 54);
        cairo_curve_to(cr2, kC + 58, kC + 50, kC + 62, kC - 10, kC + 34, kC - 30);
        cairo_close_path(cr2);
    };
    PieceColour clay{"clay", Rgba::hex(0x4aa0e0), Rgba::hex(0xc0eaff), Rgba::hex(0x10407a)};
    // Pot, rim and honey are painted in this order, so that the rim covers the open top of the pot
    // and the honey runs over both.
    glossyBody(c, pot, clay, kC, kC + 12, 52);
    const PathFn rim = [](cairo_t* cr2) { baker::roundRect(cr2, kC - 42, kC - 42, 84, 18, 9); };
    glossyBody(c, rim, clay, kC, kC - 33, 42, Gloss{true, 0.3, 2, true, false});
    // Honey dripping over the rim.
    const PathFn honey = [](cairo_t* cr2) {
        cairo_move_to(cr2, kC - 38, kC - 26);
        cairo_line_to(cr2, kC + 38, kC - 26);
        // From here the outline returns from right to left in four drips. The second one has the
        // deepest control points and reaches about kC + 1. The honey starts at kC - 26, within the
        // rim, so it seems to hang from it.
        cairo_curve_to(cr2, kC + 36, kC - 6, kC + 24, kC - 6, kC + 22, kC - 20);
        cairo_curve_to(cr2, kC + 18, kC + 8, kC + 6, kC + 8, kC + 4, kC - 20);
        cairo_curve_to(cr2, kC - 4, kC - 10, kC - 16, kC - 10, kC - 18, kC - 20);
        cairo_curve_to(cr2, kC - 22, kC - 2, kC - 36, kC - 4, kC - 38, kC - 26);
        cairo_close_path(cr2);
    };
    PieceColour gold{"honey", Rgba::hex(0xffb820), Rgba::hex(0xfff0a0), Rgba::hex(0xa06000)};
    glossyBody(c, honey, gold, kC, kC - 18, 30, Gloss{false, 0, 1.5, true, false});
}

// The fly that lives in the pot: a round golden bee, wings in frame f.
void drawPotFly(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    // The body sits 4 units below the middle of the canvas, since the wings need the room above
    // it. On the 64 unit picture r is about 16.6, and the raised wings reach up to about y = 9.
    const double cx = c.width() / 2, cy = c.height() / 2 + 4, r = c.width() * 0.26;
    for (int side = -1; side <= 1; side += 2) {
        // Frame 0 puts the wing centres 0.9 r above the body and frame 1 puts them 1.2 r above, so
        // two pictures are enough for a flutter. Drawn first, the wings have their roots hidden by
        // the body.
        baker::ellipse(cr, cx + side * r * 0.7, cy - r * (0.9 + 0.3 * frame), r * 0.6, r * 0.4);
    }
    baker::setSource(cr, Rgba::hex(0xe8f6ff, 0.85));
    cairo_fill_preserve(cr);
    baker::setSource(cr, Rgba::hex(0x7a9ac0));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    PieceColour bee{"bee", Rgba::hex(0xffd030), Rgba::hex(0xfff6b0), Rgba::hex(0x9a6a00)};
    const PathFn body = [=](cairo_t* cr2) { baker::ellipse(cr2, cx, cy, r * 1.15, r); };
    glossyBody(c, body, bee, cx, cy, r, Gloss{true, 0.3, 1.6, false, false});
    // The stripes are plain rectangles as tall as the body; the clip gives them its curved ends.
    // The highlight follows once the clip is gone, so that it passes over the stripes.
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i)
        cairo_rectangle(cr, cx + i * r * 0.62 - r * 0.14, cy - r, r * 0.28, 2 * r);
    baker::setSource(cr, Rgba::hex(0x3a2a10, 0.85));
    cairo_fill(cr);
    cairo_restore(cr);
    glossHighlight(c, body, cx, cy, r, false);
}

// Portal mouth at a cell edge, frame f of 4: a swirl turning.
void drawPortal(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2;
    const PathFn mouth = [=](cairo_t* cr2) { baker::ellipse(cr2, cx, cy, 60, 18); };
    glow(c, mouth, Rgba::hex(0x70e0ff, 0.9), 6);
    mouth(cr);
    baker::fillWith(cr,
                    baker::radial(cx, cy, 2, cx, cy, 60,
                                  {Rgba::hex(0x101040), Rgba::hex(0x3040a0), Rgba::hex(0x60c8ff)}));
    cairo_save(cr);
    mouth(cr);
    cairo_clip(cr);
    cairo_translate(cr, cx, cy);
    // The factor of 0.3 matches the mouth, which is 18 high for 60 wide, so a round spiral
    // flattens into the same ellipse. The arms end at a radius of 57.3, just inside the rim.
    cairo_scale(cr, 1, 0.3);
    for (int arm = 0; arm < 3; ++arm) {
        // The three arms are 120 degrees apart and a frame turns them by 30. After four frames
        // each arm has reached the place of the next one, so the loop has no visible jump. Another
        // number of frames would need another step.
        const double a0 = arm * 2 * M_PI / 3 + frame * M_PI / 6;
        for (int i = 0; i < 20; ++i) {
            const double t = i / 20.0;
            const double a = a0 + t * 3.2, r = 6 + t * 54;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
    }
    // The restore comes before the stroke on purpose: the path keeps its flattened points, but the
    // pen is no longer squashed, so the arms have an even width of 3.
    cairo_restore(cr);
    baker::setSource(cr, Rgba::hex(0xc0f4ff, 0.75));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    mouth(cr);
    baker::setSource(cr, Rgba::hex(0xe8fcff));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

// Drop exit marker below a cell: green chevrons pointing down.
void drawDropExit(Canvas& c) {
    const double cx = c.width() / 2;
    for (int i = 0; i < 2; ++i) {
        // The chevrons start at 8 and 24 and are 9 units thick, so a gap of 7 stays between them.
        // The lower one ends at 51, within the 56 unit height registered for this picture.
        const double y = 8 + i * 16;
        const PathFn chev = [=](cairo_t* cr2) {
            cairo_move_to(cr2, cx - 30, y);
            cairo_line_to(cr2, cx, y + 18);
            cairo_line_to(cr2, cx + 30, y);
            cairo_line_to(cr2, cx + 30, y + 9);
            cairo_line_to(cr2, cx, y + 27);
            cairo_line_to(cr2, cx - 30, y + 9);
            cairo_close_path(cr2);
        };
        PieceColour green{"go", Rgba::hex(0x48e070), Rgba::hex(0xd0ffd8), Rgba::hex(0x10702a)};
        glossyBody(c, chev, green, cx, y + 12, 24, Gloss{true, 0.35, 1.8, true, false});
    }
}

// Spawner mark above a column: a little candy chute pointing down.
void drawSpawner(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2;
    const PathFn chute = [=](cairo_t* cr2) {
        cairo_move_to(cr2, cx - 46, 6);
        cairo_line_to(cr2, cx + 46, 6);
        cairo_line_to(cr2, cx + 30, 34);
        cairo_line_to(cr2, cx - 30, 34);
        cairo_close_path(cr2);
    };
    PieceColour pink{"chute", Rgba::hex(0xff7ab8), Rgba::hex(0xffd0e8), Rgba::hex(0x9a1a5a)};
    glossyBody(c, chute, pink, cx, 20, 40, Gloss{true, 0.35, 2.2, true, false});
    // The path is left open, so the stroke makes an arrowhead of two lines without a top edge. It
    // fits between the chute, which ends at 34, and the lower edge of the 52 unit picture.
    cairo_move_to(cr, cx - 12, 38);
    cairo_line_to(cr, cx, 48);
    cairo_line_to(cr, cx + 12, 38);
    baker::setSource(cr, Rgba{1, 1, 1, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// Goal icon of the bears: a gummy bear face.
void drawBearHead(Canvas& c) {
    cairo_t* cr = c.cr();
    // These are the colours of drawJellyBear without its alpha. The icon and the bear should be
    // changed together to stay recognisable as the same thing.
    const PieceColour gummy{"gummy", Rgba::hex(0xff5a3c), Rgba::hex(0xffc0a0), Rgba::hex(0x9a1a10)};
    const PathFn head = [](cairo_t* cr2) {
        baker::circle(cr2, kC - 34, kC - 30, 18);
        baker::circle(cr2, kC + 34, kC - 30, 18);
        baker::ellipse(cr2, kC, kC + 6, 50, 44);
    };
    glossyBody(c, head, gummy, kC, kC, 50, Gloss{true, 0.35, 2.4, false, false});
    for (int side = -1; side <= 1; side += 2) baker::circle(cr, kC + side * 18, kC - 2, 6);
    baker::setSource(cr, Rgba::hex(0x4a0a06));
    cairo_fill(cr);
    // Muzzle, then nose: the nose lies within the muzzle and would be hidden the other way round.
    baker::ellipse(cr, kC, kC + 20, 17, 12);
    baker::setSource(cr, gummy.light.withAlpha(0.85));
    cairo_fill(cr);
    baker::ellipse(cr, kC, kC + 15, 7, 4.5);
    baker::setSource(cr, Rgba::hex(0x4a0a06));
    cairo_fill(cr);
    glossHighlight(c, head, kC, kC, 50, true);
}

// Goal icon of the line pieces: a striped piece with a double arrow.
void drawLineGoal(Canvas& c) {
    cairo_t* cr = c.cr();
    PieceColour pink{"pink", Rgba::hex(0xff5aa8), Rgba::hex(0xffc8e4), Rgba::hex(0x9a1060)};
    const PathFn body = [](cairo_t* cr2) { baker::roundRect(cr2, kC - 40, kC - 40, 80, 80, 24); };
    glossyBody(c, body, pink, kC, kC, 40, Gloss{true, 0.35, 2.4, false, false});
    cairo_save(cr);
    body(cr);
    cairo_clip(cr);
    // The stripes are 100 wide for a body of 80, and the clip trims them to its rounded sides.
    // They are 10 thick and 22 apart, so 12 units of pink show between them.
    for (int i = -1; i <= 1; ++i) cairo_rectangle(cr, kC - 50, kC + i * 22 - 5, 100, 10);
    baker::setSource(cr, Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
    cairo_restore(cr);
    glossHighlight(c, body, kC, kC, 40, true);
    // Multiplying by side mirrors one arrowhead to the other end. The base is at 46 and the body
    // ends at 40, so the arrows stand clear of it.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, kC + side * 62, kC);
        cairo_line_to(cr, kC + side * 46, kC - 14);
        cairo_line_to(cr, kC + side * 46, kC + 14);
        cairo_close_path(cr);
    }
    baker::setSource(cr, Rgba{1, 1, 1, 1});
    cairo_fill_preserve(cr);
    baker::setSource(cr, pink.dark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Goal icon of the cake: the whole cake, small (the quarter drawing shows
// the whole cake when nothing crops it).
void drawCakeIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Cairo applies these steps to the drawing from last to first: the cake's centre moves to the
    // origin, shrinks to 0.46 and then lands in the middle of the icon. The plate radius of 126
    // becomes about 58.
    cairo_translate(cr, kC, kC);
    cairo_scale(cr, 0.46, 0.46);
    cairo_translate(cr, -kPiece, -kPiece);
    // Quarter 1 is the one for which drawCakeQuarter adds no shift of its own; another quarter
    // would push the cake off centre. State 3 has no bite.
    drawCakeQuarter(c, 1, 3);
    cairo_restore(cr);
}

// Goal icon of the fly pieces: a glowing winged firefly.
void drawFirefly(Canvas& c) {
    // A shadow without offset spreads evenly and works as a halo. It has to come before the piece
    // to stay behind it.
    c.shadow([](cairo_t* cr2) { baker::circle(cr2, kC, kC + 14, 30); }, 0, 0, 14,
             Rgba::hex(0xfff080, 0.9));
    drawFlyPiece(c, 2, 1);
}

// The pointing hand of the tutorial: fingertip at the top-left corner.
void drawHand(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The origin is moved next to the corner and the hand turns around it, so the fingertip barely
    // moves when the angle changes. The top of the finger at 0, -4 ends up near 5.7, 4.7. Code
    // that points with the corner of this picture depends on that.
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, -0.62);
    // The five rounded bars overlap and count on the winding rule to fill as one hand.
    const PathFn hand = [](cairo_t* cr2) {
        baker::roundRect(cr2, -10, -4, 20, 54, 10);  // index finger
        baker::roundRect(cr2, -22, 34, 56, 50, 18);  // palm and folded fingers
        baker::roundRect(cr2, 10, 30, 18, 30, 9);
        baker::roundRect(cr2, 22, 40, 16, 28, 8);
        baker::roundRect(cr2, -32, 46, 18, 28, 9);  // thumb
    };
    PieceColour glove{"glove", Rgba::hex(0xffffff), Rgba::hex(0xffffff), Rgba::hex(0x9a90b8)};
    glossyBody(c, hand, glove, 4, 44, 40, Gloss{true, 0.45, 3, false, false});
    // Cuff.
    const PathFn cuff = [](cairo_t* cr2) { baker::roundRect(cr2, -26, 80, 64, 18, 8); };
    PieceColour red{"cuff", Rgba::hex(0xff4a6a), Rgba::hex(0xffb0c0), Rgba::hex(0x9a1030)};
    glossyBody(c, cuff, red, 6, 89, 30, Gloss{false, 0, 2, true, false});
    cairo_restore(cr);
}

// Radial progress ring of the charge gauge.
void drawChargeRing(Canvas& c) {
    cairo_t* cr = c.cr();
    // On the 120 unit picture the radius is 50 and the line is 14 wide, so the ring covers 43 to
    // 57 and keeps 3 units clear of the edge.
    const double cx = c.width() / 2, cy = c.height() / 2, r = c.width() / 2 - 10;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, 14);
    cairo_pattern_t* p =
        baker::linear(0, 0, c.width(), c.height(),
                      {Rgba::hex(0xfff080), Rgba::hex(0xffb020), Rgba::hex(0xff6a20)});
    // A gradient on a stroke needs the source set by hand. cairo_set_source takes its own
    // reference, so the one held here is released afterwards; without that the pattern would leak.
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    baker::setSource(cr, Rgba{1, 1, 1, 0.6});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

}  // namespace

// Shared with the HUD and dialogs: the colour bomb used as booster art.
void drawBombBoosterArt(Canvas& c, double cx, double cy, double r, bool halo) {
    // The halo is painted first so that the bomb hides its middle. Its size and blur follow r: a
    // radius of 40 gives a disc of 36 with a blur of 14.
    if (halo) {
        c.shadow([=](cairo_t* cr2) { baker::circle(cr2, cx, cy, r * 0.9); }, 0, 0, r * 0.35,
                 Rgba::hex(0xffa030, 0.85));
    }
    drawBlackBomb(c, cx, cy, r);
}

void addBlockers(baker::ArtBook& book) {
    // Five is the end of the colour range in drawStone and drawMoveStone, and also the most cracks
    // and rings they can show. Raising the limit means changing those drawings as well.
    for (int n = 1; n <= 5; ++n) {
        book.add(kSym + "stone" + std::to_string(n) + ".png", kPiece, kPiece,
                 [n](Canvas& c) { drawStone(c, n); });
        book.add(kSym + "move_stone" + std::to_string(n) + ".png", kPiece, kPiece,
                 [n](Canvas& c) { drawMoveStone(c, n); });
    }
    // Four matches the rivet table in drawHardStone; a fifth picture would be darker but have no
    // further rivet.
    for (int n = 1; n <= 4; ++n) {
        book.add(kSym + "hardstone" + std::to_string(n) + ".png", kPiece, kPiece,
                 [n](Canvas& c) { drawHardStone(c, n); });
    }
    book.add(kSym + "stone_oil.png", kPiece, kPiece, drawStoneOil);
    for (int n = 1; n <= 2; ++n) {
        // One name suffix serves five blockers, and the lambdas capture n by value, so a picture
        // and its file name always carry the same layer count.
        const std::string s = std::to_string(n);
        book.add(kSym + "chocolate" + s + ".png", kPiece, kPiece,
                 [n](Canvas& c) { drawChocolate(c, n); });
        book.add(kSym + "jelly" + s + ".png", kPiece, kPiece, [n](Canvas& c) { drawJelly(c, n); });
        book.add(kSym + "lock" + s + ".png", kPiece, kPiece, [n](Canvas& c) { drawLock(c, n); });
        book.add(kSym + "oil" + s + ".png", kPiece, kPiece, [n](Canvas& c) { drawOil(c, n); });
        book.add(kSym + "moveoil" + s + ".png", kPiece, kPiece,
                 [n](Canvas& c) { drawMoveOil(c, n); });
    }
    book.add(kSym + "drop1.png", kPiece, kPiece, drawCherries);
    book.add(kSym + "drop2.png", kPiece, kPiece, drawAcorn);
    book.add(kSym + "footcloth.png", kPiece, kPiece, drawFootCloth);
    book.add(kSym + "jellybear.png", 3 * kPiece, 6 * kPiece, drawJellyBear);
    // The order must match the quarter numbers in drawCakeQuarter, as q picks both the name and
    // the drawing. For q = 2 and state = 3 the result is cake_right_bottom3.png, the whole
    // right-bottom part. Swapping two names would put the pieces of the cake in the wrong cells.
    const char* quarters[4] = {"left_bottom", "left_top", "right_bottom", "right_top"};
    for (int q = 0; q < 4; ++q) {
        for (int state = 1; state <= 3; ++state) {
            book.add(
                kSym + "cake_" + quarters[q] + std::to_string(state) + ".png", kPiece, kPiece,
                [q, state](Canvas& c) { drawCakeQuarter(c, q, state); }, false);
        }
    }
    for (int f = 1; f <= 4; ++f) {
        // File names count frames from 1 while the drawings count from 0, hence f - 1. Passing f
        // itself would skip the first pose and shift the ghost's blink to the third file.
        book.add(kSym + "ghost_" + std::to_string(f) + ".png", kPiece, kPiece,
                 [f](Canvas& c) { drawGhost(c, f - 1); });
        book.add(kSym + "portal_" + std::to_string(f) + ".png", kPiece, 48,
                 [f](Canvas& c) { drawPortal(c, f - 1); });
    }
    book.add(kSym + "magic_pot.png", kPiece, kPiece, drawMagicPot);
    for (int f = 1; f <= 2; ++f) {
        book.add(kSym + "magic_pot_fly_" + std::to_string(f) + ".png", 64, 64,
                 [f](Canvas& c) { drawPotFly(c, f - 1); });
    }
    book.add(kSym + "drop_exit.png", kPiece, 56, drawDropExit);
    book.add(kSym + "spawner_mark.png", kPiece, 52, drawSpawner);
    book.add(kSym + "target_bear.png", kPiece, kPiece, drawBearHead);
    // The goal icon and the charge tool share one drawing; the tool has the smaller radius, 40
    // instead of 44, and adds the halo.
    book.add(kSym + "target_bomb.png", kPiece, kPiece,
             [](Canvas& c) { drawBombBoosterArt(c, kC - 6, kC + 8, 44, false); });
    book.add(kSym + "charge_tool_4.png", kPiece, kPiece,
             [](Canvas& c) { drawBombBoosterArt(c, kC - 6, kC + 8, 40, true); });
    book.add(kSym + "target_line.png", kPiece, kPiece, drawLineGoal);
    book.add(kSym + "target_stone_10.png", kPiece, kPiece, drawCakeIcon);
    book.add(kSym + "target_firefly.png", kPiece, kPiece, drawFirefly);
    book.add(kSym + "common_shouzhi.png", 96, 96, drawHand, false);
    book.add(kSym + "symbol_charge_progress_circle.png", 120, 120, drawChargeRing);
    book.add(kSym + "magic_beforelineline.png", kPiece, kPiece, [](Canvas& c) {
        cairo_t* cr = c.cr();
        // Each piece gets its own save and restore, since the second transform would otherwise
        // build on the first. With a 128 unit piece the first centre lands near 35, 41 and the
        // second near 85, 79, and the later piece overlaps the earlier one.
        cairo_save(cr);
        cairo_translate(cr, -16, -10);
        cairo_scale(cr, 0.8, 0.8);
        drawLinePiece(c, 3, false);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 40, 34);
        cairo_scale(cr, 0.7, 0.7);
        drawLinePiece(c, 3, true);
        cairo_restore(cr);
    });
    book.add(kSym + "magic_beforebombbomb.png", kPiece, kPiece, [](Canvas& c) {
        cairo_t* cr = c.cr();
        cairo_save(cr);
        // The same layout as for the line pair, with centres near 36, 44 and 88, 80 on a 128 unit
        // piece. The smaller bomb is drawn second and lies in front.
        cairo_translate(cr, -12, -4);
        cairo_scale(cr, 0.75, 0.75);
        drawColourBomb(c, 6);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 44, 36);
        cairo_scale(cr, 0.68, 0.68);
        drawColourBomb(c, 3);
        cairo_restore(cr);
    });
    // This picture goes into the candy folder, so it spells out its path instead of using kSym.
    // Both gradient colours are translucent, so what lies behind the tile stays visible.
    book.add("images/plist/candy/candy_bg_01.png", kPiece, kPiece, [](Canvas& c) {
        cairo_t* cr = c.cr();
        baker::roundRect(cr, 6, 6, 116, 116, 26);
        baker::fillWith(cr, baker::radial(kC, kC, 10, kC, kC, 80,
                                          {Rgba{1, 1, 1, 0.75}, Rgba::hex(0xfff0fa, 0.55)}));
    });
}

}  // namespace art
