#pragma once

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/math/Geometry.h"
#include "game/ui/ScaledLayer.h"

#include <memory>

namespace engine {
class Button;
class Scene;
}  // namespace engine

class Board;
class GameData;
class GamePauseDialog;
class Level;
class LevelManager;
class Popup;
class BoosterBar;
class TargetBar;

// The scene of one play of a level, built anew for every play: it takes a
// fresh copy of the chosen level, builds the board and the bars, and runs the
// play's flow outside the board — pausing and resuming, the back key, the
// end of the level with its dialogs, retrying, the next level, going back to
// the map and continuing after the moves ran out. Owns its level copy, the
// board and bars (as children) and the pause dialog, which it keeps for the
// whole play. One at a time, reachable through _instance.
class GamePlayScene : public ScaledLayer {
public:
    static constexpr const char* kBackgroundFile = "images/background/back_game0.jpg";
    static constexpr float kSceneFadeSeconds = 1.0f;
    static constexpr engine::Vec2 kBoardPosition{240, 380};
    static constexpr int kZBackground = 0;
    static constexpr int kZTargetBar = 1;
    static constexpr int kZBoosterBar = 2;
    static constexpr int kZBoard = 3;
    // The bottom bar until the booster bar exists: its panel and the pause
    // button, placed as the booster bar places them.
    // A continue after running out of moves.
    static constexpr int kContinueMoves = 5;
    // Interstitial after a result: delay = base + spread × u, u in [0, 1).
    static constexpr float kWinAdDelay = 0.3f;
    static constexpr float kWinAdSpread = 0.5f;
    static constexpr float kLoseAdDelay = 0.5f;
    static constexpr float kLoseAdSpread = 0.8f;
    static constexpr int kBigAdTopLevel = 200;

    static GamePlayScene* _instance;
    static GamePlayScene* getInstance() { return _instance; }

    // A new engine scene holding a new game scene for the catalogue's
    // current level; null (after one log line) when there is none.
    static engine::Scene* createScene();

    Level* level = nullptr;
    LevelManager* levelManager = nullptr;
    GameData* gameData = nullptr;
    Board* board = nullptr;
    TargetBar* targetBar = nullptr;
    BoosterBar* boosterBar = nullptr;
    engine::RefPtr<GamePauseDialog> pauseDialog;
    engine::Button* pauseButton = nullptr;

    void createChilds();
    // Play may begin: the flags are cleared.
    void startGame();
    // Pauses the scene, the board and the music, and shows the pause dialog
    // when `show`; nothing when already paused.
    void pauseGame(bool show);
    // Nothing when not paused.
    void resumeGame();
    void showPauseDlg();
    // Shows a popup on the scene at z 24 with the dialog sound.
    void showPopup(Popup* popup);
    // The end of the level: the win dialog, the out-of-moves offer, or the
    // lose dialog.
    void showResultDlg();
    void showLoseDlg();
    // The pre-level dialog of this level (its play button starts a new scene).
    void restartGame();
    // The pre-level dialog of the next level, or this level again after the last.
    void startNextLevel();
    // Back to the map.
    void endGame();
    // The host's rewarded video for a continue; safe from any thread.
    void onVideoAdsRewardedMove5();
    // A bought continue: 5 more moves, play goes on (with a rainbow piece).
    void continueWithCoins(bool withRainbow);

    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    GamePlayScene();
    ~GamePlayScene() override;
    bool initWithCurrentLevel();
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

private:
    // The node pause of the scene and the board, and the music.
    void holdPlay();
    void releasePlay();
    // Shared by both continues: more moves, the flags cleared, the board waiting again.
    void continuePlay();
    void showOpenLevelDialog();
    void applyAdPolicy(bool won);
    void addBottomBar();

    std::unique_ptr<Level> level_;
    engine::RefPtr<engine::KeyListener> keyListener_;
};
