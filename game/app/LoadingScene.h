#pragma once

#include "game/ui/ScaledLayer.h"

#include <functional>

namespace engine {
class LoadingBar;
class Scene;
}  // namespace engine

// The first scene of the app: the title picture with a bar that fills while
// the loading step runs, then the start scene. The sprite sheets and sounds
// are ready before it (the start-up loads them); the bar is the player's
// sign that the app is alive. Owns nothing beyond its layout.
class LoadingScene : public ScaledLayer {
public:
    static constexpr const char* kLayoutFile = "dialog/GameStartingScene.csb";
    static constexpr float kStepSeconds = 0.2f;
    static constexpr float kLoadDelay = 0.1f;
    // Points the bar gains a step: before the loading step has run, and after
    // it (uniform, inclusive).
    static constexpr int kWaitingStep = 3;
    static constexpr int kLoadedStepMin = 8;
    static constexpr int kLoadedStepMax = 15;
    static constexpr float kStartFadeSeconds = 0.3f;
    // From this top level on, leaving the loading scene asks for an interstitial.
    static constexpr int kAdTopLevel = 30;

    static engine::Scene* createScene();
    // Asks the host for an interstitial (delay, flag); the host bridge's
    // call unless a test listens in.
    static std::function<void(float, int)> requestInterstitial;

    engine::LoadingBar* loadingBar = nullptr;
    bool loaded = false;

    // The bar's timer step.
    void updateLoad(float dt);

protected:
    LoadingScene() = default;
    bool init() override;

private:
    void loadPlistFiles() {}
    void preloadSound() { loaded = true; }
};
