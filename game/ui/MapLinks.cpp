/*
 * Holds the callbacks through which dialogs reach the level map; they start empty, so a link is
 * tested before it is called.
 */
#include "game/ui/MapLinks.h"

#include "game/app/GameState.h"

std::function<engine::Node*()> MapLinks::mapLayer;
std::function<engine::Node*()> MapLinks::bagTarget;
std::function<void()> MapLinks::playBagCollectAnim;
std::function<void()> MapLinks::onCoinCollect;
std::function<void(bool)> MapLinks::refresh;
std::function<void(int)> MapLinks::gotoLevel;
std::function<void(engine::Node*)> MapLinks::onSelectLevel;
std::function<void(long)> MapLinks::onDailyBonusClaimed;

// The order of the tests matters: calling an empty `mapLayer` would throw.
bool MapLinks::mapIsActive() {
    return GameState::_isLevelScene && mapLayer && mapLayer();
}

// An unset link and a link returning null both give `fallback`, which may itself be null.
engine::Node* MapLinks::dialogParent(engine::Node* fallback) {
    engine::Node* map = mapLayer ? mapLayer() : nullptr;
    return map ? map : fallback;
}

void MapLinks::clear() {
    mapLayer = nullptr;
    bagTarget = nullptr;
    playBagCollectAnim = nullptr;
    onCoinCollect = nullptr;
    refresh = nullptr;
    gotoLevel = nullptr;
    onSelectLevel = nullptr;
    onDailyBonusClaimed = nullptr;
}
