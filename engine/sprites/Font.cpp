/*
 * Turns font files into glyph pictures on texture pages plus the metrics needed to lay out text.
 * Bitmap fonts are parsed whole from .fnt text, and the first bad line abandons the font. TrueType
 * fonts load only their outlines and line metrics at first; getGlyph then rasterises each
 * character when it is first asked for, packing it onto the last page and remembering both hits
 * and misses. FontCache sits in front of both kinds, holds a reference to each font and remembers
 * which ones failed to load.
 */
#include "engine/sprites/Font.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/AssetPath.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

// One line of a .fnt file: its tag and key=value pairs (values unquoted).
struct FntLine {
    std::string tag;
    std::unordered_map<std::string, std::string> values;

    // Takes the value only if all of it is a decimal number below 1,000,000 in size, so "12px" is
    // refused. The limit keeps sums such as x + w small and lets the values fit a float exactly. A
    // missing or empty value leaves `out` untouched, which lets callers preset a default.
    bool integer(const char* key, long& out) const {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty()) return false;
        char* end = nullptr;
        out = std::strtol(it->second.c_str(), &end, 10);
        return *end == '\0' && std::labs(out) < 1000000;
    }
};

// Each pass of the main loop consumes at least one character, so it ends on malformed text too. A
// quoted value may hold spaces, and an unclosed quote runs to the end of the line. A repeated key
// keeps its last value, and a value with no key before it is dropped.
FntLine splitFntLine(const std::string& line) {
    FntLine out;
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        out.tag += line[i++];
    while (true) {
        skipSpace();
        if (i >= line.size()) break;
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t')
            key += line[i++];
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                ++i;
                while (i < line.size() && line[i] != '"') value += line[i++];
                if (i < line.size()) ++i;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value += line[i++];
            }
        }
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// A stream's default format gives six significant digits, so 24 becomes "24" and 24.5 stays
// "24.5". Sizes that agree to six digits share one key.
std::string sizeKey(float size) {
    std::ostringstream s;
    s << size;
    return s.str();
}

}  // namespace

// ---- bitmap fonts ----

BitmapFont* BitmapFont::create(const std::string& fntPath) {
    std::optional<std::string> text = Files::shared().readText(fntPath);
    if (!text) {
        Log::error("BitmapFont: font file '" + fntPath + "' not found");
        return nullptr;
    }
    return createWithText(*text, fntPath);
}

BitmapFont* BitmapFont::createWithText(const std::string& text, const std::string& fntPath) {
    auto fail = [&fntPath](int lineNo, const std::string& why) -> BitmapFont* {
        Log::error("BitmapFont: '" + fntPath + "' line " + std::to_string(lineNo) + ": " + why);
        return nullptr;
    };
    RefPtr<BitmapFont> font;
    {
        // The new object starts with one reference of its own. RefPtr adds another, and release
        // gives up the first, so every early return below frees the half-built font.
        auto* f = new BitmapFont();
        font = f;
        f->release();
    }
    long scaleW = 0, scaleH = 0, pageCount = 0;
    bool haveCommon = false;
    std::vector<std::string> pageFiles;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const FntLine line = splitFntLine(raw);
        if (line.tag == "common") {
            long lineHeight = 0, base = 0;
            if (!line.integer("lineHeight", lineHeight) || !line.integer("base", base) ||
                !line.integer("scaleW", scaleW) || !line.integer("scaleH", scaleH) ||
                lineHeight <= 0 || scaleW <= 0 || scaleH <= 0)
                return fail(lineNo, "'common' needs lineHeight, base, scaleW and scaleH");
            // A 'common' line without a usable page count is read as having one page.
            if (!line.integer("pages", pageCount)) pageCount = 1;
            if (pageCount < 1 || pageCount > 16)
                return fail(lineNo, "'pages' must be from 1 to 16");
            font->lineHeight_ = static_cast<float>(lineHeight);
            font->base_ = static_cast<float>(base);
            // One empty slot for each page; a slot still empty after the last line means that its
            // 'page' line was missing.
            pageFiles.assign(static_cast<size_t>(pageCount), "");
            haveCommon = true;
        } else if (line.tag == "page") {
            long id = -1;
            auto file = line.values.find("file");
            if (!haveCommon) return fail(lineNo, "'page' before 'common'");
            if (!line.integer("id", id) || id < 0 || id >= pageCount || file == line.values.end())
                return fail(lineNo, "'page' needs an id below the page count and a file");
            if (!isSafeRelativeAssetPath(file->second))
                return fail(lineNo, "page file '" + file->second +
                                        "' must be a relative path inside the font's folder tree");
            // With fntPath "fonts/a.fnt", the file "a.png" becomes "fonts/a.png".
            pageFiles[static_cast<size_t>(id)] = assetFolderOf(fntPath) + file->second;
        } else if (line.tag == "char") {
            long id, x, y, w, h, xo, yo, xa, page = 0;
            if (!haveCommon) return fail(lineNo, "'char' before 'common'");
            if (!line.integer("id", id) || !line.integer("x", x) || !line.integer("y", y) ||
                !line.integer("width", w) || !line.integer("height", h) ||
                !line.integer("xoffset", xo) || !line.integer("yoffset", yo) ||
                !line.integer("xadvance", xa) || id < 0)
                return fail(lineNo,
                            "'char' needs id, x, y, width, height, xoffset, yoffset and xadvance");
            // The result is ignored on purpose: without a page key, the preset 0 stands. The range
            // check that follows keeps the glyph's page a valid index.
            line.integer("page", page);
            if (page < 0 || page >= pageCount) return fail(lineNo, "'char' names no page");
            // Touching the edge is allowed: on a page 512 wide, x = 500 with w = 12 passes and w =
            // 13 fails.
            if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > scaleW || y + h > scaleH)
                return fail(lineNo, "char " + std::to_string(id) + " lies outside its page");
            Glyph g;
            g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                          static_cast<float>(h));
            g.offset = Vec2(static_cast<float>(xo), static_cast<float>(yo));
            g.advance = static_cast<float>(xa);
            g.page = static_cast<int>(page);
            font->glyphs_[static_cast<uint32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            long first, second, amount;
            if (!line.integer("first", first) || !line.integer("second", second) ||
                !line.integer("amount", amount) || first < 0 || second < 0)
                return fail(lineNo, "'kerning' needs first, second and amount");
            // The pair is ordered, so kerning for "AV" says nothing about "VA".
            font->kerning_[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] =
                static_cast<float>(amount);
        }
        // info, chars, kernings and unknown tags carry nothing we use.
    }
    if (!haveCommon) {
        Log::error("BitmapFont: '" + fntPath + "' has no 'common' line");
        return nullptr;
    }
    // Pages are added in id order, so a glyph's page number indexes pages_ directly.
    for (size_t i = 0; i < pageFiles.size(); ++i) {
        if (pageFiles[i].empty()) return fail(lineNo, "page " + std::to_string(i) + " has no file");
        font->pages_.push_back(TextureCache::shared().addImage(pageFiles[i]));
    }
    // The extra reference is the one autorelease later gives up. Without it, the local RefPtr
    // would free the font on return.
    font->retain();
    font->autorelease();
    return font.get();
}

const Glyph* BitmapFont::getGlyph(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(uint32_t first, uint32_t second) const {
    auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0.f : it->second;
}

// ---- TrueType fonts ----

struct TrueTypeFont::Face {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    float pixelScale = 1;  // font units → page pixels
};

// Defined here, where Face is complete, because unique_ptr needs the full type to delete it.
TrueTypeFont::~TrueTypeFont() = default;

TrueTypeFont* TrueTypeFont::create(const std::string& ttfPath, float fontSize) {
    // Written as a negated range so that a NaN size is refused as well.
    if (!(fontSize > 0 && fontSize <= 512)) {
        Log::error("TrueTypeFont: '" + ttfPath + "' at size " + sizeKey(fontSize) +
                   ": the size must be above 0 and at most 512");
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    if (!Files::shared().readBytes(ttfPath, face->bytes)) {
        Log::error("TrueTypeFont: font file '" + ttfPath + "' not found");
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (face->bytes.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        Log::error("TrueTypeFont: '" + ttfPath + "' is not a TrueType font we can read");
        return nullptr;
    }
    auto* font = new TrueTypeFont();
    font->key_ = "ttf:" + ttfPath + "@" + sizeKey(fontSize);
    // Metrics are taken at twice the design size: a font of size 24 is scaled so that ascent to
    // descent spans 48 pixels. scale_ tells users of the font to divide by the same factor.
    face->pixelScale = stbtt_ScaleForPixelHeight(&face->info, fontSize * kOversample);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    // stb_truetype gives descent as a negative number below the baseline, so subtracting it adds
    // to the height.
    font->lineHeight_ = std::ceil((ascent - descent + gap) * face->pixelScale);
    font->base_ = std::round(ascent * face->pixelScale);
    font->scale_ = kOversample;
    font->face_ = std::move(face);
    font->autorelease();
    return font;
}

// Fills in the metrics and draws the glyph at the pen on the last page, opening a new shelf or
// page when it does not fit. Returns false if the font lacks the character or its picture is too
// big for an empty page.
bool TrueTypeFont::rasterise(uint32_t codepoint, Glyph& out) {
    const stbtt_fontinfo& info = face_->info;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    if (index == 0 && codepoint != 0) return false;
    const float s = face_->pixelScale;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    out.advance = advance * s;
    // The box is measured from the baseline with y down, so y0 is negative above it. Adding base_
    // measures from the line's top instead: base 38 and y0 = -30 give 8.
    out.offset = Vec2(static_cast<float>(x0), base_ + y0);
    out.page = 0;
    out.rect = Rect();
    if (w <= 0 || h <= 0) return true;  // a space: advance only
    // A blank pixel is kept on each side, so the largest picture that fits is 510 × 510. Passing
    // this test guarantees that a fresh page has room.
    if (w + 2 > kPageSide || h + 2 > kPageSide) return false;
    // At penX_ = 480 a glyph 31 wide still fits (480 + 31 + 1 = 512), but one 32 wide starts a new
    // shelf. The shelf moves down by the tallest glyph so far plus one blank row.
    if (pages_.empty() || penX_ + w + 1 > kPageSide) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    // Checked after the shelf move, since that may have pushed the pen past the bottom. Earlier
    // pages are not returned to, so their leftover space stays blank.
    if (pages_.empty() || penY_ + h + 1 > kPageSide) {
        const std::string key = key_ + "#" + std::to_string(pages_.size());
        // One byte a pixel: the glyphs are white, only their coverage varies.
        std::vector<uint8_t> blank(static_cast<size_t>(kPageSide) * kPageSide, 0);
        pages_.push_back(
            Texture2D::createWhiteWithAlpha(key, kPageSide, kPageSide, std::move(blank)));
        penX_ = penY_ = 1;
        rowHeight_ = 0;
    }
    Texture2D* page = pages_.back().get();
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, s, s, index);
    std::vector<uint8_t>& px = page->editPixels();
    // Copies row by row, because the coverage rows are w bytes long and the page rows kPageSide.
    for (int y = 0; y < h; ++y)
        std::copy_n(&coverage[static_cast<size_t>(y) * w], w,
                    &px[static_cast<size_t>(penY_ + y) * kPageSide + penX_]);
    page->markChanged();
    out.rect = Rect(static_cast<float>(penX_), static_cast<float>(penY_), static_cast<float>(w),
                    static_cast<float>(h));
    out.page = static_cast<int>(pages_.size() - 1);
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

// The returned pointer outlives later additions, since unordered_map does not move its elements
// when it grows. Failures are noted in missing_ so that the font is not searched again for them.
const Glyph* TrueTypeFont::getGlyph(uint32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    if (missing_.count(codepoint)) return nullptr;
    Glyph g;
    if (!rasterise(codepoint, g)) {
        missing_[codepoint] = true;
        return nullptr;
    }
    return &(glyphs_[codepoint] = g);
}

// The kerning comes in font units and is scaled to page pixels like the other metrics.
float TrueTypeFont::getKerning(uint32_t first, uint32_t second) const {
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(first),
                                         static_cast<int>(second)) *
           face_->pixelScale;
}

// ---- the cache ----

FontCache& FontCache::shared() {
    static auto* cache = new FontCache();  // lives as long as the process
    return *cache;
}

// The "fnt:" and "ttf:" prefixes keep the two kinds apart in one map, which is what makes the
// static_cast here valid. A failed path returns null without another attempt until failed_ is
// cleared.
BitmapFont* FontCache::getBitmapFont(const std::string& fntPath) {
    const std::string key = "fnt:" + fntPath;
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return static_cast<BitmapFont*>(it->second.get());
    if (failed_.count(key)) return nullptr;
    BitmapFont* font = BitmapFont::create(fntPath);
    if (!font) {
        failed_[key] = true;
        return nullptr;
    }
    // create returns an autoreleased font; the map's RefPtr is what keeps it alive afterwards.
    fonts_[key] = font;
    return font;
}

TrueTypeFont* FontCache::getTrueTypeFont(const std::string& ttfPath, float fontSize) {
    const std::string key = "ttf:" + ttfPath + "@" + sizeKey(fontSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return static_cast<TrueTypeFont*>(it->second.get());
    if (failed_.count(key)) return nullptr;
    TrueTypeFont* font = TrueTypeFont::create(ttfPath, fontSize);
    if (!font) {
        failed_[key] = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

void FontCache::removeUnusedFonts() {
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        // A count of 1 means that only this cache holds the font.
        if (it->second->getReferenceCount() == 1)
            it = fonts_.erase(it);
        else
            ++it;
    }
    // Forgetting failures lets a file that was missing before be tried again, and logged again if
    // it still fails.
    failed_.clear();
}

// Fonts held elsewhere live on, but the next request for the same key creates a separate font with
// pages of its own.
void FontCache::removeAll() {
    fonts_.clear();
    failed_.clear();
}

}  // namespace engine
