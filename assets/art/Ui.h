#pragma once

#include "assets/art/Palette.h"
#include "tools/baker/Canvas.h"

#include <string>
#include <vector>

// Drawing of the interface: panels, buttons, words and the small icons that
// dialogs, the HUD and the map share. Coordinates are design units.
namespace art {

// A colour theme for glossy widgets (buttons, badges, bars).
struct Tint {
    baker::Rgba light, base, dark;
};
Tint tintGreen();
Tint tintOrange();
Tint tintBlue();
Tint tintPink();
Tint tintPurple();
Tint tintGold();
Tint tintGrey();
Tint tintRed();

// The dialog panel: cream body, candy-pink frame, plum outline, soft shadow.
void panel(baker::Canvas& c, double x, double y, double w, double h, double r);
// A recessed cream area inside a panel (rows, slots, text boxes).
void inset(baker::Canvas& c, double x, double y, double w, double h, double r,
           baker::Rgba fill = baker::Rgba::hex(0xfbe6f0));
// A glossy pill button filling the box.
void button(baker::Canvas& c, double x, double y, double w, double h, const Tint& t,
            bool pressed = false);
// A glossy disc.
void disc(baker::Canvas& c, double cx, double cy, double r, const Tint& t);
// A pill-shaped progress fill over the whole canvas: a vertical gradient of
// `stops` with diagonal candy stripes and a shine on the upper part.
void stripedBarFill(baker::Canvas& c, std::vector<baker::Rgba> stops, double stripeAlpha,
                    double shineAlpha);
// A title ribbon with folded ends.
void ribbon(baker::Canvas& c, double x, double y, double w, double h, const Tint& t);

// Text drawn with the UI font: gradient face, outline and a drop shadow.
struct TextStyle {
    std::vector<baker::Rgba> face = {baker::Rgba::hex(0xffffff), baker::Rgba::hex(0xffeefa)};
    baker::Rgba outline = baker::Rgba::hex(0x4a1f5c);
    double outlineWidth = 0.16;  // in font sizes
    double shadow = 0.06;        // drop below, in font sizes
};
void text(baker::Canvas& c, const std::string& s, double x, double baseline, double size,
          const TextStyle& style = {});
// Fits `s` into width `maxW` by lowering the size if needed; returns the size used.
double fittedText(baker::Canvas& c, const std::string& s, double cx, double baseline, double size,
                  double maxW, const TextStyle& style = {});

// Icons and shapes.
void star(baker::Canvas& c, double cx, double cy, double r, bool lit);
void coin(baker::Canvas& c, double cx, double cy, double r, double turn = 0);
void tick(baker::Canvas& c, double cx, double cy, double r);
void cross(baker::Canvas& c, double cx, double cy, double r, baker::Rgba colour);
void plus(baker::Canvas& c, double cx, double cy, double r, baker::Rgba colour);
void padlock(baker::Canvas& c, double cx, double cy, double r);
void hammer(baker::Canvas& c, double cx, double cy, double r);
void giftBox(baker::Canvas& c, double cx, double cy, double r, bool open);
void gear(baker::Canvas& c, double cx, double cy, double r);
void musicNote(baker::Canvas& c, double cx, double cy, double r, baker::Rgba colour);
void speaker(baker::Canvas& c, double cx, double cy, double r, baker::Rgba colour);
void bag(baker::Canvas& c, double cx, double cy, double r);
void calendar(baker::Canvas& c, double cx, double cy, double r);
void mapScroll(baker::Canvas& c, double cx, double cy, double r);
void crossArrows(baker::Canvas& c, double cx, double cy, double r);
void heartIcon(baker::Canvas& c, double cx, double cy, double r);

}  // namespace art
