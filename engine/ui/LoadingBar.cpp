/*
 * Shows a percentage of a picture by wrapping a progress timer as a widget part. The percentage,
 * direction and size mode are kept in the widget itself, so they can be set before a picture
 * exists and survive a change of picture. relayout is where they are applied to the current timer.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"

#include <algorithm>

namespace engine {

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    bar->init();
    bar->autorelease();
    return bar;
}

LoadingBar* LoadingBar::create(const std::string& picture, float percent) {
    LoadingBar* bar = create();
    bar->loadTexture(picture);
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::loadTexture(const std::string& picture) {
    if (bar_) removePart(bar_.get());
    bar_.reset();
    picture_ = picture;
    if (Sprite* sprite = makePicture(picture)) {
        bar_ = ProgressTimer::create(sprite);
        bar_->setType(ProgressType::Bar);
        // Only the horizontal extent follows the percentage; the height stays full.
        bar_->setBarChangeRate({1, 0});
        addPart(bar_.get());
    }
    relayout();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.f, 100.f);
    if (bar_) bar_->setPercentage(percent_);
}

void LoadingBar::setDirection(LoadingBarDirection direction) {
    direction_ = direction;
    relayout();
}

void LoadingBar::setContentSize(Size size) {
    customSize_ = true;
    Widget::setContentSize(size);
    relayout();
}

void LoadingBar::relayout() {
    // Calls the base version, as this class's own override would mark the size as custom.
    if (!customSize_) Widget::setContentSize(bar_ ? bar_->getContentSize() : Size());
    if (!bar_) return;
    bar_->setMidpoint(direction_ == LoadingBarDirection::Left ? Vec2(0, 0.5f) : Vec2(1, 0.5f));
    bar_->setPercentage(percent_);
    placePart(bar_.get(), customSize_);
}

}  // namespace engine
