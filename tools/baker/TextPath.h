#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace baker {

// The open font the game's text is drawn with, loaded once by the baker
// before any drawing starts; drawing code turns text into cairo paths with it
// so words, badges and bitmap-font glyphs share one outline.
class UiFont {
public:
    static bool load(const std::string& path, std::string* error);
    static const UiFont& get();

    enum class Align { Left, Centre, Right };
    // Adds the outline of `text` to the current path; (x, y) is the baseline
    // point at the alignment edge; `size` is the pixel height of the font's
    // ascent-to-descent box.
    void path(cairo_t* cr, const std::string& text, double x, double y, double size,
              Align align = Align::Centre, double tracking = 0) const;
    // The outline of one code point at the origin (baseline, left bearing);
    // false when the font has no glyph for it.
    bool glyphPath(cairo_t* cr, int codepoint, double x, double y, double size) const;
    double width(const std::string& text, double size, double tracking = 0) const;
    double advance(int codepoint, double size) const;
    double kern(int a, int b, double size) const;
    double ascent(double size) const;   // above the baseline, positive
    double descent(double size) const;  // below the baseline, positive
    bool hasGlyph(int codepoint) const;
    const std::vector<unsigned char>& data() const { return data_; }

private:
    double scaleFor(double size) const;
    std::vector<unsigned char> data_;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace baker
