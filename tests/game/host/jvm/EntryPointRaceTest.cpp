// The entry points under fire: Java threads and native threads call in
// while the game thread plays frames of a running game. Built with the
// thread sanitizer (preset "tsan"), a race between them is reported; in every
// build the game ends up credited exactly for what was bought and continued
// exactly once.
#include "JvmTestSupport.h"

#include "engine/base/Log.h"
#include "engine/events/KeyCode.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/host/GGBridge.h"
#include "game/host/HostClasses.h"
#include "game/host/HostEntryPoints.h"
#include "game/hud/TargetBar.h"
#include "game/progress/CoinPurchases.h"
#include "game/progress/GameData.h"
#include "game/ui/OutOfMoveDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using host_classes::kAds;

TEST(EntryPointRaceTest, JavaAndNativeThreadsCallInWhileTheGameThreadPlays) {
    host_test::env();
    game_test::AppStage stage;
    ASSERT_TRUE(stage.start(1));
    GameData* data = GameData::getInstance();
    data->setTotalGold(0);
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* game = stage.game();
    const int moves = game->targetBar->moves;
    stage.key(engine::KeyCode::Digit1);
    ASSERT_NE(stage.waitFor<OutOfMoveDialog>(), nullptr);
    for (int i = 0; i < 4; ++i) CoinPurchases::buy(0);

    // Thousands of reports are dropped, each with its line.
    const engine::LogLevel echo = engine::Log::minLevel();
    engine::Log::setMinLevel(engine::LogLevel::Error);
    JNIEnv* env = host_test::env();
    jstring product = env->NewStringUTF("pay_gems100");
    host_test::callStatic(kAds, "startCalling", "(ILjava/lang/String;)V", 3, product);
    std::atomic<bool> calling{true};
    std::vector<std::thread> natives;
    for (int t = 0; t < 3; ++t)
        natives.emplace_back([&calling, t] {
            for (int i = 0; calling.load() && i < 20000; ++i) {
                HostEntryPoints::rewardedVideoOnRedward(t, i % 2 ? 2 : 0);
                HostEntryPoints::isNoAds();
                HostEntryPoints::getTopLevel();
                if (i % 7 == 0)
                    HostEntryPoints::onNativePayFinish(i % 14 ? "pay_gems100" : nullptr);
            }
        });
    // The game thread plays on: frames, and calls into the host that
    // publish what the queries answer.
    for (int frame = 0; frame < 240; ++frame) {
        stage.harness.runFrames(1);
        if (frame % 10 == 0) GGBridge::sendUMEvent(1, GGBridge::kEventLevelStart);
    }
    calling = false;
    for (std::thread& t : natives) t.join();
    host_test::callStatic(kAds, "stopCalling", "()V");
    env->DeleteLocalRef(product);
    stage.harness.runFrames(3);
    engine::Log::setMinLevel(echo);

    EXPECT_EQ(data->getTotalGold(), 4 * 100);
    EXPECT_EQ(CoinPurchases::pendingCount(0), 0);
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    EXPECT_EQ(game->targetBar->moves, moves + GamePlayScene::kContinueMoves) << "continued once";
    EXPECT_FALSE(GameState::_isEnded);
}

}  // namespace
