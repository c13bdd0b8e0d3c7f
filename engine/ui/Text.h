#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// A line of TrueType text as a widget; its size follows the text. The text
// colour is its own, multiplied by the node's (cascading) colour. Not
// touch-enabled unless asked.
class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 20;

    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setTextColor(Color3B color);
    Color3B getTextColor() const { return textColor_; }
    void setTextAlignment(TextAlign align);
    Label* getLabel() const { return label_.get(); }

protected:
    Text() = default;

private:
    void rebuild();
    void relayout();

    RefPtr<Label> label_;
    std::string text_, fontFile_;
    float fontSize_ = kDefaultFontSize;
    Color3B textColor_;
    TextAlign align_ = TextAlign::Center;
};

}  // namespace engine
