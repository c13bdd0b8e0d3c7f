// The start burst: "Ready? Go!" over the board's centre as the goal intro
// goes and play begins.
#include "game/board/Board.h"

#include "game/pieces/SpawnManager.h"

namespace {

constexpr int kStartBurstEffect = 50;
// The layout's timeline: 90 frames.
constexpr float kStartBurstSeconds = 1.5f;
constexpr float kStartBurstScale = 1.0f;

}  // namespace

void Board::showStartBurst() {
    if (!spawnManager) return;
    // It times nothing of the game: the first move may come while it plays.
    showEffect(spawnManager->spawnEffect(kStartBurstEffect), {0, 0}, kStartBurstSeconds,
               kStartBurstScale, true);
}
