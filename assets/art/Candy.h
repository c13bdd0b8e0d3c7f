#pragma once

#include "assets/art/Palette.h"
#include "tools/baker/Canvas.h"

// Drawing of the glossy pieces, shared by the board pieces, the goal icons and
// the booster pictures. Piece pictures are 128 x 128 units.
namespace art {

inline constexpr double kPiece = 128;

// The silhouette of colour c (1 heart, 2 star, 3 drop, 4 rounded square,
// 5 diamond, 6 round), centred on (cx, cy); k = 1 fills a piece picture.
baker::PathFn pieceShape(int colour, double cx, double cy, double k);

struct Gloss {
    bool shadow = true;
    double shadowAlpha = 0.38;
    double outline = 2.4;
    bool highlight = true;
    bool sparkle = true;
};

// Shadow, body gradient, inner depth, rim and highlight of a candy body whose
// outline is `shape` and whose half size is about `extent`.
void glossyBody(baker::Canvas& c, const baker::PathFn& shape, const PieceColour& col, double cx,
                double cy, double extent, const Gloss& gloss = {});
// Only the highlight and sparkle (drawn again over stripes and marks).
void glossHighlight(baker::Canvas& c, const baker::PathFn& shape, double cx, double cy,
                    double extent, bool sparkle = true);

// A plain piece of colour c at (cx, cy), size factor k.
void drawPiece(baker::Canvas& c, int colour, double cx, double cy, double k,
               const Gloss& gloss = {});

// Small emblem of colour c's silhouette (for eggs, scoops, time bombs): a flat
// light shape with a dark rim so the colour reads without hue.
void drawEmblem(baker::Canvas& c, int colour, double cx, double cy, double k);

// A soft glow of `colour` around `shape`.
void glow(baker::Canvas& c, const baker::PathFn& shape, baker::Rgba colour, double blur);

// Rainbow-piece ball: a dark chocolate sphere with sprinkles in all colours.
void drawRainbowBall(baker::Canvas& c, double cx, double cy, double r);
// A round black bomb with a fuse and a spark.
void drawBlackBomb(baker::Canvas& c, double cx, double cy, double r);

// Line piece of colour c (stripes across, or down when vertical).
void drawLinePiece(baker::Canvas& c, int colour, bool vertical);
// Bomb piece of colour c: its silhouette wrapped, glowing, with a fuse.
void drawColourBomb(baker::Canvas& c, int colour);
// Fly piece of colour c, wing-beat frame 0..3.
void drawFlyPiece(baker::Canvas& c, int colour, int frame);
// The round black bomb of the bomb booster, with an orange halo if asked.
void drawBombBoosterArt(baker::Canvas& c, double cx, double cy, double r, bool halo);

}  // namespace art
