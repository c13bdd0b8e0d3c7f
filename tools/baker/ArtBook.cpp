/*
 * Collects picture descriptions and side texts in call order; the drawing functions are stored
 * here and run later. The format helpers build names from a printf pattern.
 */
#include "tools/baker/ArtBook.h"

#include <cstdio>
#include <utility>

namespace baker {

void ArtBook::add(std::string name, double w, double h, DrawFn draw, bool trim, double scale) {
    PictureDesc desc;
    desc.name = std::move(name);
    desc.width = w;
    desc.height = h;
    desc.draw = std::move(draw);
    desc.trim = trim;
    desc.scale = scale;
    pictures_.push_back(std::move(desc));
}

void ArtBook::addEach(const std::string& pattern, int first, int last, double w, double h,
                      const std::function<void(Canvas&, int)>& draw, bool trim) {
    for (int v = first; v <= last; ++v) {
        // The lambda keeps its own copies of draw and v because it runs after this call has
        // returned. A range of 1 to 3 adds three pictures; first above last adds none.
        add(
            format(pattern.c_str(), v), w, h, [draw, v](Canvas& c) { draw(c, v); }, trim);
    }
}

void ArtBook::addText(std::string name, std::string text) {
    texts_.emplace_back(std::move(name), std::move(text));
}

std::string format(const char* pattern, int value) {
    // A longer result is cut to 511 characters plus the terminator.
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

std::string format(const char* pattern, const std::string& value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern, value.c_str());
    return buf;
}

}  // namespace baker
