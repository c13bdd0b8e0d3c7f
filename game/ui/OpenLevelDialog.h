#pragma once

#include "game/progress/BoosterType.h"
#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class Scene;
class TextBMFont;
class Widget;
}  // namespace engine

class BonusBoosterNode;
class Level;

// The pre-level dialog: the level number, the three bonus-booster slots and
// the play button that starts the level in a new game scene. Shown by the
// level map and, for a retry or the next level, by the game scene, at z 24.
// While it exists it is the class-wide instance, which the bonus-booster
// purchase dialog uses as its parent.
class OpenLevelDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/OpenLevelDlg.csb";
    static constexpr const char* kWinAnimationFile = "dialog/win.csb";
    static constexpr float kSceneFadeSeconds = 1.0f;

    static OpenLevelDialog* _instance;
    // Builds the scene a play of the level runs in; set by the game scene's code. Without
    // it (or when it gives none) Play closes the dialog, spends nothing and
    // logs that there is no scene to start.
    static std::function<engine::Scene*(int levelNumber)> gameSceneFactory;

    // `level` is read for its number only and need not outlive the call.
    static OpenLevelDialog* createWithLevel(Level* level);
    static OpenLevelDialog* createWithLevelNumber(int levelNumber);

    // Refreshes the three slots (after a purchase).
    void updateBonusBooster();
    void onClickPlay(engine::Widget* sender);

    // Runs after the close button's click sound and close (the game scene
    // sets it to go back to the map).
    std::function<void()> onCloseButton;

    int levelNumber = 0;
    engine::Node* root = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::TextBMFont* levelLabel = nullptr;
    BonusBoosterNode* bonusBoosterNodes[kBonusBoosterTypeCount] = {};

protected:
    OpenLevelDialog() = default;
    ~OpenLevelDialog() override;
    bool initWithLevelNumber(int levelNumber);
};
