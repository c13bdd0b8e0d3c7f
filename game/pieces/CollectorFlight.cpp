/*
 * Prepares a collected item's flight to the goal bar: claims a slot while counting its goal down,
 * finds the slot's point, and changes a node's layer without shifting it on screen.
 */
#include "game/pieces/CollectorFlight.h"

#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"

namespace collector_flight {

int claimSlot(Board& board, int id) {
    TargetBar* bar = TargetBar::_instance;
    const int slot = bar ? bar->acceptingSlot(id) : -1;
    if (slot < 0) return -1;
    if (board.level && slot < board.level->targetCount)
        --board.level->remainingTargets[slot].count;
    return slot;
}

engine::Vec2 slotPoint(const engine::Node* layer, int slot) {
    const TargetBar* bar = TargetBar::_instance;
    // Without a bar, the fixed box offset serves as the target.
    const engine::Vec2 world =
        bar ? bar->slotTarget(slot) : engine::Vec2(TargetBar::kSlotBoxOffset);
    return layer ? layer->convertToNodeSpace(world) : world;
}

void moveToLayer(engine::Node* node, engine::Node* layer) {
    engine::Node* parent = node->getParent();
    const engine::Vec2 world =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    // Keeps the node alive between losing one parent and gaining the next.
    node->retain();
    node->removeFromParent();
    layer->addChild(node);
    node->release();
    node->setPosition(layer->convertToNodeSpace(world));
}

}  // namespace collector_flight
