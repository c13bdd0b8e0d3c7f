#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureInfo.h"

namespace engine {

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    auto* s = new Sprite();
    s->initWithSpriteFrameName(name);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    // A sheet frame of that name serves as well as the file.
    if (SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(file)) {
        setSpriteFrame(frame);
        pictureName_ = file;
        return true;
    }
    Size size;
    if (!textureSizeOfFile(file, size)) {
        Log::warning("Sprite: no picture file or frame '" + file + "'");
        pictureName_ = file;
        return false;
    }
    setSpriteFrame(SpriteFrame::create(file, Rect(0, 0, size.width, size.height)));
    pictureName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    init();
    pictureName_ = name;
    if (!setSpriteFrame(name)) {
        Log::warning("Sprite: no sprite frame '" + name + "'");
        return false;
    }
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    if (frame) setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared().getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    pictureName_ = name;
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (frame_) renderer.drawSprite(*this, nodeToWorld);
}

}  // namespace engine
