#pragma once

#include "engine/math/Geometry.h"

#include <string>

namespace engine {
class Scene;
}

namespace desktop {

// A scene that shows every kind of drawing the engine has, built from small
// assets it writes itself: two atlases (pieces with a rotated and a trimmed
// frame; interface pictures), a bitmap font drawn from a TrueType font, and a
// particle file. The launcher shows it until the game takes over; the
// screenshot tests and the render benchmark use the same assets and layout.
namespace showcase {

// Asset names, relative to the folder the assets were written to.
constexpr const char* kPiecesSheet = "showcase/pieces.plist";
constexpr const char* kUiSheet = "showcase/ui.plist";
constexpr const char* kBitmapFont = "showcase/font.fnt";
constexpr const char* kParticles = "showcase/sparkle.json";
// The TrueType font the labels and the bitmap font are made from.
constexpr const char* kTrueTypeFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Frame names and the colours drawn into them.
constexpr const char* kPieceFrames[4] = {"piece_red", "piece_green", "piece_blue", "piece_yellow"};
constexpr unsigned char kPieceColors[4][3] = {
    {230, 40, 40}, {40, 200, 60}, {50, 90, 230}, {240, 210, 30}};
// 40 × 80 upright: top half red, bottom half blue; stored turned in the page.
constexpr const char* kRotatedFrame = "piece_rotated";
// 80 × 80 untrimmed; the kept 40 × 40 cyan square sits 10 right and 10 up of centre.
constexpr const char* kTrimmedFrame = "piece_trimmed";
// 64 × 64: an opaque white 52 × 52 square with a transparent 6-pixel margin.
constexpr const char* kCellFrame = "cell";
constexpr const char* kPanelFrame = "panel";  // 64 × 64 solid grey (200, 200, 200)
constexpr const char* kRingFrame = "ring";    // 64 × 64 solid magenta
constexpr const char* kDotFrame = "dot";      // 32 × 32 white disc

// Layout of the showcase scene, in design units (480 × 800, y up).
constexpr unsigned char kBackground[3] = {30, 40, 80};
constexpr unsigned char kBoardFill[3] = {255, 140, 0};
constexpr float kCell = 64;
constexpr int kBoardSize = 6;
constexpr engine::Vec2 kBoardOrigin{48, 250};  // bottom-left of cell (0, 0)
constexpr engine::Vec2 kRadialAt{100, 140};    // 25 %, the ring frame at 1.5×
constexpr engine::Vec2 kRotatedAt{220, 140};
constexpr engine::Vec2 kTrimmedAt{320, 140};
constexpr engine::Vec2 kTintedAt{420, 140};   // panel tinted red at half opacity
constexpr engine::Vec2 kOverlapAt{400, 60};   // red (z 2, added first) over blue (z 1)
constexpr engine::Vec2 kTitleAt{240, 730};    // bitmap-font label, white
constexpr engine::Vec2 kCaptionAt{240, 680};  // TrueType label
constexpr engine::Vec2 kBarAt{160, 60};       // bar progress, 50 %, grows to the right
constexpr engine::Vec2 kStatusAt{240, 18};    // last touch or key; a dot follows touches

// A cell of the checkerboard stencil: shown where row + column is even.
inline bool isBoardCellOpen(int row, int col) {
    return (row + col) % 2 == 0;
}
inline engine::Vec2 boardCellCentre(int row, int col) {
    return {kBoardOrigin.x + (col + 0.5f) * kCell, kBoardOrigin.y + (row + 0.5f) * kCell};
}

// Writes the assets below `folder`/showcase/. False with the reason in `error`.
bool writeAssets(const std::string& folder, std::string& error);
// Loads the two atlases into the sprite-frame cache (after writeAssets and
// with `folder` on the search path). False after a log line.
bool loadSheets();

engine::Scene* createScene();
// The render benchmark's frame: `sprites` sprites from both atlases (the
// pieces inside a clipping board), three bitmap-font labels and a TrueType one.
engine::Scene* createBenchScene(int sprites);

}  // namespace showcase
}  // namespace desktop
