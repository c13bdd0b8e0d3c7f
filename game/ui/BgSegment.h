#pragma once

#include "game/ui/LevelButton.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// One of the four repeating pictures of the map with its level spots. The
// map moves a segment up or down the road as the player scrolls and gives it
// new level numbers; only labels, stars and visibility change then. Points
// at its node, which the map's scroll content owns.
class BgSegment {
public:
    // `node` holds the spots directly, or under a child "level"; decorations
    // under a child "ani" keep their timelines playing.
    BgSegment(int index, engine::Node* node);

    // Renumbers the spots from firstLevel when it changed (or `force`), and
    // restarts any decoration whose timeline has stopped.
    void refresh(bool force);

    int buttonCount() const { return static_cast<int>(buttons.size()); }
    // Height on the map (content height × y scale).
    float height() const;

    int index = 0;
    int firstLevel = 0;      // 0 until numbered
    int usedFirstLevel = 0;  // at the last renumbering
    engine::Node* node = nullptr;
    std::vector<std::unique_ptr<LevelButton>> buttons;
    std::vector<std::pair<engine::Node*, engine::Timeline*>> animations;
};
