#pragma once

#include "tools/baker/Canvas.h"

// The two bitmap fonts of the game. Both hold every printable ASCII character
// (the game prints digits, Latin letters and "x/-.:$%+!?" in its labels) and
// are drawn large, since the labels show them at 0.33-0.6 scale.
namespace art {

struct FontStyle {
    const char* file;  // path in the tree; the page PNG sits beside it
    const char* face;
    double size;     // ascent-to-descent height in pixels
    double outline;  // outline width in pixels
    double shadowY;  // drop shadow below the outline
    double spacing;  // extra advance, in outline widths
    baker::Rgba top, middle, bottom, outlineColour, shadow;
    double shine;
};

inline constexpr int kFirstGlyph = 32;
inline constexpr int kLastGlyph = 126;
inline constexpr const char* kTtfFile = "Font/Comfortaa-Bold.ttf";

// fnt_common: labels and numbers on the HUD, map and dialogs (white on plum).
// fnt_commen: the floating score numbers (sunny yellow on brown).
inline const FontStyle kFonts[] = {
    {"Font/fnt_common.fnt", "Comfortaa Bold", 64, 6, 4, 0.9, baker::Rgba::hex(0xffffff),
     baker::Rgba::hex(0xfff4fc), baker::Rgba::hex(0xf0d8ff), baker::Rgba::hex(0x4a1f5c),
     baker::Rgba::hex(0x1a0620, 0.6), 0.25},
    {"Font/fnt_commen.fnt", "Comfortaa Bold", 64, 6, 4, 0.9, baker::Rgba::hex(0xfffbd0),
     baker::Rgba::hex(0xffd23c), baker::Rgba::hex(0xff8c1a), baker::Rgba::hex(0x6a2a08),
     baker::Rgba::hex(0x2a0c00, 0.6), 0.3},
};

}  // namespace art
