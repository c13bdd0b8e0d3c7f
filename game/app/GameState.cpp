/*
 * Gives the shared flags the values they hold at launch.
 */
#include "game/app/GameState.h"

bool GameState::_isPaused = false;
bool GameState::_isEnded = false;
bool GameState::_isBonusTime = false;
bool GameState::_isLevelScene = true;
