#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Font.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };

// A line (or lines, split at '\n') of UTF-8 text, either from a bitmap font
// (.fnt) or a TrueType font at a point size. Anchored at its centre by
// default; its content size is the laid-out text's. The text takes the
// node's colour and opacity. A font that cannot be loaded gives one log line
// and a label that draws nothing but keeps a plausible size.
class Label : public Node {
public:
    static Label* createWithBMFont(const std::string& fontFile, const std::string& text);
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    bool isBitmapFont() const { return bitmapFont_; }
    // Lines of different widths line up on the left, centre or right.
    void setAlignment(TextAlign align);
    TextAlign getAlignment() const { return align_; }
    // Null when the font could not be loaded.
    Font* getFont() const { return font_.get(); }

    // One laid-out character: where it sits in content space (y up) and its
    // picture's rectangle in a font page (pixels, y down).
    struct GlyphQuad {
        int page = 0;
        Rect local;
        Rect texRect;
    };
    const std::vector<GlyphQuad>& getGlyphQuads() const { return quads_; }
    // Four corners per character drawn from font page `page` (bottom-left,
    // bottom-right, top-left, top-right), mapped by `nodeToWorld`.
    void buildQuads(const AffineTransform& nodeToWorld, int page, Size texturePixels,
                    std::vector<Vertex2D>& out) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;
    // Lays the text out again with the font's metrics.
    virtual void relayout();

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    bool bitmapFont_ = false;
    TextAlign align_ = TextAlign::Center;
    RefPtr<Font> font_;
    std::vector<GlyphQuad> quads_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
