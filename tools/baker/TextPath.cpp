/*
 * Reads a TrueType font into memory and turns text into cairo outlines through stb_truetype. A
 * successful load fills the one shared font; get dereferences it without a check, so load has to
 * come first. Sizes in pixels become font units through one scale, which the metrics, the widths
 * and the outlines share. Text is walked byte by byte, each byte taken as one code point, and path
 * moves its pen by the same advances, kerning and tracking that width adds up, so alignment
 * matches what is drawn.
 */
#include "tools/baker/TextPath.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace baker {

struct UiFont::Impl {
    // Points into the owning font's data_ rather than copying it, so those bytes must stay put for
    // as long as this is used.
    stbtt_fontinfo info;
    // In unscaled font units; descent is normally negative, being below the baseline.
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
std::unique_ptr<UiFont> gFont;
}

bool UiFont::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font " + path;
        return false;
    }
    // Built aside and published only at the end: a failed load leaves the current font as it was.
    auto font = std::make_unique<UiFont>();
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->impl_ = new Impl;
    if (!stbtt_InitFont(&font->impl_->info, font->data_.data(),
                        stbtt_GetFontOffsetForIndex(font->data_.data(), 0))) {
        if (error) *error = "not a usable TrueType font: " + path;
        return false;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                          &font->impl_->lineGap);
    gFont = std::move(font);
    return true;
}

const UiFont& UiFont::get() {
    return *gFont;
}

double UiFont::scaleFor(double size) const {
    // With ascent 800 and descent -200, size 50 gives 50 / 1000 = 0.05 pixels per unit.
    return size / static_cast<double>(impl_->ascent - impl_->descent);
}

double UiFont::ascent(double size) const {
    return impl_->ascent * scaleFor(size);
}
double UiFont::descent(double size) const {
    return -impl_->descent * scaleFor(size);
}

bool UiFont::hasGlyph(int cp) const {
    // Index 0 is the font's missing-glyph slot.
    return stbtt_FindGlyphIndex(&impl_->info, cp) != 0;
}

double UiFont::advance(int cp, double size) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, cp, &adv, &lsb);
    return adv * scaleFor(size);
}

double UiFont::kern(int a, int b, double size) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, a, b) * scaleFor(size);
}

double UiFont::width(const std::string& text, double size, double tracking) const {
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        w += advance(cp, size) + tracking;
        if (i + 1 < text.size()) w += kern(cp, static_cast<unsigned char>(text[i + 1]), size);
    }
    // The loop adds tracking after each glyph; the last one is taken off, so three letters get two
    // gaps.
    return text.empty() ? 0 : w - tracking;
}

bool UiFont::glyphPath(cairo_t* cr, int cp, double x, double y, double size) const {
    if (!hasGlyph(cp)) return false;
    stbtt_vertex* v = nullptr;
    const int n = stbtt_GetCodepointShape(&impl_->info, cp, &v);
    const double s = scaleFor(size);
    double px = 0, py = 0;
    bool open = false;
    for (int i = 0; i < n; ++i) {
        // Font y grows upwards, cairo's downwards, hence the minus.
        const double vx = x + v[i].x * s, vy = y - v[i].y * s;
        switch (v[i].type) {
            case STBTT_vmove:
                // The shape data marks a new contour only by its move, so the previous one is
                // closed here and the last one after the loop.
                if (open) cairo_close_path(cr);
                cairo_move_to(cr, vx, vy);
                open = true;
                break;
            case STBTT_vline:
                cairo_line_to(cr, vx, vy);
                break;
            case STBTT_vcurve: {
                // Quadratic to cubic: control points two thirds of the way.
                const double qx = x + v[i].cx * s, qy = y - v[i].cy * s;
                // On one axis, from 0 by control 30 to 90, the cubic's controls are 20 and 50.
                cairo_curve_to(cr, px + 2.0 / 3 * (qx - px), py + 2.0 / 3 * (qy - py),
                               vx + 2.0 / 3 * (qx - vx), vy + 2.0 / 3 * (qy - vy), vx, vy);
                break;
            }
            case STBTT_vcubic:
                cairo_curve_to(cr, x + v[i].cx * s, y - v[i].cy * s, x + v[i].cx1 * s,
                               y - v[i].cy1 * s, vx, vy);
                break;
        }
        px = vx;
        py = vy;
    }
    if (open) cairo_close_path(cr);
    stbtt_FreeShape(&impl_->info, v);
    return true;
}

void UiFont::path(cairo_t* cr, const std::string& text, double x, double y, double size,
                  Align align, double tracking) const {
    const double w = width(text, size, tracking);
    // For x = 100 and a width of 40 the pen starts at 100, 80 or 60.
    double pen = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        // A missing glyph adds no outline, yet the pen still moves by its advance, as width
        // counted it.
        glyphPath(cr, cp, pen, y, size);
        pen += advance(cp, size) + tracking;
        if (i + 1 < text.size()) pen += kern(cp, static_cast<unsigned char>(text[i + 1]), size);
    }
}

}  // namespace baker
