#pragma once

#include "engine/scene/Scene.h"

// A picture shown for 1.5 s between the start scene and the level map, one
// of three chosen at random. Shown once per launch: later returns to the map
// go to the map directly.
class GameLoadingScene : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "dialog/GameLoadingScene.csb";
    static constexpr float kShowSeconds = 1.5f;
    static constexpr float kMapFadeSeconds = 0.5f;
    static constexpr int kHintCount = 3;
    static constexpr const char* szLoadingHintNames[kHintCount] = {
        "images/background/back_loading0.jpg",
        "images/background/back_loading1.jpg",
        "images/background/back_loading2.jpg",
    };

    static engine::Scene* createScene();

    float elapsed = 0;

    void update(float dt) override;

protected:
    GameLoadingScene() = default;
    bool init() override;
};
