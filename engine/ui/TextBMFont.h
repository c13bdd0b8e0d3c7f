#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

// A line of bitmap-font (.fnt) text as a widget; its size follows the text.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    Label* getLabel() const { return label_.get(); }

protected:
    TextBMFont() = default;

private:
    void rebuild();
    void relayout();

    RefPtr<Label> label_;
    std::string text_, fntFile_;
};

}  // namespace engine
