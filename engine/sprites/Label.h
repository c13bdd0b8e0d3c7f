#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text, either from a bitmap font (.fnt) or a TrueType
// font at a point size. Anchored at its centre by default.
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
    void setAlignment(TextAlign align) { align_ = align; }
    TextAlign getAlignment() const { return align_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;
    // Re-measures the text; the renderer-side layout fills in the real size.
    virtual void relayout();

private:
    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    bool bitmapFont_ = false;
    TextAlign align_ = TextAlign::Center;
};

}  // namespace engine
