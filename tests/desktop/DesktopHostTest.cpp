// The desktop's own host: no ads and no store unless asked to simulate them,
// and then a purchase or a video that reports back through the entry points.
#include "desktop/DesktopHost.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/host/GGBridge.h"
#include "game/host/HostClasses.h"
#include "game/host/HostEntryPoints.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void TearDown() override {
        HostChannel::install(nullptr);
        // Drops the reports still queued for the game thread.
        engine::Director::getInstance().reset();
    }
};

TEST_F(DesktopHostTest, WithoutSimulationThereAreNoAdsAndNoPurchases) {
    DesktopHost host({});
    HostChannel::install(&host);
    engine::LogCapture log;
    GGBridge::init();
    EXPECT_FALSE(GGBridge::useIap);
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    EXPECT_FALSE(GGBridge::isBigBanner());
    EXPECT_FALSE(host.callStaticVoid(host_classes::kActivity, "buyProduct", "(Ljava/lang/String;)V",
                                     {HostArg::string("pay_gems100")}));
    EXPECT_FALSE(host.callStaticVoid(host_classes::kAds, "showRewardVideoAds", "(I)V",
                                     {HostArg::integer(2)}));
    EXPECT_FALSE(log.contains("desktop host"));
}

TEST_F(DesktopHostTest, SimulatedPurchasesAndVideosReportBack) {
    DesktopHost host({true, true});
    HostChannel::install(&host);
    GGBridge::init();
    engine::LogCapture log;
    EXPECT_TRUE(GGBridge::hasRewardVideoAds());
    GGBridge::buyProduct("pay_gems550");
    GGBridge::showRewardVideoAds(2);
    EXPECT_EQ(log.count("desktop host: purchase of \"pay_gems550\" completed"), 1u);
    EXPECT_EQ(log.count("desktop host: video of kind 2 watched"), 1u);
    // Banners and analytics are not the desktop's.
    EXPECT_FALSE(host.callStaticVoid(host_classes::kAds, "showBanner", "()V", {}));
}

}  // namespace
}  // namespace desktop
