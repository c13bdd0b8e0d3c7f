/*
 * Shows a string in a bitmap font through one Label added as a widget part. A font change replaces
 * the label, while a new string goes to the existing one.
 */
#include "engine/ui/TextBMFont.h"

namespace engine {

TextBMFont* TextBMFont::create() {
    auto* text = new TextBMFont();
    text->init();
    text->autorelease();
    return text;
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    // Stored directly, because setFntFile builds the label from it.
    widget->text_ = text;
    widget->setFntFile(fntFile);
    return widget;
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    if (label_) {
        label_->setString(text);
        relayout();
    }
}

const std::string& TextBMFont::getString() const {
    return text_;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    rebuild();
}

void TextBMFont::rebuild() {
    if (label_) removePart(label_.get());
    label_ = Label::createWithBMFont(fntFile_, text_);
    addPart(label_.get());
    relayout();
}

void TextBMFont::relayout() {
    // Size first, since placePart centres the label in it.
    Widget::setContentSize(label_ ? label_->getContentSize() : Size());
    placePart(label_.get(), false);
}

}  // namespace engine
