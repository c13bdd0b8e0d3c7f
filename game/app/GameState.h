#pragma once

// Process-wide flags through which the game scene, the board and the dialogs
// coordinate a play.
class GameState {
public:
    static bool _isPaused;
    static bool _isEnded;
    static bool _isBonusTime;
    static bool _isLevelScene;
};
