#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class CheckBox;
}  // namespace engine

// The pause dialog of the game scene: resume, quit to the map, retry, and the
// music and sound-effect switches (kept in the store). The game scene keeps
// one for the whole play and shows it again on every pause; the switches
// follow the stored settings at every showing.
class GamePauseDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/PauseDlg.csb";

    static GamePauseDialog* create();

    // What the buttons lead to, run right after the click sound and close;
    // the game scene sets them (resumeGame, endGame, restartGame). The back
    // key resumes as "btn_close" does.
    std::function<void()> onResume;
    std::function<void()> onQuit;
    std::function<void()> onRetry;

    engine::Node* root = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* quitButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::CheckBox* musicCheck = nullptr;
    engine::CheckBox* effectCheck = nullptr;

    void onBeforeShow() override;

protected:
    GamePauseDialog() = default;
    bool init() override;
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

private:
    void closeAnd(const std::function<void()>& outcome);
    void syncSwitches();
};
