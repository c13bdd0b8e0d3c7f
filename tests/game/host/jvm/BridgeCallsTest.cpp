// Every call of the bridge reaching its stand-in Java method over JNI, with
// its arguments; lookups that fail calling nothing; and no JNI local
// reference left behind however many calls are made.
#include "JvmTestSupport.h"

#include "game/host/AdsControl.h"
#include "game/host/GGBridge.h"
#include "game/host/HostCalls.h"
#include "game/host/HostClasses.h"
#include "game/host/NativeAdsNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using host_classes::kActivity;
using host_classes::kAds;
using host_classes::kPromotion;

class BridgeCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The records outlive a test, so they are emptied here, or the first comparison would see
        // calls made by the test before.
        host_test::env();
        for (const char* cls : {kActivity, kAds, kPromotion}) host_test::drain(cls);
    }
};

// Ties one bridge operation to the host class it must reach and the line it must leave there.
struct CallCase {
    const char* name;
    std::function<void()> call;
    const char* hostClass;
    const char* expected;  // the stand-in's record of it
};

TEST_F(BridgeCallsTest, EachOperationReachesItsHostMethodWithItsArguments) {
    // The records show how arguments cross: 550 arrives as 550.0, so it travels as a
    // floating-point number, and a null product arrives as a string with no text. Two operations,
    // one of GGBridge and one of AdsControl, share the host method delayShowInterstitial.
    const CallCase cases[] = {
        {"hideBanner", [] { GGBridge::hideBanner(); }, kAds, "hideBanner"},
        {"showBanner", [] { GGBridge::showBanner(); }, kAds, "showBanner"},
        {"showRewardVideoAds", [] { GGBridge::showRewardVideoAds(2); }, kAds,
         "showRewardVideoAds 2"},
        {"delayShowInterstitialAd", [] { GGBridge::delayShowInterstitialAd(0.5f, 1); }, kAds,
         "delayShowInterstitial 0.5 1"},
        {"AdsControl::delayFullAds", [] { AdsControl::delayFullAds(0.3f, 0); }, kAds,
         "delayShowInterstitial 0.3 0"},
        {"buyProduct", [] { GGBridge::buyProduct("pay_gems550"); }, kActivity,
         "buyProduct pay_gems550"},
        {"buyProduct of null", [] { GGBridge::buyProduct(nullptr); }, kActivity, "buyProduct "},
        {"sendUmengPayInfo", [] { GGBridge::sendUmengPayInfo(4.99f, 550); }, kActivity,
         "sendUmengPayInfo 4.99 550.0"},
        {"sendUMEvent", [] { GGBridge::sendUMEvent(12, GGBridge::kEventLevelWin); }, kActivity,
         "sendLevelLog 12 1"},
        {"rateApp", [] { GGBridge::rateApp(); }, kPromotion, "rateApp"},
        {"exitCP", [] { GGBridge::exitCP(); }, kPromotion, "exitAlert"},
        {"showPopWindow", [] { GGBridge::showPopWindow(); }, kPromotion, "showPopWindow"},
    };
    for (const CallCase& c : cases) {
        c.call();
        EXPECT_EQ(host_test::drain(c.hostClass), c.expected) << c.name;
        for (const char* other : {kActivity, kAds, kPromotion}) {
            // Compares addresses, not text, so hostClass in a row has to be one of the three
            // constants.
            if (other != c.hostClass) {
                EXPECT_EQ(host_test::drain(other), "") << c.name;
            }
        }
    }
}

TEST_F(BridgeCallsTest, QueriesAnswerWhatTheHostAnswers) {
    struct Query {
        const char* name;
        bool (*ask)();
        const char* hostClass;
        const char* field;  // the stand-in's answer
        const char* record;
    };
    const Query queries[] = {
        {"hasRewardVideoAds", GGBridge::hasRewardVideoAds, kAds, "rewardVideo",
         "hasRewardVideoAds"},
        {"isBigBanner", GGBridge::isBigBanner, kAds, "bigBanner", "isAdsBigBanner"},
        {"hasBigBanner", GGBridge::hasBigBanner, kAds, "hasBig", "hasBigBanner"},
        {"hasNativeAds", GGBridge::hasNativeAds, kAds, "nativeAds", "hasNativeAds"},
    };
    for (const Query& q : queries) {
        // Both answers are tried, so a query that returned a fixed value would fail one of the two
        // rounds.
        for (bool answer : {true, false}) {
            host_test::setStaticBool(q.hostClass, q.field, answer);
            EXPECT_EQ(q.ask(), answer) << q.name;
            EXPECT_EQ(host_test::drain(q.hostClass), q.record) << q.name;
        }
    }
}

TEST_F(BridgeCallsTest, InitStoresTheHostsPurchaseFlag) {
    // Whatever useIap was before, the second round has to turn it from false to true, so init()
    // cannot pass by leaving the flag alone.
    for (bool useIab : {false, true}) {
        host_test::setStaticBool(kActivity, "useIab", useIab);
        GGBridge::init();
        EXPECT_EQ(GGBridge::useIap, useIab);
        EXPECT_EQ(host_test::drain(kActivity), "isUseIab");
    }
}

TEST_F(BridgeCallsTest, TheAdPolicyAsksTheHostOnlyPastTheFreeLevels) {
    struct Case {
        int level;
        bool success, bigBanner, hasBig, nativeAds;
        int expected;  // -1: 1 or 2, by the draw
        const char* asked;
    };
    // The first answer decides the second question: with a big banner wanted the host is asked for
    // one, otherwise for native ads. At level 30 a wanted but absent big banner gives 2, and
    // native ads are not asked about even though they are there.
    const Case cases[] = {
        {4, true, true, true, true, 0, ""},
        {5, false, true, true, true, 2, ""},
        {5, true, false, false, false, 2, "isAdsBigBanner\nhasNativeAds"},
        {30, true, true, true, false, 3, "isAdsBigBanner\nhasBigBanner"},
        {30, true, false, true, true, 3, "isAdsBigBanner\nhasNativeAds"},
        {30, true, true, false, true, 2, "isAdsBigBanner\nhasBigBanner"},
        {12, true, true, true, false, -1, "isAdsBigBanner\nhasBigBanner"},
    };
    for (const Case& c : cases) {
        host_test::setStaticBool(kAds, "bigBanner", c.bigBanner);
        host_test::setStaticBool(kAds, "hasBig", c.hasBig);
        host_test::setStaticBool(kAds, "nativeAds", c.nativeAds);
        const int got = NativeAdsNode::useNativeType(c.level, c.success);
        // The draw is made inside useNativeType(), so where it decides, the test can accept only
        // either result.
        if (c.expected < 0)
            EXPECT_TRUE(got == 1 || got == 2) << "level " << c.level << ": " << got;
        else
            EXPECT_EQ(got, c.expected) << "level " << c.level;
        EXPECT_EQ(host_test::drain(kAds), c.asked) << "level " << c.level;
    }
}

TEST_F(BridgeCallsTest, AMissingClassOrMethodCallsNothingAndAnswersFalse) {
    // A class the host lacks; a method it lacks; a method of another shape.
    callStaticVoidMethod("org/sweetfall/host/NoSuchClass", "showBanner");
    EXPECT_FALSE(callStaticBoolMethodBoolean("org/sweetfall/host/NoSuchClass", "isUseIab"));
    callStaticVoidMethod(kAds, "noSuchMethod");
    EXPECT_FALSE(callStaticBoolMethodBoolean(kAds, "noSuchQuery"));
    // The method exists, but it takes a string and is no query. JNI looks a method up by name and
    // signature together, so this lookup fails like that of an unknown name, and so do the two
    // calls below with the wrong argument type.
    EXPECT_FALSE(callStaticBoolMethodBoolean(kActivity, "buyProduct"));
    callStaticVoidMethodWithInt(kActivity, "buyProduct", 3);
    callStaticVoidMethodWithString(kAds, "showRewardVideoAds", "2");
    callStaticVoidMethod(nullptr, "showBanner");
    callStaticVoidMethod(kAds, nullptr);
    for (const char* cls : {kActivity, kAds, kPromotion}) EXPECT_EQ(host_test::drain(cls), "");
    // No exception was left pending: the next call goes through.
    EXPECT_FALSE(host_test::env()->ExceptionCheck());
    GGBridge::hideBanner();
    EXPECT_EQ(host_test::drain(kAds), "hideBanner");
}

TEST_F(BridgeCallsTest, NoLocalReferenceIsLeftAfterAHundredThousandCalls) {
    // One call of each kind first, so that anything set up on first use is already part of the
    // baseline.
    GGBridge::buyProduct("pay_gems100");
    GGBridge::hasRewardVideoAds();
    host_test::drain(kActivity);
    host_test::drain(kAds);
    const long before = host_test::jniLocalReferences();
    // A negative count would be no count at all, and comparing two of them would prove nothing.
    ASSERT_GE(before, 0);
    for (int i = 0; i < 100000; ++i) {
        // Each kind of call gets 25,000 turns, so a single reference kept per call would stand out
        // clearly in the count. The failed lookup is among them because that path has to clean up
        // as well.
        switch (i % 4) {
            case 0:
                GGBridge::buyProduct("pay_gems100");  // a class and a string
                break;
            case 1:
                GGBridge::hasRewardVideoAds();  // a class and an answer
                break;
            case 2:
                GGBridge::sendUMEvent(i, 0);
                break;
            default:
                callStaticVoidMethod("org/sweetfall/host/NoSuchClass", "x");  // a failed lookup
        }
        // The stand-ins' records would grow otherwise.
        if (i % 1000 == 999) {
            host_test::drain(kActivity);
            host_test::drain(kAds);
        }
    }
    // The last pass, i = 99999, has just drained the records, so the count is taken in the same
    // state as the baseline.
    EXPECT_EQ(host_test::jniLocalReferences(), before);
}

}  // namespace
