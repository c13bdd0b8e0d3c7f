#pragma once

#include "engine/math/Geometry.h"

class Board;
class CandySprite;

namespace engine {
class Node;
}

// What the collectibles share when a collected item sets off for the goal
// bar: the level counts it at once, the bar's shown count when it lands.
namespace collector_flight {

// The first goal slot whose shown count is above 0 and whose goal takes an
// item of `id`; the level's count for it drops by one now. −1 when none.
int claimSlot(Board& board, int id);
// Where the item must fly to reach goal slot `slot`, in the coordinates of
// `layer`: the slot's real place on the screen.
engine::Vec2 slotPoint(const engine::Node* layer, int slot);
// Moves `node` from its parent onto `layer`, keeping where it stands on screen.
void moveToLayer(engine::Node* node, engine::Node* layer);

}  // namespace collector_flight
