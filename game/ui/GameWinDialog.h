#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class Sprite;
class TextBMFont;
class Widget;
}  // namespace engine

class Level;

// What the win dialog shows of a play: the goal bar's final score and stars.
struct GameResult {
    int score = 0;
    int stars = 0;
};

// The win dialog: level number, score, the stars revealed one by one, and
// the buttons to the next level, a retry or the map. The buttons act only
// from 0.5 s after the dialog was shown. The back key is left to the scene
// behind (the dialog neither acts on it nor marks it handled).
class GameWinDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/GameWinDlg.csb";
    static constexpr const char* kWinAnimationFile = "dialog/win.csb";
    static constexpr const char* kStarEffectFile = "effect/efx_gameWin.csb";
    static constexpr const char* kContinueAnimationFile = "dialog/BtnContinue.csb";
    static constexpr const char* kRetryAnimationFile = "dialog/BtnRetry.csb";
    static constexpr float kButtonsDelay = 0.5f;
    static constexpr float kStarInterval = 0.5f;
    static constexpr float kStarStartScale = 2;
    static constexpr float kStarScaleDuration = 0.3f;
    static constexpr int kHandAnimation = 19;  // the pointing hand
    static constexpr int kHandUpToLevel = 3;

    // The level is read for its number only.
    static GameWinDialog* createWithLevel(Level* level, GameResult result);

    // What the buttons lead to, run right after the click sound and close;
    // the game scene sets them (startNextLevel, restartGame, endGame).
    std::function<void()> onNextLevel;
    std::function<void()> onRetry;
    std::function<void()> onEndGame;
    // Runs when the buttons come alive (the scene's ad policy after a win).
    std::function<void()> onButtonsReady;

    bool areButtonsReady() const { return buttonsReady_; }

    int levelNumber = 0;
    GameResult result;
    engine::Node* root = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::TextBMFont* levelLabel = nullptr;
    engine::TextBMFont* scoreLabel = nullptr;
    engine::Sprite* stars[3] = {};

    void onEnter() override;
    void onShow() override;

protected:
    GameWinDialog() = default;
    bool initWithLevel(Level* level, GameResult result);
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

private:
    void revealStars();
    void wireButtons();
    void closeAnd(engine::Widget* pressed, const std::function<void()>& outcome);

    bool buttonsReady_ = false;
};
