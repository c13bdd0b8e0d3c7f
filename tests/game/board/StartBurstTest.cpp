// The start burst: "Ready? Go!" over the board's centre once the goal intro
// has gone, shown for its time and given back to its pool, without holding
// up the first move.
#include "engine/sprites/ClippingNode.h"
#include "game/board/Board.h"
#include "game/hud/EffectNode.h"
#include "game/pieces/SpawnManager.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStartBurst = 50;

EffectNode* burstOn(Board* board) {
    for (engine::Node* child : board->topEffects->getChildren())
        if (auto* effect = dynamic_cast<EffectNode*>(child); effect && effect->kind == kStartBurst)
            return effect;
    return nullptr;
}

TEST(StartBurstTest, PlaysAtTheCentreAsPlayBeginsThenGoesBackToItsPool) {
    game_test::BoardFixture play("R G B\nY B P\nG R Y\n", {}, true);
    Board* board = play.board;
    play.harness.runFrames(2);  // the intro of a board without a scene ends in its next frame
    EffectNode* burst = burstOn(board);
    ASSERT_NE(burst, nullptr) << "no start burst on the board as play began";
    EXPECT_EQ(burst->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(burst->isVisible());
    EXPECT_FLOAT_EQ(burst->getScaleX(), board->pieceScale);

    SpawnManager* spawner = SpawnManager::getInstance();
    play.harness.runFrames(88);
    EXPECT_EQ(burst->getParent(), board->topEffects) << "gone before its 1.5 s";
    play.harness.runFrames(2);
    EXPECT_EQ(burst->getParent(), nullptr);
    EXPECT_EQ(burstOn(board), nullptr);
    const int pooled = spawner->effectPoolCount(kStartBurst);
    ASSERT_GT(pooled, 0);
    EXPECT_EQ(spawner->effectPools[kStartBurst][pooled - 1], burst);
    // Play never waited for it.
    EXPECT_TRUE(play.waitForPlay());
}

}  // namespace
