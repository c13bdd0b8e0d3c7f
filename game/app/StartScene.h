#pragma once

#include "game/ui/ScaledLayer.h"

namespace engine {
class Scene;
}

// The title scene: the animated title over the start picture, waiting for
// one tap. A player who has not passed level 1 goes straight into it, any
// other to the game loading scene and the map. Progress that an earlier
// release kept under "CurrentLevel" is offered first (UpdateAttentionDlg);
// the tap listener comes only once that dialog has closed.
class StartScene : public ScaledLayer {
public:
    static constexpr const char* kLayoutFile = "dialog/GameStartingScene.csb";
    static constexpr float kLeaveFadeSeconds = 1.0f;

    static engine::Scene* createScene();

    // Installs the tap listener that leaves the scene.
    void setTouchLis();
    bool isWaitingForTap() const { return listening_; }
    bool hasLeft() const { return left_; }

protected:
    StartScene() = default;
    bool init() override;

private:
    void leave();

    bool listening_ = false;
    bool left_ = false;
};
