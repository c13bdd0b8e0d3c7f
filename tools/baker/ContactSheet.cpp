/*
 * Composes pictures for judging the art from frames that were already drawn. Both writers follow
 * one path: paint a backdrop on a cairo surface, turn a frame's straight-alpha pixels into a
 * premultiplied surface, draw it scaled and centred in its cell, then convert the finished surface
 * back to an Image and write it. One lays out and labels the frames under a name prefix; the other
 * looks up a fixed grid of names and fails if one is absent. The frames are only read.
 */
#include "tools/baker/Bake.h"

#include "tools/baker/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace baker {

namespace {

// A cairo surface holding a copy of the image, premultiplied as cairo wants.
cairo_surface_t* toSurface(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    const int stride = cairo_image_surface_get_stride(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.height; ++y) {
        // Cairo chooses the stride and may pad a row beyond width * 4 bytes, so rows are found
        // through it.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            const uint32_t a = p[3];
            // Each pixel is one native-endian word with alpha on top. The division truncates: red
            // 200 at alpha 128 is stored as 100.
            row[x] =
                (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    // Cairo has to be told that the pixels were written behind its back, or it may draw from stale
    // content.
    cairo_surface_mark_dirty(s);
    return s;
}

// Draws a frame untrimmed-centred in a box of `box` pixels at (x, y).
void drawFrame(cairo_t* cr, const Frame& f, double x, double y, double box) {
    // Measured on the untrimmed size, so trimming does not change how large a picture appears. A
    // 256 pixel source in a 128 box gets 0.5; a smaller one stays at 1.0 and is not enlarged.
    const double fit = std::min(1.0, box / std::max(f.sourceW, f.sourceH));
    cairo_surface_t* s = toSurface(f.pixels);
    cairo_save(cr);
    cairo_translate(cr, x + box / 2, y + box / 2);
    cairo_scale(cr, fit, fit);
    // The kept rectangle's centre sits offset from the source centre (y up).
    cairo_translate(cr, f.offsetX - f.pixels.width / 2.0, -f.offsetY - f.pixels.height / 2.0);
    // The source is fixed to the transform in force at this call, so it must follow the
    // translations and the scale.
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

bool save(cairo_surface_t* surface, const std::string& path, bool grey, std::string* error) {
    Image img = toImage(surface);
    if (grey) img = toGrey(img);
    return writeImage(img, path, error);
}

}  // namespace

bool writeContactSheet(const DrawnFrames& drawn, const std::string& path, bool grey,
                       std::string* error) {
    if (drawn.frames.empty()) {
        if (error) *error = "no frames drawn for the contact sheet (bake pictures too)";
        return false;
    }
    // The 34 extra pixels of a cell hold two text lines: the picture ends at 130, the baselines
    // are at 142 and 156, and the cell ends at 162.
    const int box = 128, cellW = 200, cellH = 128 + 34, cols = 12;
    std::vector<const Frame*> shown;
    for (const Frame& f : drawn.frames) {
        if (f.name.rfind("images/plist/", 0) == 0) shown.push_back(&f);
    }
    const int n = static_cast<int>(shown.size());
    // Rounds up, so a part-filled last row gets its space: 25 frames give (25 + 11) / 12 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cellW, rows * cellH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.42, 0.46, 0.56);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10.5);
    for (int i = 0; i < n; ++i) {
        const Frame& f = *shown[static_cast<size_t>(i)];
        // Fills left to right, then down: frame 14 is column 2 of row 1, at (400, 162).
        const double x = (i % cols) * cellW, y = (i / cols) * cellH;
        // Alternate cell backdrops make the frame bounds readable.
        cairo_set_source_rgb(cr, (i + i / cols) % 2 ? 0.38 : 0.47, 0.42, 0.52);
        cairo_rectangle(cr, x, y, cellW, cellH);
        cairo_fill(cr);
        drawFrame(cr, f, x + (cellW - box) / 2.0, y + 2, box);
        std::string label = f.name;
        const size_t slash = label.rfind('/');
        std::string folder = slash == std::string::npos ? "" : label.substr(0, slash + 1);
        std::string file = slash == std::string::npos ? label : label.substr(slash + 1);
        // 13 is the length of "images/plist/", which is cut so that the label shows just the
        // sheet's folder.
        if (folder.rfind("images/plist/", 0) == 0) folder = folder.substr(13);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, x + 4, y + box + 14);
        cairo_show_text(cr, file.c_str());
        cairo_set_source_rgb(cr, 0.85, 0.88, 0.95);
        cairo_move_to(cr, x + 4, y + box + 28);
        cairo_show_text(cr, folder.c_str());
    }
    cairo_destroy(cr);
    const bool ok = save(surface, path, grey, error);
    cairo_surface_destroy(surface);
    return ok;
}

bool writePiecesPicture(const DrawnFrames& drawn, const std::string& path, std::string* error) {
    // Rows: plain, horizontal line, vertical line, bomb, fly; one column per colour.
    const char* rows[] = {
        "images/plist/tex_symbol/candy_1_%d.png", "images/plist/tex_symbol/candy_2_%d.png",
        "images/plist/tex_symbol/candy_3_%d.png", "images/plist/tex_symbol/candy_4_%d.png",
        "images/plist/tex_symbol/candy_6_%d_0.png"};
    const int box = 72, pad = 6;
    // One more gap than cells in each direction, so the outer edges are padded too: 474 x 396
    // pixels.
    const int w = 6 * box + 7 * pad, h = 5 * box + 6 * pad;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.30, 0.25, 0.45);
    cairo_paint(cr);
    for (int r = 0; r < 5; ++r) {
        for (int c = 1; c <= 6; ++c) {
            char name[128];
            std::snprintf(name, sizeof name, rows[r], c);
            const auto it = std::find_if(drawn.frames.begin(), drawn.frames.end(),
                                         [&](const Frame& f) { return f.name == name; });
            // An incomplete grid is not written: the first absent name ends the call, after
            // releasing the context and the surface.
            if (it == drawn.frames.end()) {
                if (error) *error = std::string("pieces picture: no frame ") + name;
                cairo_destroy(cr);
                cairo_surface_destroy(surface);
                return false;
            }
            drawFrame(cr, *it, pad + (c - 1) * (box + pad), pad + r * (box + pad), box);
        }
    }
    cairo_destroy(cr);
    const bool ok = save(surface, path, false, error);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace baker
