/*
 * Shows an icon over a veil, flies it to a target node and then closes itself and reports the
 * arrival. The icon's frame name, the start position, the target and the callback are read in
 * onShow(), so they must be set before showOn().
 */
#include "game/ui/BagCollectEffect.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "game/ui/ScaledLayer.h"

BagCollectEffect* BagCollectEffect::create() {
    auto* effect = new BagCollectEffect();
    effect->initWithMask(false, kVeilColor);
    effect->autorelease();
    return effect;
}

void BagCollectEffect::showOn(engine::Node* parent, int z) {
    show(parent, z, engine::MoveTo::create(0.1f, {0, 0}));
}

void BagCollectEffect::onShow() {
    Popup::onShow();
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFrameName);
    icon->setPosition(startPosition);
    icon->setScale(kStartScale);
    addChild(icon);
    icon->addChild(engine::ParticleSystem::create(kTrailParticleFile));
    ScaledLayer::adjustNodeScale(icon, ScaledLayer::ScaleMode::Fit);

    // Without a target in the scene the icon stays where it started, but the sequence still runs,
    // so the popup closes and onArrive is called. The target's position is read once, and a later
    // move is not followed.
    engine::Vec2 end = startPosition;
    if (target && target->getParent())
        end = convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    icon->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kWait),
         engine::Spawn::create(
             {engine::MoveTo::create(kFlight, end), engine::ScaleTo::create(kFlight, kStartScale)}),
         engine::CallFunc::create([this, icon] {
             keepUntilFrameEnd();
             // Alive until the frame ends: this runs inside its own action.
             icon->retain();
             icon->autorelease();
             icon->removeFromParent();
             // Copied to a local because the member may not be usable once close() has run.
             std::function<void()> arrive = onArrive;
             close();
             if (arrive) arrive();
         })}));
}

// Swallows key releases, so a key cannot dismiss the effect midway.
void BagCollectEffect::onKeyReleased(engine::KeyCode, engine::Event* event) {
    if (event) event->stopPropagation();
}
