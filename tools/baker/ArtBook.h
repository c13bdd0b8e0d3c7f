#pragma once

#include "tools/baker/Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace baker {

using DrawFn = std::function<void(Canvas&)>;

// One picture the game names: its asset path (also its frame name), its
// content size in design units and the code that draws it.
struct PictureDesc {
    std::string name;
    double width = 0;
    double height = 0;
    DrawFn draw;
    // Cut transparent borders away when packing (frames keep their source size).
    bool trim = true;
    // Pixels per design unit; 0 takes the sheet's scale (1 for plain files).
    double scale = 0;
};

// The list of every picture to bake, filled by the drawing code in assets/art.
// A picture whose folder belongs to a sprite sheet becomes a frame of it; any
// other becomes a plain file (".png" or ".jpg").
class ArtBook {
public:
    void add(std::string name, double w, double h, DrawFn draw, bool trim = true, double scale = 0);
    // For a name with one "%d": adds one picture per value, each drawn with it.
    void addEach(const std::string& pattern, int first, int last, double w, double h,
                 const std::function<void(Canvas&, int)>& draw, bool trim = true);
    // A small text file that goes with the pictures (tables for layout authors).
    void addText(std::string name, std::string text);
    const std::vector<std::pair<std::string, std::string>>& texts() const { return texts_; }
    const std::vector<PictureDesc>& pictures() const { return pictures_; }
    std::vector<PictureDesc>& pictures() { return pictures_; }

private:
    std::vector<PictureDesc> pictures_;
    std::vector<std::pair<std::string, std::string>> texts_;
};

// printf-style "%d" / "%s" / "%c" substitution for picture names.
std::string format(const char* pattern, int value);
std::string format(const char* pattern, const std::string& value);

}  // namespace baker
