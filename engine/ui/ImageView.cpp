/*
 * Shows one picture that can be swapped at any time; the widget takes its size from the picture
 * until setContentSize is called, and from then on the picture is fitted to the widget.
 */
#include "engine/ui/ImageView.h"

#include "engine/sprites/Sprite.h"

namespace engine {

ImageView* ImageView::create() {
    auto* image = new ImageView();
    image->init();
    image->autorelease();
    return image;
}

ImageView* ImageView::create(const std::string& picture) {
    ImageView* image = create();
    image->loadTexture(picture);
    return image;
}

void ImageView::loadTexture(const std::string& picture) {
    if (sprite_) removePart(sprite_.get());
    picture_ = picture;
    sprite_ = makePicture(picture);
    addPart(sprite_.get());
    relayout();
}

void ImageView::setContentSize(Size size) {
    customSize_ = true;
    Widget::setContentSize(size);
    relayout();
}

void ImageView::relayout() {
    // Bypasses the override, which would set customSize_ and recurse.
    if (!customSize_) Widget::setContentSize(sprite_ ? sprite_->getContentSize() : Size());
    placePart(sprite_.get(), customSize_);
}

}  // namespace engine
