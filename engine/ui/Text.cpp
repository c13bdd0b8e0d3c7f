/*
 * Shows a string through one Label held as a widget part, and gives the widget the label's size.
 * No label exists until setFont builds one, so the setters store their values for rebuild to
 * apply.
 */
#include "engine/ui/Text.h"

namespace engine {

Text* Text::create() {
    auto* text = new Text();
    text->init();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* widget = create();
    widget->text_ = text;
    widget->setFont(fontFile, fontSize);
    return widget;
}

void Text::setString(const std::string& text) {
    text_ = text;
    if (label_) {
        label_->setString(text);
        relayout();
    }
}

const std::string& Text::getString() const {
    return text_;
}

void Text::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    rebuild();
}

void Text::setTextColor(Color3B color) {
    textColor_ = color;
    if (label_) setPartTint(label_.get(), color);
}

void Text::setTextAlignment(TextAlign align) {
    align_ = align;
    if (label_) label_->setAlignment(align);
    relayout();
}

void Text::rebuild() {
    // The old label has to leave the parts while label_ still points to it, or removePart could no
    // longer find it.
    if (label_) removePart(label_.get());
    label_ = Label::createWithTTF(text_, fontFile_, fontSize_);
    label_->setAlignment(align_);
    addPart(label_.get());
    // setPartTint looks among the parts already added, so it has to follow addPart.
    setPartTint(label_.get(), textColor_);
    relayout();
}

void Text::relayout() {
    Widget::setContentSize(label_ ? label_->getContentSize() : Size());
    placePart(label_.get(), false);
}

}  // namespace engine
