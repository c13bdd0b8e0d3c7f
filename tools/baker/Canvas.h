#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace baker {

// A colour with straight (not premultiplied) alpha, components 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;

    static Rgba hex(uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0,
                alpha};
    }
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Mixes towards white (t > 0) or black (t < 0).
    Rgba shade(double t) const;
    Rgba mix(const Rgba& other, double t) const;
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// Builds a path on a cairo context (in the caller's coordinates); drawing
// helpers take one so that shadows, glows and clips follow the same outline.
using PathFn = std::function<void(cairo_t*)>;

// A picture being drawn: an ARGB surface of w x h design units at `scale`
// pixels per unit, with the context already scaled so drawing code works in
// design units. Owns the surface and the context.
class Canvas {
public:
    Canvas(double w, double h, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    double width() const { return w_; }
    double height() const { return h_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pw_; }
    int pixelHeight() const { return ph_; }

    // Paints the blurred outline of `path`, moved by (dx, dy), in `colour`: soft
    // shadows below pieces and glows around them. `blur` is in design units.
    void shadow(const PathFn& path, double dx, double dy, double blur, Rgba colour);
    // Same as shadow, but only inside `clip` (inner shading of a shape).
    void innerShadow(const PathFn& shape, double dx, double dy, double blur, Rgba colour);

private:
    cairo_surface_t* blurredMask(const PathFn& path, double blur, bool inverse);

    double w_, h_, scale_;
    int pw_, ph_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Straight-alpha RGBA pixels, row-major, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Copies a cairo ARGB32 surface (premultiplied) into straight RGBA.
Image toImage(cairo_surface_t* surface);
// Box-blurs an A8 or ARGB32 surface in place, three passes (close to a gaussian).
void blurSurface(cairo_surface_t* surface, double radiusPx);

// Path helpers, all centred on (cx, cy) unless stated.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
// A polygon with rounded corners through the given points (closed).
void roundedPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation, double rounding);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void dropPath(cairo_t* cr, double cx, double cy, double size);

void setSource(cairo_t* cr, Rgba c);
// Linear gradient from (x0,y0) to (x1,y1) through evenly spaced stops.
cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::vector<Rgba> stops);
cairo_pattern_t* radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                        std::vector<Rgba> stops);
// Fills the current path with the pattern and destroys the pattern.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern, bool preserve = false);

}  // namespace baker
