/*
 * Shows a box picture and, while selected, a tick picture over it. Changes of picture, size,
 * widget state and selection all reach relayout, which picks the one box and the one tick to show.
 * A tap arrives in releasedInside, which goes through setSelected like any caller and then hands
 * on to Widget.
 */
#include "engine/ui/CheckBox.h"

#include "engine/sprites/Sprite.h"

namespace engine {

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    box->init();
    box->autorelease();
    return box;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    CheckBox* box = create();
    box->loadTextureBackground(background);
    box->loadTextureCross(cross);
    return box;
}

bool CheckBox::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundPressed,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    loadTextureBackground(background);
    loadTextureBackgroundPressed(backgroundPressed);
    loadTextureCross(cross);
    loadTextureBackgroundDisabled(backgroundDisabled);
    loadTextureCrossDisabled(crossDisabled);
}

void CheckBox::loadTextureBackground(const std::string& picture) {
    replacePicture(background_, picture);
}

void CheckBox::loadTextureBackgroundPressed(const std::string& picture) {
    replacePicture(backgroundPressed_, picture);
}

void CheckBox::loadTextureBackgroundDisabled(const std::string& picture) {
    replacePicture(backgroundDisabled_, picture);
}

void CheckBox::loadTextureCross(const std::string& picture) {
    replacePicture(cross_, picture);
}

void CheckBox::loadTextureCrossDisabled(const std::string& picture) {
    replacePicture(crossDisabled_, picture);
}

void CheckBox::replacePicture(RefPtr<Sprite>& slot, const std::string& picture) {
    // Boxes below ticks whatever order they are loaded in: rebuild the part list.
    for (Sprite* s : {background_.get(), backgroundPressed_.get(), backgroundDisabled_.get(),
                      cross_.get(), crossDisabled_.get()})
        if (s) removePart(s);
    // The old sprite has left the part list by now, so overwriting the slot leaves no stale entry
    // behind.
    slot = makePicture(picture);
    for (Sprite* s : {background_.get(), backgroundPressed_.get(), backgroundDisabled_.get(),
                      cross_.get(), crossDisabled_.get()})
        if (s) addPart(s);
    relayout();
}

void CheckBox::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    relayout();
}

void CheckBox::setContentSize(Size size) {
    // Stays set from here on, so a background loaded later no longer changes the size.
    customSize_ = true;
    Widget::setContentSize(size);
    relayout();
}

void CheckBox::onStateChanged() {
    relayout();
}

void CheckBox::releasedInside() {
    setSelected(!selected_);
    // A listener may drop the last other reference to this box; this one holds it until
    // Widget::releasedInside has returned.
    RefPtr<CheckBox> keep(this);
    // The callback is copied before the call, so a listener may install another one without
    // destroying the function that is running. An empty callback is skipped.
    if (SelectCallback callback = selectCallback_) callback(this, selected_);
    Widget::releasedInside();
}

void CheckBox::relayout() {
    // Calls the base method because the override would set customSize_ and recurse into relayout.
    if (!customSize_) Widget::setContentSize(background_ ? background_->getContentSize() : Size());
    const bool disabled = !isEnabled() || !isBright();
    Sprite* box = background_.get();
    // The plain box stands in for a missing picture. Disabled rules out pressed, so a disabled box
    // that is highlighted but has no disabled picture shows the plain one.
    if (disabled && backgroundDisabled_)
        box = backgroundDisabled_.get();
    else if (!disabled && isHighlighted() && backgroundPressed_)
        box = backgroundPressed_.get();
    // Only the disabled state has a tick of its own; without that picture the normal tick is used.
    Sprite* tick = disabled && crossDisabled_ ? crossDisabled_.get() : cross_.get();
    for (Sprite* s : {background_.get(), backgroundPressed_.get(), backgroundDisabled_.get()})
        if (s) s->setVisible(s == box);
    // Both ticks are hidden while unselected, whichever one was chosen above.
    for (Sprite* s : {cross_.get(), crossDisabled_.get()})
        if (s) s->setVisible(selected_ && s == tick);
    for (Sprite* s : {background_.get(), backgroundPressed_.get(), backgroundDisabled_.get(),
                      cross_.get(), crossDisabled_.get()})
        placePart(s, customSize_);
}

}  // namespace engine
