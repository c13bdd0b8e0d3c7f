// A still of a game screen put together from the baked frames the way the
// game places them (background, goal bar, a 9 x 9 board with its outline,
// booster bar), to judge the art together rather than frame by frame.
#include "tools/baker/Bake.h"

#include "assets/art/Ui.h"
#include "tools/baker/ImageFiles.h"

#include <cmath>
#include <map>

namespace baker {

namespace {

// Draws frames by name onto a canvas, in call order, so later calls cover earlier ones. It keeps
// pointers into the drawn frames and a reference to the canvas, so both must outlive it. Unknown
// names are collected instead of stopping the drawing, which lets one run report all of them.
class Stage {
public:
    Stage(const DrawnFrames& drawn, Canvas& canvas) : canvas_(canvas) {
        // If two frames share a name, the later one wins.
        for (const Frame& f : drawn.frames) byName_[f.name] = &f;
    }
    bool has(const std::string& name) const { return byName_.count(name) > 0; }
    // Draws a frame centred on (cx, cy) in design units (y down) at its
    // content size times (sx, sy), rotated clockwise by `degrees`.
    void place(const std::string& name, double cx, double cy, double sx = 1, double sy = 1,
               double degrees = 0) {
        const auto it = byName_.find(name);
        if (it == byName_.end()) {
            missing_ += name + " ";
            return;
        }
        const Frame& f = *it->second;
        cairo_t* cr = canvas_.cr();
        cairo_surface_t* s =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.pixels.width, f.pixels.height);
        const int stride = cairo_image_surface_get_stride(s);
        uint8_t* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < f.pixels.height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < f.pixels.width; ++x) {
                const uint8_t* p = f.pixels.at(x, y);
                const uint32_t a = p[3];
                // Cairo expects colours multiplied by alpha, while frames store them straight: 200
                // at alpha 128 becomes 100.
                row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) |
                         (p[2] * a / 255);
            }
        }
        cairo_surface_mark_dirty(s);
        cairo_save(cr);
        // The calls act on the picture in reverse order: it is centred on its source centre,
        // scaled, rotated about that point, then moved to (cx, cy). Rotating before the move to
        // (cx, cy) would swing it around the canvas corner.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, degrees * M_PI / 180);
        // Dividing by the frame's own scale turns its pixels into design units: 128 pixels at
        // scale 2 cover 64 units when sx is 1.
        cairo_scale(cr, sx / f.scale, sy / f.scale);
        // Offsets are in the frame's pixels, so they are applied inside the scale. The vertical
        // one counts upwards and is negated for cairo.
        cairo_translate(cr, f.offsetX - f.pixels.width / 2.0, -f.offsetY - f.pixels.height / 2.0);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
    // Draws anchored: (ax, ay) of the picture (0..1, y down) sits on (x, y).
    void anchored(const std::string& name, double x, double y, double ax, double ay, double sx,
                  double sy) {
        const auto it = byName_.find(name);
        if (it == byName_.end()) {
            missing_ += name + " ";
            return;
        }
        // The untrimmed size in design units, so transparent margins count when anchoring.
        const double w = it->second->sourceW / it->second->scale * sx;
        const double h = it->second->sourceH / it->second->scale * sy;
        // Converts the anchor to a centre. With (0.5, 1) the centre moves up by half the height,
        // which puts the bottom edge on y.
        place(name, x + (0.5 - ax) * w, y + (0.5 - ay) * h, sx, sy);
    }
    const std::string& missing() const { return missing_; }

private:
    Canvas& canvas_;
    std::map<std::string, const Frame*> byName_;
    std::string missing_;
};

const std::string kSym = "images/plist/tex_symbol/";
const std::string kMap = "images/plist/tex_map/";
const std::string kD1 = "images/plist/dialog1/";

}  // namespace

// Paints the screen from back to front, so the order of the blocks decides what covers what.
// Positions are in a 480 x 800 design space drawn at 2 pixels per unit.
bool writeMockScreen(const DrawnFrames& drawn, const std::string& path, std::string* error) {
    Canvas canvas(480, 800, 2);
    Stage st(drawn, canvas);
    st.place("images/background/back_game0.jpg", 240, 400);

    // The board: 9 x 9, piece scale 0.4, centred on (240, 420).
    const int rows = 9, cols = 9;
    // A cell is 51.2 units, and (x0, y0) is the centre of the top left cell, four cells from the
    // board's middle: (35.2, 215.2).
    const double s = 0.4, cell = 128 * s, x0 = 240 - 4 * cell, y0 = 420 - 4 * cell;
    // Scales that make 86 x 100 units span a cell plus one unit. So 43 * bx and 50 * by are both
    // 26.1, half a unit past the cell's edge at 25.6.
    const double bx = (cell + 1) / 86, by = (cell + 1) / 100;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const double x = x0 + c * cell, y = y0 + r * cell;
            // Outline pieces of the edge cells, placed as the board's BorderCell does.
            if (r == 0) st.anchored(kMap + "borders_8.png", x, y - 50 * by, 0.5, 1, bx, by);
            // Each outline piece is anchored on the side that faces the board, so it grows
            // outwards whatever its thickness. Corner cells get two sides and a corner piece.
            if (r == rows - 1) st.anchored(kMap + "borders_2.png", x, y + 50 * by, 0.5, 0, bx, by);
            if (c == 0) st.anchored(kMap + "borders_4.png", x - 43 * bx, y, 1, 0.5, bx, by);
            if (c == cols - 1) st.anchored(kMap + "borders_6.png", x + 43 * bx, y, 0, 0.5, bx, by);
            if (r == 0 && c == 0)
                st.anchored(kMap + "borders_7.png", x - 43 * bx, y - 50 * by, 1, 1, bx, by);
            if (r == 0 && c == cols - 1)
                st.anchored(kMap + "borders_9.png", x + 43 * bx, y - 50 * by, 0, 1, bx, by);
            if (r == rows - 1 && c == cols - 1)
                st.anchored(kMap + "borders_3.png", x + 43 * bx, y + 50 * by, 0, 0, bx, by);
            if (r == rows - 1 && c == 0)
                st.anchored(kMap + "borders_1.png", x - 43 * bx, y + 50 * by, 1, 0, bx, by);
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const std::string tile = (r + c) % 2 ? "map_cell_2.png" : "map_cell_1.png";
            // The factor is 0.8, at which a tile 64 units wide fills its cell exactly.
            st.place(kMap + tile, x0 + c * cell, y0 + r * cell, cell / 64, cell / 64);
        }
    }
    // Jelly along the two bottom rows, under the pieces.
    for (int c = 0; c < cols; ++c) {
        // Columns 0, 3 and 6 get jelly2 and the others jelly1; the row above has jelly in the odd
        // columns only.
        st.place(kSym + (c % 3 ? "jelly1.png" : "jelly2.png"), x0 + c * cell, y0 + 8 * cell, s, s);
        if (c % 2) st.place(kSym + "jelly1.png", x0 + c * cell, y0 + 7 * cell, s, s);
    }
    // A fixed seed gives the same board on every run, so two stills differ only where the art
    // does.
    unsigned seed = 12345;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition, so the sequence is the same everywhere. The first
        // step leaves 54236 in the upper bits, and 54236 % 6 + 1 = 3.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % 6 + 1;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // A number is drawn even for cells replaced below, so moving a special piece does not
            // reshuffle the rest.
            std::string piece = kSym + "candy_1_" + std::to_string(next()) + ".png";
            if (r == 2 && c == 3) piece = kSym + "candy_2_2.png";
            if (r == 5 && c == 6) piece = kSym + "candy_4_5.png";
            if (r == 6 && c == 2) piece = kSym + "target_same.png";
            if (r == 3 && c == 7) piece = kSym + "candy_6_3_0.png";
            if (r == 1 && c == 5) piece = kSym + "candy_3_4.png";
            if (r == 4 && (c == 4 || c == 5)) piece = kSym + "stone2.png";
            if (r == 0 && c == 8) piece = kSym + "chocolate1.png";
            st.place(piece, x0 + c * cell, y0 + r * cell, s, s);
        }
    }
    st.place(kSym + "lock1.png", x0 + 1 * cell, y0 + 1 * cell, 0.95 * s, s);
    // Column 2.5 is the border between columns 2 and 3, so the bar straddles two cells of row 6.
    st.place(kMap + "map_bar_d0.png", x0 + 2.5 * cell, y0 + 6 * cell, 0.9 * s, 0.9 * s);

    // Goal bar.
    st.place(kD1 + "panel_up_bg.png", 240, 70);
    st.place(kD1 + "panel_up_moves.png", 66, 72);
    st.place(kD1 + "panel_up_ring_back.png", 414, 66, 0.9, 0.9);
    // Same centre and scale as the ring behind it, which must be drawn first.
    st.place(kD1 + "panel_up_bar1.png", 414, 66, 0.9, 0.9);
    for (int i = 0; i < 3; ++i)
        st.place(kD1 + (i < 2 ? "star_done.png" : "star_undone.png"), 372 + i * 28, 118, 0.55,
                 0.55);
    st.place(kD1 + "panel_up_target.png", 232, 74);
    const char* goals[3] = {"candy_1_3.png", "jelly1.png", "target_bear.png"};
    // Goals sit at x = 162, 232 and 302. The first two get a count below and to the right, the
    // third a check mark.
    for (int i = 0; i < 3; ++i) st.place(kSym + goals[i], 162 + 70 * i, 66, 0.42, 0.42);
    art::TextStyle label;
    art::text(canvas, "23", 66, 84, 32, label);
    art::text(canvas, "Moves", 66, 44, 14, label);
    art::text(canvas, "12", 176, 104, 16, label);
    art::text(canvas, "40", 246, 104, 16, label);
    st.place(kD1 + "mark_done.png", 318, 100, 0.5, 0.5);
    art::text(canvas, "8420", 414, 74, 20, label);
    art::text(canvas, "Level 12", 240, 28, 18, label);

    // Booster bar.
    st.place(kD1 + "panel_bottom_bg.png", 240, 745);
    const char* boosters[4] = {
        "images/plist/dialog3/magic_hammer.png", "images/plist/dialog3/magic_bomb.png",
        "images/plist/tex_symbol/target_bomb.png", "images/plist/dialog3/magic_same.png"};
    // One scale per booster picture, matched by index with the names above.
    const double icon[4] = {0.6, 0.6, 0.46, 0.6};
    for (int i = 0; i < 4; ++i) {
        // Slots are 92 units apart, at 70, 162, 254 and 346; the pause button at 438 continues the
        // same step.
        const double x = 70 + i * 92;
        st.place(kD1 + "booster_slot.png", x, 748, 0.9, 0.9);
        st.place(boosters[i], x, 748, icon[i], icon[i]);
        st.place(kD1 + "count_badge.png", x + 26, 722, 0.8, 0.8);
        art::text(canvas, std::to_string(3 - i % 3), x + 26, 728, 15, label);
    }
    st.place(kD1 + "btn_pause.png", 438, 748, 0.8, 0.8);
    // Checked once everything was placed, so the message lists every absent name. No picture is
    // written in that case.
    if (!st.missing().empty()) {
        if (error) *error = "mock screen: no frame " + st.missing();
        return false;
    }
    return writeImage(toImage(canvas.surface()), path, error);
}

}  // namespace baker
