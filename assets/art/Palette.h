#pragma once

#include "tools/baker/Canvas.h"

// The six piece colours in the game's colour order (1 Red, 2 Yellow, 3 Blue,
// 4 Green, 5 Purple, 6 Orange) and the shared UI colours.
namespace art {

struct PieceColour {
    const char* word;  // as the game spells it in names ("red", ...)
    baker::Rgba base;
    baker::Rgba light;
    baker::Rgba dark;
};

inline const PieceColour& pieceColour(int c) {
    static const PieceColour kColours[7] = {
        {"none", baker::Rgba::hex(0x9a9a9a), baker::Rgba::hex(0xe0e0e0),
         baker::Rgba::hex(0x404040)},
        {"red", baker::Rgba::hex(0xec2a3f), baker::Rgba::hex(0xff9c9c), baker::Rgba::hex(0x8c0a22)},
        {"yellow", baker::Rgba::hex(0xffc61a), baker::Rgba::hex(0xfff5a8),
         baker::Rgba::hex(0xb06a00)},
        {"blue", baker::Rgba::hex(0x2f8cff), baker::Rgba::hex(0xb0e2ff),
         baker::Rgba::hex(0x0a3a9c)},
        {"green", baker::Rgba::hex(0x3dc93d), baker::Rgba::hex(0xc4ffa6),
         baker::Rgba::hex(0x11702a)},
        {"purple", baker::Rgba::hex(0xa647e6), baker::Rgba::hex(0xe8c0ff),
         baker::Rgba::hex(0x4a1284)},
        {"orange", baker::Rgba::hex(0xff8a1c), baker::Rgba::hex(0xffd596),
         baker::Rgba::hex(0xa84000)},
    };
    return kColours[(c >= 1 && c <= 6) ? c : 0];
}

// UI colours: warm candy-shop pinks and creams with a deep plum for outlines.
inline const baker::Rgba kPlum = baker::Rgba::hex(0x4a1f5c);
inline const baker::Rgba kCream = baker::Rgba::hex(0xfff4e0);
inline const baker::Rgba kPink = baker::Rgba::hex(0xff6fa8);
inline const baker::Rgba kGold = baker::Rgba::hex(0xffc928);
inline const baker::Rgba kWhite = baker::Rgba::hex(0xffffff);
inline const baker::Rgba kBlack = baker::Rgba::hex(0x000000);

}  // namespace art
