/*
 * Builds the charge gauge from its layout, swapping a placeholder for a radial ring, and shows the
 * charge on it. Code that changes the charge calls updateState to bring the ring up to date, while
 * playAction switches the pulse independently of the amount.
 */
#include "game/hud/BoosterChargeNode.h"

#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>

boosterChargeNode* boosterChargeNode::create() {
    auto* node = new boosterChargeNode();
    node->init();
    node->autorelease();
    engine::Layout layout = engine::LayoutReader::loadWithTimeline(kLayoutFile);
    // The layout's own references end with this function; adding the root as a child and running
    // the timeline on it keep both in use afterwards.
    node->root = layout.root.get();
    node->addChild(node->root);
    node->timeline = layout.timeline.get();
    node->root->runAction(node->timeline);
    // A charge's pulse settles back into the idle one.
    engine::Timeline* timeline = node->timeline;
    timeline->setAnimationEndCallback("charging", [timeline] { timeline->play("normal", true); });

    // The ring takes the place of its placeholder, below the bolt.
    engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName(kRingFrame);
    node->progress = engine::ProgressTimer::create(ring);
    node->progress->setType(engine::ProgressType::Radial);
    // Position, scale and depth are copied before the placeholder is removed. Without a
    // placeholder the ring is still added, at its default place.
    if (engine::Node* holder = ui::child(node->root, "chargeProgress")) {
        node->progress->setPosition(holder->getPosition());
        node->progress->setScale(holder->getScale());
        node->root->addChild(node->progress, holder->getLocalZOrder());
        holder->removeFromParent();
    } else {
        node->root->addChild(node->progress);
    }
    if (engine::Node* bolt = ui::child(node->root, "chargeSprite")) bolt->setLocalZOrder(1);
    node->updateState();
    node->playAction(0);
    return node;
}

void boosterChargeNode::updateState() {
    // Only the upper end is limited: 130 becomes 100 and the excess is lost.
    charge = std::min(charge, kFullCharge);
    if (progress) progress->setPercentage(charge);
}

void boosterChargeNode::playAction(int charging) {
    if (!timeline) return;
    if (charging == 1) {
        timeline->play("charging", false);
    } else {
        timeline->play("normal", true);
    }
}
