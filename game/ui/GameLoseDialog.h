#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class TextBMFont;
}  // namespace engine

// The lose dialog: the level number, a retry that leaves at once, and the
// way back to the map (the close button, or the back key once the dialog
// has slid out).
class GameLoseDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/GameLoseDlg.csb";
    static constexpr const char* kLoseAnimationFile = "dialog/lose.csb";
    static constexpr const char* kRetryAnimationFile = "dialog/BtnRetry.csb";

    static GameLoseDialog* create(int levelNumber);

    // Set by the game scene: endGame and restartGame.
    std::function<void()> onEndGame;
    std::function<void()> onRetry;

    int levelNumber = 0;
    engine::Node* root = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::TextBMFont* scoreLabel = nullptr;

protected:
    GameLoseDialog() = default;
    bool initWithLevelNumber(int levelNumber);
    void onBackKeyClose() override;
};
