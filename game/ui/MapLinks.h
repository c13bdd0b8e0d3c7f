#pragma once

#include <functional>

namespace engine {
class Node;
}

// What the dialogs opened from the level map need of the map. The map sets
// these while it is the running scene and clears them when it leaves; a link
// left unset skips its step (the dialogs also work over any other parent).
struct MapLinks {
    // The map layer the dialogs open on; null or unset: the asking parent.
    static std::function<engine::Node*()> mapLayer;
    // The booster bag a booster reward flies to, and its "Big" animation.
    static std::function<engine::Node*()> bagTarget;
    static std::function<void()> playBagCollectAnim;
    // The map's coin-collect effect aimed at its coin label.
    static std::function<void()> onCoinCollect;
    // Scrolls the map to a level, after redrawing it.
    static std::function<void(bool animated)> refresh;
    static std::function<void(int level)> gotoLevel;
    // Opens the pre-level dialog of the level button `sender` (its tag).
    static std::function<void(engine::Node* sender)> onSelectLevel;
    // The map keeps its own copy of the last daily claim for its daily button.
    static std::function<void(long dayStart)> onDailyBonusClaimed;

    // The map layer when the map is the active scene, else `fallback`.
    static engine::Node* dialogParent(engine::Node* fallback);
    // The level map, not a game scene, is the active scene and has set its layer.
    static bool mapIsActive();
    static void clear();
};
