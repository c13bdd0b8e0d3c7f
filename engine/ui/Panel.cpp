/*
 * Adds an optional coloured layer to a widget. The layer is created on the first colour request,
 * retinted by later ones and resized together with the panel.
 */
#include "engine/ui/Panel.h"

#include "engine/sprites/LayerColor.h"

namespace engine {

Panel* Panel::create() {
    auto* panel = new Panel();
    panel->init();
    panel->autorelease();
    return panel;
}

Panel* Panel::create(Size size) {
    Panel* panel = create();
    panel->setContentSize(size);
    return panel;
}

bool Panel::init() {
    Widget::init();
    setAnchorPoint({0, 0});
    return true;
}

void Panel::setBackgroundColor(Color3B color, uint8_t opacity) {
    backgroundColor_ = color;
    backgroundOpacity_ = opacity;
    if (!background_) {
        const Size size = getContentSize();
        // Created white and opaque; the requested colour and opacity reach it through setPartTint
        // below.
        background_ = LayerColor::create(Color4B(255, 255, 255, 255), size.width, size.height);
        background_->setPosition(0, 0);
        addPart(background_.get(), true);
    }
    setPartTint(background_.get(), color, opacity);
}

void Panel::clearBackgroundColor() {
    // The stored colour and opacity are left as they were, so hasBackgroundColor is what tells
    // whether one is shown.
    if (background_) removePart(background_.get());
    background_.reset();
}

void Panel::setContentSize(Size size) {
    Widget::setContentSize(size);
    if (background_) background_->setContentSize(size);
}

}  // namespace engine
