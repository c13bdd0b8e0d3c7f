// A host without most of the bridge's methods (the "lacking" stand-ins: no
// ads class at all, methods of other signatures): nothing is called, queries
// answer false, and the game goes on. Run with SWEETFALL_TEST_HOST_VARIANT=lacking.
#include "JvmTestSupport.h"

#include "engine/ui/Button.h"
#include "game/host/GGBridge.h"
#include "game/host/HostClasses.h"
#include "game/host/NativeAdsNode.h"
#include "game/host/jni/JniHostChannel.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/OutOfMoveDialog.h"

#include <gtest/gtest.h>

namespace {

using host_classes::kActivity;
using host_classes::kPromotion;

TEST(LackingHost, OnlyTheMethodsWithTheBridgesSignaturesAreCalled) {
    host_test::env();
    GGBridge::init();
    EXPECT_FALSE(GGBridge::useIap);
    EXPECT_FALSE(GGBridge::hasRewardVideoAds());
    EXPECT_FALSE(GGBridge::isBigBanner());
    EXPECT_FALSE(GGBridge::hasNativeAds());
    GGBridge::showBanner();
    GGBridge::showRewardVideoAds(2);
    GGBridge::buyProduct("pay_gems100");  // the host's takes an int
    GGBridge::rateApp();                  // the host's answers a boolean
    GGBridge::exitCP();
    EXPECT_EQ(host_test::getStaticInt(kActivity, "calls"), 0);
    EXPECT_EQ(host_test::getStaticInt(kPromotion, "calls"), 0);
    GGBridge::sendUMEvent(3, GGBridge::kEventLevelStart);
    EXPECT_EQ(host_test::getStaticInt(kActivity, "calls"), 1);
    // Without an ads class the policy falls back to the plain interstitial.
    EXPECT_EQ(NativeAdsNode::useNativeType(12, true), 2);
    EXPECT_FALSE(registerHostNatives(host_test::env()));
    EXPECT_FALSE(host_test::env()->ExceptionCheck());
}

TEST(LackingHost, TheOutOfMovesDialogNeverOffersAVideo) {
    host_test::env();
    game_test::DialogStage stage;
    for (int attempt = 0; attempt < 20; ++attempt) {
        OutOfMoveDialog* offer = OutOfMoveDialog::create(1);
        ASSERT_NE(offer->videoButton, nullptr);
        EXPECT_FALSE(offer->videoButton->isVisible());
        EXPECT_TRUE(offer->playOnButton->isVisible());
    }
}

}  // namespace
