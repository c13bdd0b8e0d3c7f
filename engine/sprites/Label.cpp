/*
 * Turns UTF-8 text into glyph rectangles, and those into textured vertices. A factory fetches the
 * font and then calls setString, which hands over to relayout; that step rebuilds quads_ and the
 * content size from the text, font and alignment. Drawing reads the stored quads without laying
 * anything out, so a change to one of those inputs must be followed by relayout. buildQuads emits
 * the glyphs of a single font page at a time, because each page is its own texture.
 */
#include "engine/sprites/Label.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <cstdio>
#include <set>
#include <utility>

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// A character a font lacks is logged once per font file, not once per frame.
void reportMissing(const std::string& fontFile, uint32_t codepoint) {
    // The set is never freed, so a label laid out while other statics are being destroyed can
    // still use it.
    static auto* seen = new std::set<std::pair<std::string, uint32_t>>();
    if (!seen->insert({fontFile, codepoint}).second) return;
    Log::warning("Label: font '" + fontFile + "' has no character U+" + [codepoint] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", codepoint);
        return std::string(hex);
    }());
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    // Indexed by the number of continuation bytes. The pair C0 80 decodes to 0, which is below
    // kMin[1] = 0x80, so it is refused.
    static const uint32_t kMin[4] = {0, 0x80, 0x800,
                                     0x10000};  // shortest forms are the only valid ones
    std::vector<uint32_t> out;
    out.reserve(text.size());  // never more code points than bytes
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
        // continuation byte or a lead byte of F8 and above.
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (extra <= 0) {
            out.push_back(extra == 0 ? c : kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: five, four or three. For E2 82 AC this leaves
        // 2, and the loop then makes 0x82 and finally 0x20AC.
        uint32_t cp = c & (0x3Fu >> extra);
        // Must be tested before the loop, which would otherwise read past the end of a truncated
        // sequence.
        bool ok = i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Steps over just the bad byte, so a good character behind it survives: E2 82 41 gives
            // U+FFFD, U+FFFD, 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text) {
    auto* label = new Label();
    label->setAnchorPoint({0.5f, 0.5f});
    label->fontFile_ = fontFile;
    label->bitmapFont_ = true;
    label->font_ = FontCache::shared().getBitmapFont(fontFile);
    // Comes after the font and its file name are set, because it lays the text out at once.
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* label = new Label();
    label->setAnchorPoint({0.5f, 0.5f});
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->font_ = FontCache::shared().getTrueTypeFont(fontFile, fontSize);
    label->setString(text);
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    // A width of zero defeats the shortcut, so a new label given empty text still gets the height
    // of one line.
    if (text == text_ && getContentSize().width > 0) return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    relayout();
}

void Label::relayout() {
    quads_.clear();
    if (!font_) {
        // Without font metrics, a fixed advance keeps hit boxes and layouts sane.
        const float height = bitmapFont_ ? 32.f : fontSize_;
        setContentSize({height * 0.6f * static_cast<float>(text_.size()), height});
        return;
    }
    Font& font = *font_;
    const float scale = font.getScale();
    // Lay out in font pixels, y down from the top of the first line.
    struct Line {
        // A half-open range of indices into quads_; a blank line has first equal to end but still
        // adds its height.
        size_t first = 0, end = 0;
        float width = 0;
    };
    std::vector<Line> lines(1);
    float penX = 0;
    uint32_t previous = 0;
    int lineIndex = 0;
    for (uint32_t cp : decodeUtf8(text_)) {
        if (cp == '\n') {
            lines.back().end = quads_.size();
            lines.push_back({quads_.size(), quads_.size(), 0});
            penX = 0;
            // No kerning is applied across a line break.
            previous = 0;
            ++lineIndex;
            continue;
        }
        const Glyph* g = font.getGlyph(cp);
        // A missing character takes no room, and `previous` stays, so its two neighbours are
        // kerned as a pair.
        if (!g) {
            if (cp != '\r') reportMissing(fontFile_, cp);
            continue;
        }
        if (previous) penX += font.getKerning(previous, cp);
        // A space has no picture: it moves the pen without adding a quad.
        if (g->rect.size.width > 0 && g->rect.size.height > 0) {
            GlyphQuad q;
            q.page = g->page;
            q.texRect = g->rect;
            // Held in y-down pixels until the line count is known.
            q.local = Rect(penX + g->offset.x, lineIndex * font.getLineHeight() + g->offset.y,
                           g->rect.size.width, g->rect.size.height);
            quads_.push_back(q);
        }
        penX += g->advance;
        lines.back().width = std::max(lines.back().width, penX);
        previous = cp;
    }
    lines.back().end = quads_.size();
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float height = lines.size() * font.getLineHeight();
    for (const Line& l : lines) {
        const float shift = align_ == TextAlign::Left    ? 0
                            : align_ == TextAlign::Right ? widest - l.width
                                                         : (widest - l.width) / 2;
        for (size_t i = l.first; i < l.end; ++i) {
            Rect& r = quads_[i].local;
            const float top = r.origin.y;
            // Flips y and leaves font pixels. In a text 80 high, a glyph 30 tall with its top at 5
            // gets its bottom at 80 - 5 - 30 = 45, or 22.5 at a scale of 2.
            r = Rect((r.origin.x + shift) / scale, (height - top - r.size.height) / scale,
                     r.size.width / scale, r.size.height / scale);
        }
    }
    setContentSize({widest / scale, height / scale});
}

void Label::buildQuads(const AffineTransform& nodeToWorld, int page, Size texturePixels,
                       std::vector<Vertex2D>& out) const {
    if (texturePixels.width <= 0 || texturePixels.height <= 0) return;
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (const GlyphQuad& q : quads_) {
        if (q.page != page) continue;
        const float u0 = q.texRect.minX() / texturePixels.width;
        const float u1 = q.texRect.maxX() / texturePixels.width;
        const float v0 = q.texRect.minY() / texturePixels.height;
        const float v1 = q.texRect.maxY() / texturePixels.height;
        const Rect& r = q.local;
        // Picture rows run downwards while node space runs upwards, so the lower corners take v1,
        // the larger v.
        out.push_back({nodeToWorld.apply({r.minX(), r.minY()}), {u0, v1}, color});
        out.push_back({nodeToWorld.apply({r.maxX(), r.minY()}), {u1, v1}, color});
        out.push_back({nodeToWorld.apply({r.minX(), r.maxY()}), {u0, v0}, color});
        out.push_back({nodeToWorld.apply({r.maxX(), r.maxY()}), {u1, v0}, color});
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (font_ && !quads_.empty() && getDisplayedOpacity() > 0)
        renderer.drawLabel(*this, nodeToWorld);
}

}  // namespace engine
