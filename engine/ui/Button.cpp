/*
 * Shows one of up to three stacked pictures, with an optional title above them, according to the
 * widget's state. Changes of picture, size, zoom and state all end in relayout, which works out
 * size, visibility, scale and tint afresh. Each sprite and label is held by a member here and also
 * registered with Widget as a part, so the two have to be changed together.
 */
#include "engine/ui/Button.h"

#include "engine/base/Text.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"

namespace engine {

Button* Button::create() {
    auto* button = new Button();
    button->init();
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    Button* button = create();
    button->loadTextures(normal, pressed, disabled);
    return button;
}

bool Button::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& picture) {
    replacePicture(normal_, picture);
}

void Button::loadTexturePressed(const std::string& picture) {
    replacePicture(pressed_, picture);
}

void Button::loadTextureDisabled(const std::string& picture) {
    replacePicture(disabled_, picture);
}

// Swaps the sprite in one slot. The old part is taken out first, while the slot still points to
// it. When makePicture gives null, the slot stays empty and relayout falls back on the other
// pictures.
void Button::replacePicture(RefPtr<Sprite>& slot, const std::string& picture) {
    if (slot) removePart(slot.get());
    slot = makePicture(picture);
    if (slot) {
        addPart(slot.get());
        // Keep the title above every picture.
        if (title_) {
            RefPtr<Label> title = title_;
            removePart(title.get());
            addPart(title.get());
            setPartTint(title.get(), titleColor_);
        }
    }
    relayout();
}

// The disabled look wins over the pressed one, even while highlighted. A missing disabled or
// pressed picture falls back to the normal one.
Sprite* Button::getShownSprite() const {
    if (!isEnabled() || !isBright()) return disabled_ ? disabled_.get() : normal_.get();
    if (isHighlighted() && pressed_) return pressed_.get();
    return normal_.get();
}

void Button::setTitleFont(const std::string& fontFile, float fontSize) {
    titleFont_ = fontFile;
    titleFontSize_ = fontSize;
    rebuildTitle();
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    if (title_)
        title_->setString(text);
    else
        rebuildTitle();
}

const std::string& Button::getTitleText() const {
    return titleText_;
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    if (title_) setPartTint(title_.get(), color);
}

// Makes the label anew, since the kind of font is chosen at creation. Either a font or a text is
// enough to build one, so setting the font first gives an empty label that setTitleText then
// fills.
void Button::rebuildTitle() {
    if (title_) removePart(title_.get());
    title_.reset();
    if (titleText_.empty() && titleFont_.empty()) return;
    title_ = endsWith(titleFont_, ".fnt")
                 ? Label::createWithBMFont(titleFont_, titleText_)
                 : Label::createWithTTF(titleText_, titleFont_, titleFontSize_);
    addPart(title_.get());
    setPartTint(title_.get(), titleColor_);
    relayout();
}

void Button::setZoomScale(float zoom) {
    zoom_ = zoom;
    relayout();
}

void Button::setContentSize(Size size) {
    // Nothing in this class clears the flag, so pictures loaded later are fitted to this size
    // instead of changing it.
    customSize_ = true;
    Widget::setContentSize(size);
    relayout();
}

void Button::onStateChanged() {
    relayout();
}

void Button::relayout() {
    // The base method is named on purpose: the override would set customSize_ and call relayout
    // again without end.
    if (!customSize_) Widget::setContentSize(normal_ ? normal_->getContentSize() : Size());
    Sprite* shown = getShownSprite();
    // With a zoom of 0.1 a highlighted button is placed at scale 1.1.
    const float zoom = isHighlighted() ? 1 + zoom_ : 1.f;
    for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (!s) continue;
        s->setVisible(s == shown);
        placePart(s, customSize_, zoom);
    }
    // Without a disabled picture the normal one is greyed instead.
    if (normal_)
        setPartTint(normal_.get(), shown == normal_.get() && (!isEnabled() || !isBright())
                                       ? kDisabledTint
                                       : Color3B::white());
    if (title_) placePart(title_.get(), false, zoom);
}

}  // namespace engine
