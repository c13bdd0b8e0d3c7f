#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One character's picture and metrics, in font pixels. `rect` is in its page
// (top-left origin, y down); `offset` places the rect's top-left corner from
// the pen position on the line's top (y down); `advance` moves the pen.
struct Glyph {
    Rect rect;
    Vec2 offset;
    float advance = 0;
    int page = 0;
};

// What a label lays text out with: glyph pictures on texture pages, line
// height and kerning. Metrics are in font pixels; `getScale()` pixels make
// one design unit.
class Font : public Ref {
public:
    // Null for a character the font lacks.
    virtual const Glyph* getGlyph(uint32_t codepoint) = 0;
    virtual float getKerning(uint32_t first, uint32_t second) const { return 0; }
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    float getScale() const { return scale_; }
    size_t getPageCount() const { return pages_.size(); }
    Texture2D* getPage(size_t index) const {
        return index < pages_.size() ? pages_[index].get() : nullptr;
    }

protected:
    float lineHeight_ = 0, base_ = 0, scale_ = 1;
    std::vector<RefPtr<Texture2D>> pages_;
};

// A bitmap font in the common text ".fnt" format (lines of "tag key=value";
// docs/formats.md lists what we read); page pictures relative to the file.
class BitmapFont : public Font {
public:
    // Null, after one log line naming the file and the problem, when the file
    // is missing or malformed.
    static BitmapFont* create(const std::string& fntPath);
    static BitmapFont* createWithText(const std::string& text, const std::string& fntPath);

    const Glyph* getGlyph(uint32_t codepoint) override;
    float getKerning(uint32_t first, uint32_t second) const override;
    size_t getGlyphCount() const { return glyphs_.size(); }

private:
    BitmapFont() = default;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, float> kerning_;
};

// A TrueType font at one size, rasterised with stb_truetype. Glyphs are
// drawn on first use onto 512 × 512 pages (twice the design size, so text
// stays sharp in a larger window).
class TrueTypeFont : public Font {
public:
    static constexpr float kOversample = 2.f;
    static constexpr int kPageSide = 512;

    // Null, after one log line, when the file is missing or not a font.
    static TrueTypeFont* create(const std::string& ttfPath, float fontSize);

    const Glyph* getGlyph(uint32_t codepoint) override;
    float getKerning(uint32_t first, uint32_t second) const override;

protected:
    ~TrueTypeFont() override;

private:
    struct Face;
    TrueTypeFont() = default;
    bool rasterise(uint32_t codepoint, Glyph& out);

    std::string key_;
    std::unique_ptr<Face> face_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint32_t, bool> missing_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;  // shelf packing on the last page
};

// Fonts by file (and size), process-wide, so labels of one font share its
// pages and draw in one batch.
class FontCache {
public:
    static FontCache& shared();

    BitmapFont* getBitmapFont(const std::string& fntPath);
    TrueTypeFont* getTrueTypeFont(const std::string& ttfPath, float fontSize);
    // Drops fonts no label holds; their pages then become unused textures.
    void removeUnusedFonts();
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<Font>> fonts_;
    std::unordered_map<std::string, bool> failed_;  // logged once
};

}  // namespace engine
