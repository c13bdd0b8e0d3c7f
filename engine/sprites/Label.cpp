#include "engine/sprites/Label.h"

#include "engine/render/Renderer.h"

namespace engine {

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text) {
    auto* label = new Label();
    label->setAnchorPoint({0.5f, 0.5f});
    label->fontFile_ = fontFile;
    label->bitmapFont_ = true;
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* label = new Label();
    label->setAnchorPoint({0.5f, 0.5f});
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->setString(text);
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_ && getContentSize().width > 0) return;
    text_ = text;
    relayout();
}

void Label::relayout() {
    // Without font metrics, a fixed advance keeps hit boxes and layouts sane.
    const float height = bitmapFont_ ? 32.f : fontSize_;
    setContentSize({height * 0.6f * static_cast<float>(text_.size()), height});
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    renderer.drawLabel(*this, nodeToWorld);
}

}  // namespace engine
