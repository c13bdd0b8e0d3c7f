#include "game/pieces/CandySprite.h"

#include "engine/base/Log.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/CandySpriteNames.h"

#include <cstring>

namespace {

constexpr const char* kPieceBackground = "images/plist/candy/candy_bg_01.png";

bool endsWith(const char* text, const char* suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

}  // namespace

CandySprite::CandySprite(PieceClass kind)
    : host(this), class_(kind), capabilities_(&capabilitiesOf(kind)) {}

bool CandySprite::initWithType(CandyAndTargetID id, Board* owner) {
    board = owner;
    type = id;
    updateImage(false);
    return true;
}

void CandySprite::setType(CandyAndTargetID id, bool withBackground) {
    type = id;
    updateImage(withBackground);
}

bool CandySprite::explode(ExplosionReason, CandyAndTargetID) {
    return false;
}
void CandySprite::explodeSelf(bool, bool) {}
void CandySprite::onNeighborExplosion(CandySprite*, ExplosionReason) {}
void CandySprite::explodeByBoosterHV() {}
void CandySprite::explodeByHorizontal() {}
void CandySprite::explodeByVertical() {}
void CandySprite::explodeByBoosterBomb() {}
void CandySprite::explodeByBoosterRubic() {}
void CandySprite::convert(CandyAndTargetID) {}
void CandySprite::notifyTargetBar(CandySprite*) {}
void CandySprite::playExplosionAnimation(bool, std::function<void()>) {}
void CandySprite::onDeath(bool, bool) {}

void CandySprite::resetForMove() {
    movePath = nullptr;
}

void CandySprite::updateImage(bool withBackground) {
    const char* name = candyPictureOf(type);
    if (type == Empty || std::strlen(name) <= 4) return;
    if (endsWith(name, ".png")) {
        removeAllChildren();
        if (!withBackground) {
            showFrame(name);
            return;
        }
        showFrame(kPieceBackground);
        engine::Sprite* front = engine::Sprite::createWithSpriteFrameName(name);
        const engine::Size size = getContentSize();
        front->setPosition(size.width / 2, size.height / 2);
        addChild(front);
    } else if (endsWith(name, ".csb")) {
        showFrame(szCandySpriteNames[Empty]);
        engine::Node* layout = createAnimatedLayout(name);
        const engine::Size size = getContentSize();
        layout->setPosition(size.width / 2, size.height / 2);
        addChild(layout);
    }
}

void CandySprite::showFrame(const char* name) {
    if (!setSpriteFrame(name))
        engine::Log::warning(std::string("CandySprite: no sprite frame '") + name + "'");
}
