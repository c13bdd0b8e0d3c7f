/*
 * Draws with cairo in design units and hands the result over as pixels with straight alpha. Canvas
 * owns one surface and its context, whose scale maps design units to pixels. Shadows go through a
 * temporary mask that is blurred by repeated box passes and then painted in pixel space. The path
 * helpers append to the context's current path and paint nothing, so a fill, stroke or clip has to
 * follow. The gradient helpers build patterns that fillWith uses up.
 */
#include "tools/baker/Canvas.h"

#include <algorithm>
#include <cmath>

namespace baker {

// Positive t moves towards white, negative t towards black. The target carries the same alpha, so
// opacity stays as it was. A red of 0.2 with t = 0.25 becomes 0.2 + 0.8 * 0.25 = 0.4.
Rgba Rgba::shade(double t) const {
    if (t >= 0) return mix({1, 1, 1, a}, t);
    return mix({0, 0, 0, a}, -t);
}

// Linear in each channel, alpha included; t is not clamped, so values outside 0 to 1 overshoot.
Rgba Rgba::mix(const Rgba& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Canvas::Canvas(double w, double h, double scale) : w_(w), h_(h), scale_(scale) {
    // At least one pixel per side, however small the picture.
    pw_ = std::max(1, static_cast<int>(std::lround(w * scale)));
    ph_ = std::max(1, static_cast<int>(std::lround(h * scale)));
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw_, ph_);
    cr_ = cairo_create(surface_);
    // The factor comes from the rounded pixel size, not from scale, so the design area fills the
    // surface exactly. A width of 10.4 at scale 1 gives 10 pixels and a factor of 10 / 10.4.
    cairo_scale(cr_, static_cast<double>(pw_) / w, static_cast<double>(ph_) / h);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Paints the path into an alpha-only surface as large as the canvas and blurs it. With inverse the
// area outside the path is painted instead. The caller has to destroy the returned surface.
cairo_surface_t* Canvas::blurredMask(const PathFn& path, double blur, bool inverse) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw_, ph_);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t mtx;
    // The mask takes over the current transform, so a path drawn under a translation or rotation
    // lands on the same pixels as on the canvas.
    cairo_get_matrix(cr_, &mtx);
    cairo_set_matrix(m, &mtx);
    if (inverse) {
        // Under the even-odd rule the path cuts a hole in the big rectangle around it. The
        // rectangle reaches a full canvas size past each side, so it still covers the mask when
        // the drawing is shifted a little.
        cairo_set_fill_rule(m, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(m, -w_, -h_, 3 * w_, 3 * h_);
    }
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    blurSurface(mask, blur * scale_);
    return mask;
}

void Canvas::shadow(const PathFn& path, double dx, double dy, double blur, Rgba colour) {
    cairo_surface_t* mask = blurredMask(path, blur, false);
    cairo_save(cr_);
    // The mask is already in pixels, so the design scale must not apply a second time. The offsets
    // are scaled by hand and do not turn with a rotated drawing.
    cairo_identity_matrix(cr_);
    setSource(cr_, colour);
    cairo_mask_surface(cr_, mask, dx * scale_, dy * scale_);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

void Canvas::innerShadow(const PathFn& shape, double dx, double dy, double blur, Rgba colour) {
    cairo_surface_t* mask = blurredMask(shape, blur, true);
    cairo_save(cr_);
    // The clip is set before the transform is reset, because the shape is given in user units;
    // cairo keeps the clip in place on the surface afterwards. A path still pending on the context
    // would join this clip, as save and restore do not cover the path.
    shape(cr_);
    cairo_clip(cr_);
    cairo_identity_matrix(cr_);
    setSource(cr_, colour);
    cairo_mask_surface(cr_, mask, dx * scale_, dy * scale_);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

// Expects a 32-bit ARGB surface, whose pixels are native-endian words with alpha on top and
// colours multiplied by alpha. The flush makes cairo finish pending drawing before the bytes are
// read.
Image toImage(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    Image img;
    img.width = cairo_image_surface_get_width(surface);
    img.height = cairo_image_surface_get_height(surface);
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < img.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < img.width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            uint8_t* out = img.at(x, y);
            // Clear pixels have no colour to recover, and the division below would be by zero.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Undo the premultiplication, rounding to nearest.
            out[0] = static_cast<uint8_t>(std::min(255u, (((p >> 16) & 255) * 255 + a / 2) / a));
            // Half of alpha is added before dividing to round. With alpha 128 a stored 64 becomes
            // (64 * 255 + 64) / 128 = 128. The limit of 255 catches a colour stored larger than
            // its alpha.
            out[1] = static_cast<uint8_t>(std::min(255u, (((p >> 8) & 255) * 255 + a / 2) / a));
            out[2] = static_cast<uint8_t>(std::min(255u, ((p & 255) * 255 + a / 2) / a));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return img;
}

namespace {

// One box pass along rows (horizontal) of `channels` interleaved bytes.
void boxPass(uint8_t* data, int w, int h, int stride, int channels, int radius, bool vertical) {
    const int n = vertical ? h : w;
    const int lines = vertical ? w : h;
    std::vector<int> line(static_cast<size_t>(n));
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        for (int c = 0; c < channels; ++c) {
            auto px = [&](int i) -> uint8_t& {
                return vertical ? data[i * stride + l * channels + c]
                                : data[l * stride + i * channels + c];
            };
            // The line is copied first because results are written in place while the window still
            // needs the old values.
            for (int i = 0; i < n; ++i) line[i] = px(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? line[i] : 0;
            for (int i = 0; i < n; ++i) {
                // Cells beyond the ends count as 0 but the divisor stays the full window, so the
                // blur fades at the borders. With radius 1 the row 0, 90, 0 becomes 30, 30, 30.
                px(i) = static_cast<uint8_t>((sum + window / 2) / window);
                const int out = i - radius;
                const int in = i + radius + 1;
                // The sum slides by dropping one cell and adding one, so the cost per pixel does
                // not grow with the radius.
                if (out >= 0) sum -= line[out];
                if (in < n) sum += line[in];
            }
        }
    }
}

}  // namespace

void blurSurface(cairo_surface_t* surface, double radiusPx) {
    // Converts the wanted blur into the radius of one box: 6 pixels give 3.4, rounded to 3, a
    // window of 7. Below 1 the surface is left untouched.
    const int radius = static_cast<int>(std::lround(radiusPx / 3.0 * 1.7));
    if (radius < 1) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
    uint8_t* data = cairo_image_surface_get_data(surface);
    // Three box blurs in a row come close to a Gaussian. Rows and columns are done separately,
    // which gives the same shape as a square box for far less work.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, w, h, stride, channels, radius, false);
        boxPass(data, w, h, stride, channels, radius, true);
    }
    // Cairo has to be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side: a 100 x 20 box with r = 15 gets 10 and round
    // ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc. The
    // straight sides come from cairo joining one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The unit circle is stretched while the path is built, and the transform is restored before
    // any stroke, so the line width stays even. Neither radius may be 0, as cairo rejects a scale
    // by zero.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundedPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double r) {
    const size_t n = pts.size();
    if (n < 3) return;
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        const auto& p0 = pts[(i + n - 1) % n];
        const auto& p1 = pts[i];
        const auto& p2 = pts[(i + 1) % n];
        // Cut the corner at p1 by a quadratic-like arc between the two edge points.
        double ax = p0.first - p1.first, ay = p0.second - p1.second;
        double bx = p2.first - p1.first, by = p2.second - p1.second;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        // At most half of either edge is cut, so the cuts of neighbouring corners cannot overlap:
        // an edge of 10 with r = 8 gives 5. Neighbouring points must differ, since the next line
        // divides by the edge lengths.
        const double cut = std::min({r, la / 2, lb / 2});
        ax /= la, ay /= la, bx /= lb, by /= lb;
        const double sx = p1.first + ax * cut, sy = p1.second + ay * cut;
        const double ex = p1.first + bx * cut, ey = p1.second + by * cut;
        if (i == 0)
            cairo_move_to(cr, sx, sy);
        else
            cairo_line_to(cr, sx, sy);
        // Cubic through the corner with control points at 55 % towards it.
        cairo_curve_to(cr, sx + (p1.first - sx) * 0.55, sy + (p1.second - sy) * 0.55,
                       ex + (p1.first - ex) * 0.55, ey + (p1.second - ey) * 0.55, ex, ey);
    }
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        // Rotation 0 puts the first corner to the right of the centre, -M_PI / 2 puts it at the
        // top.
        const double a = rotation + 2 * M_PI * i / sides;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation, double rounding) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, starting with an outer one straight up. Five points
        // give ten corners, 36 degrees apart.
        const double a = rotation - M_PI / 2 + M_PI * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    if (rounding > 0)
        roundedPolygon(cr, pts, rounding);
    else {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
        cairo_close_path(cr);
    }
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // A plump heart: two lobes and a rounded tip, `s` is about the half width.
    cairo_new_sub_path(cr);
    // Starts at the lower tip, goes up the left side into the notch at cy - 0.52 * s, and returns
    // by the mirrored right side.
    cairo_move_to(cr, cx, cy + 0.92 * s);
    cairo_curve_to(cr, cx - 0.35 * s, cy + 0.62 * s, cx - 1.02 * s, cy + 0.22 * s, cx - 1.0 * s,
                   cy - 0.32 * s);
    cairo_curve_to(cr, cx - 0.98 * s, cy - 0.86 * s, cx - 0.3 * s, cy - 1.02 * s, cx,
                   cy - 0.52 * s);
    cairo_curve_to(cr, cx + 0.3 * s, cy - 1.02 * s, cx + 0.98 * s, cy - 0.86 * s, cx + 1.0 * s,
                   cy - 0.32 * s);
    cairo_curve_to(cr, cx + 1.02 * s, cy + 0.22 * s, cx + 0.35 * s, cy + 0.62 * s, cx,
                   cy + 0.92 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double s) {
    // A drop with its round belly below the centre and the point at the top.
    const double r = 0.72 * s;
    // The belly's centre lies 0.28 * s below cy and its radius is 0.72 * s, so the drop reaches
    // from cy - s to cy + s.
    const double by = cy + 0.28 * s;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 1.0 * s);
    cairo_curve_to(cr, cx + 0.2 * s, cy - 0.62 * s, cx + r, cy - 0.28 * s, cx + r, by);
    // With y pointing down, the arc from 0 to M_PI runs through the bottom, from the right side to
    // the left.
    cairo_arc(cr, cx, by, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, cy - 0.28 * s, cx - 0.2 * s, cy - 0.62 * s, cx, cy - 1.0 * s);
    cairo_close_path(cr);
}

void setSource(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

namespace {
void addStops(cairo_pattern_t* p, const std::vector<Rgba>& stops) {
    const size_t n = stops.size();
    for (size_t i = 0; i < n; ++i) {
        // Stops are spread evenly: three colours sit at 0, 0.5 and 1. A single colour is put at 0,
        // which avoids dividing 0 by 0.
        const double t = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
        cairo_pattern_add_color_stop_rgba(p, t, stops[i].r, stops[i].g, stops[i].b, stops[i].a);
    }
}
}  // namespace

// The caller owns the returned pattern; passing it to fillWith releases it.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::vector<Rgba> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    return p;
}

cairo_pattern_t* radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                        std::vector<Rgba> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    return p;
}

// Takes over the caller's reference to the pattern, so it must not be used again unless another
// reference is held. With preserve the path stays for a later stroke or fill.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, bool preserve) {
    cairo_set_source(cr, pattern);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace baker
