// The native entry points called from Java threads: reports reach the game
// only through the game thread's queue, purchases are credited once against
// the purchases the game started, and malformed or late reports are dropped.
#include "JvmTestSupport.h"

#include "engine/base/Log.h"
#include "engine/events/KeyCode.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/host/GGBridge.h"
#include "game/host/HostClasses.h"
#include "game/host/HostEntryPoints.h"
#include "game/hud/TargetBar.h"
#include "game/progress/CoinPack.h"
#include "game/progress/CoinPurchases.h"
#include "game/progress/GameData.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/OutOfMoveDialog.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

using host_classes::kActivity;
using host_classes::kAds;

// Index of the pack whose product id is pay_gems550. Pack 0, used by later tests, is pay_gems100.
constexpr int kPack550 = 1;

class EntryPointsTest : public ::testing::Test {
protected:
    // The JVM has to be running with its channel installed before GGBridge::init() calls through
    // it. The drains then throw away whatever start-up or an earlier test recorded, so the exact
    // comparisons below start from an empty list.
    void SetUp() override {
        host_test::env();
        GGBridge::init();
        host_test::drain(kActivity);
        host_test::drain(kAds);
    }
    // The entry points are static state shared by the whole process, so a test that shut them down
    // must not leave them that way for the next one.
    void TearDown() override { HostEntryPoints::start(); }

    // Makes threads × each reports of one product id from Java threads. A null id is passed on as
    // a Java null.
    static void payFromThreads(const char* id, int threads, int each) {
        JNIEnv* e = host_test::env();
        jstring s = id ? e->NewStringUTF(id) : nullptr;
        host_test::callStatic(kActivity, "payFromThreads", "(Ljava/lang/String;II)V", s, threads,
                              each);
        // This native thread does not return to Java between calls, so the JVM would keep the
        // local reference until the thread detached.
        if (s) e->DeleteLocalRef(s);
    }
    static int coins() { return GameData::getInstance()->getTotalGold(); }

    // Running its frames is what lets queued reports reach the game.
    game_test::DialogStage stage_;
};

TEST_F(EntryPointsTest, PurchasesFromJavaThreadsAreCreditedOnTheGameThreadOnce) {
    GameData::getInstance()->setTotalGold(0);
    // Each buy adds one pending purchase, and a report is credited only against one of these.
    for (int i = 0; i < 3; ++i) CoinPurchases::buy(kPack550);
    EXPECT_EQ(host_test::drain(kActivity),
              "buyProduct pay_gems550\nbuyProduct pay_gems550\nbuyProduct pay_gems550");
    engine::LogCapture log;
    // Eight threads report 40 purchases; the game started three.
    payFromThreads("pay_gems550", 8, 5);
    EXPECT_EQ(coins(), 0) << "nothing happens off the game thread";
    EXPECT_FALSE(GameData::getInstance()->isNoAds());
    stage_.frames(2);
    // 3 × 550 = 1650 coins. Crediting all 40 reports would have given 22000.
    EXPECT_EQ(coins(), 3 * 550);
    EXPECT_EQ(CoinPurchases::pendingCount(kPack550), 0);
    EXPECT_TRUE(GameData::getInstance()->isNoAds());
    // 8 × 5 = 40 reports less the 3 credited leaves 37, each logged once.
    EXPECT_EQ(log.count("no purchase pending"), 37u);
    // Each credited purchase hid the banner and went to analytics.
    const std::string calls = host_test::drain(kActivity);
    size_t reports = 0;
    // The first search also checks the price and coin amount. The later ones only count further
    // reports, and starting at at + 1 keeps a match from being found twice.
    for (size_t at = calls.find("sendUmengPayInfo 4.99 550.0"); at != std::string::npos;
         at = calls.find("sendUmengPayInfo", at + 1))
        ++reports;
    EXPECT_EQ(reports, 3u);
    EXPECT_NE(host_test::drain(kAds).find("hideBanner"), std::string::npos);
    // The queries, asked from Java threads, see the ad removal.
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 7, 2, 1);
    EXPECT_TRUE(host_test::getStaticBool(kAds, "lastNoAds"));
}

TEST_F(EntryPointsTest, MalformedReportsAreDroppedWithOneLineEach) {
    // Starting from 40 rather than 0 lets the last check notice a lost balance as well as a wrong
    // credit.
    GameData::getInstance()->setTotalGold(40);
    // Leaves a genuine purchase of pay_gems100 pending, so that a bad report has something it
    // could wrongly use up.
    CoinPurchases::buy(0);
    host_test::drain(kActivity);
    engine::LogCapture log;
    payFromThreads(nullptr, 2, 3);
    // pay_gems10 is the beginning of the pending pay_gems100, so an id matched by prefix would be
    // credited here.
    payFromThreads("pay_gems10", 1, 1);
    payFromThreads("", 1, 1);
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 9, 3, 2);
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", -1, 1, 1);
    stage_.frames(2);
    // 2 threads × 3 reports with a null id.
    EXPECT_EQ(log.count("without a product id"), 6u);
    EXPECT_EQ(log.count("unknown product"), 2u);
    // 3 × 2 reports of kind 9 and one of kind -1.
    EXPECT_EQ(log.count("rewarded video of kind"), 7u);
    EXPECT_EQ(coins(), 40);
    EXPECT_EQ(CoinPurchases::pendingCount(0), 1) << "the real purchase is still awaited";
    EXPECT_EQ(host_test::drain(kActivity), "");
}

TEST_F(EntryPointsTest, ReportsBeforeStartUpWaitForItAndAfterShutDownAreDropped) {
    GameData::getInstance()->setTotalGold(0);
    CoinPurchases::buy(0);
    CoinPurchases::buy(0);
    // From here a report is dropped on arrival instead of queued, so the frames that follow find
    // nothing to credit.
    HostEntryPoints::shutDown();
    engine::LogCapture log;
    payFromThreads("pay_gems100", 1, 1);
    stage_.frames(2);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(log.count("after shut-down"), 1u);
    // A dropped report uses up no pending purchase: both remain for the second half of the test.
    EXPECT_EQ(CoinPurchases::pendingCount(0), 2);
    // In a new process the host may report before the bridge has started:
    // the report waits for the start-up, then is credited.
    HostEntryPoints::reset();
    payFromThreads("pay_gems100", 1, 1);
    // Frames alone do not release a report that came before the start-up; GGBridge::init() has to
    // run first.
    stage_.frames(2);
    EXPECT_EQ(coins(), 0);
    GGBridge::init();
    EXPECT_EQ(coins(), 0) << "credited on the game thread's next frame";
    stage_.frames(1);
    EXPECT_EQ(coins(), 100);
    // Two were bought and one report was credited, so one purchase is still awaited.
    EXPECT_EQ(CoinPurchases::pendingCount(0), 1);
    // Buying this pack leaves the ads in place, unlike pack 1 in the first test.
    EXPECT_FALSE(GameData::getInstance()->isNoAds());
}

TEST_F(EntryPointsTest, QueriesAnswerThePublishedValuesOnTheCallingThread) {
    // Published by hand, so that the answers can be told apart from what GameData holds.
    HostEntryPoints::publish(true, 17);
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 5, 4, 10);
    EXPECT_TRUE(host_test::getStaticBool(kAds, "lastNoAds"));
    EXPECT_EQ(host_test::getStaticInt(kAds, "lastTopLevel"), 17);
    // The bridge publishes GameData's values with its next call.
    GameData::getInstance()->incTopLevel();
    GGBridge::hideBanner();
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 5, 1, 1);
    // The bridge call replaced the hand-published true with GameData's own value.
    EXPECT_FALSE(host_test::getStaticBool(kAds, "lastNoAds"));
    EXPECT_EQ(host_test::getStaticInt(kAds, "lastTopLevel"), GameData::getInstance()->topLevel);
}

TEST_F(EntryPointsTest, AVideoRewardWithoutAGameSceneDoesNothing) {
    // Kind 2 is the reward that continues a play, so the test means something only while no play
    // exists.
    ASSERT_EQ(GamePlayScene::_instance, nullptr);
    engine::LogCapture log;
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 2, 3, 3);
    stage_.frames(3);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(GamePlayScene::_instance, nullptr);
}

// Uses the whole app stage in place of the fixture's dialog stage, because the reward needs a
// running game to act on.
TEST(EntryPointsInPlayTest, AVideoWatchedOnTheHostsThreadContinuesThePlayOnce) {
    host_test::env();
    game_test::AppStage stage;
    ASSERT_TRUE(stage.start(1));
    // With no coins, the play cannot be continued by paying, so extra moves can come only from the
    // video.
    GameData::getInstance()->setTotalGold(0);
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* game = stage.game();
    const int moves = game->targetBar->moves;
    stage.key(engine::KeyCode::Digit1);
    ASSERT_NE(stage.waitFor<OutOfMoveDialog>(), nullptr);
    // Four Java threads report the reward of kind 2 three times each.
    host_test::callStatic(kAds, "rewardFromThreads", "(III)V", 2, 4, 3);
    EXPECT_NE(stage.dialog<OutOfMoveDialog>(), nullptr) << "nothing off the game thread";
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    // 4 × 3 = 12 reports arrive, yet kContinueMoves is added once.
    EXPECT_EQ(game->targetBar->moves, moves + GamePlayScene::kContinueMoves);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 0);
}

TEST_F(EntryPointsTest, TheEntryPointsAreExportedUnderTheirJniNames) {
    // Applies the JNI escapes to the class path: a/b_c with method m gives Java_a_b_1c_m. The
    // method name is appended unescaped, which suits the four names below as they hold no
    // underscore.
    auto mangled = [](const char* classPath, const char* method) {
        std::string out = "Java_";
        for (const char* c = classPath; *c; ++c) {
            if (*c == '/')
                out += '_';
            else if (*c == '_')
                out += "_1";
            else
                out += *c;
        }
        return out + "_" + method;
    };
    // dlsym over RTLD_DEFAULT sees only dynamic symbols, so an entry point that is linked in but
    // not exported fails here.
    for (const std::string& name :
         {mangled(kActivity, "onNativePayFinish"), mangled(kAds, "rewardedVideoOnRedward"),
          mangled(kAds, "isNoAds"), mangled(kAds, "getTopLevel")})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr) << name;
}

}  // namespace
