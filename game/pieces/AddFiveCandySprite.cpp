/*
 * Reports to the target bar when the piece goes through explodeSelf, then leaves the rest to the
 * base class; drawing puts a badge over the plain picture.
 */
#include "game/pieces/AddFiveCandySprite.h"

#include "engine/sprites/Sprite.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySpriteNames.h"

namespace {

constexpr float kBadgeScale = 0.8f;

}  // namespace

void AddFiveCandySprite::explodeSelf(bool detached, bool quiet) {
    if (TargetBar* bar = TargetBar::getInstance()) bar->addMoveCount();
    CandySprite::explodeSelf(detached, quiet);
}

void AddFiveCandySprite::playExplosionAnimation(bool quiet, std::function<void()> done) {
    playDeathEffects(quiet, static_cast<CandyAndTargetID>(colorOf(type)), std::move(done));
}

void AddFiveCandySprite::updateImage(bool withBackground) {
    if (withBackground || type == Empty) return;
    // Old badges go first, or repeated updates would stack them.
    removeAllChildren();
    showFrame(szCandySpriteNames[colorOf(type)]);
    engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName(kBadgePicture);
    badge->setScale(kBadgeScale);
    // Anchored at its right middle, the badge ends flush with the piece's right edge.
    badge->setAnchorPoint({1, 0.5f});
    const engine::Size size = getContentSize();
    badge->setPosition(size.width, size.height / 2);
    addChild(badge);
}
