/*
 * Turns each game request into one static call on a host class through the HostCalls helpers.
 * Banners, videos, interstitials, purchases, analytics and the pop-up window first run
 * HostEntryPoints::publish, so a host that asks isNoAds or getTopLevel while handling the call
 * reads current values. The yes/no queries, rateApp and exitCP skip that step. Commands return
 * nothing, so a call that found no host method goes unnoticed here.
 */
#include "game/host/GGBridge.h"

#include "game/host/HostCalls.h"
#include "game/host/HostClasses.h"
#include "game/host/HostEntryPoints.h"

using host_classes::kActivity;
using host_classes::kAds;
using host_classes::kPromotion;

bool GGBridge::useIap = false;

// The host channel has to be installed before this runs: without one the query answers false and
// useIap stays false. start() also publishes, so the values are set before any later call.
void GGBridge::init() {
    useIap = callStaticBoolMethodBoolean(kActivity, "isUseIab");
    HostEntryPoints::start();
}

void GGBridge::shutDown() {
    HostEntryPoints::shutDown();
}

void GGBridge::showBanner() {
    HostEntryPoints::publish();
    callStaticVoidMethod(kAds, "showBanner");
}

void GGBridge::hideBanner() {
    HostEntryPoints::publish();
    callStaticVoidMethod(kAds, "hideBanner");
}

bool GGBridge::hasRewardVideoAds() {
    return callStaticBoolMethodBoolean(kAds, "hasRewardVideoAds");
}

void GGBridge::showRewardVideoAds(int kind) {
    HostEntryPoints::publish();
    callStaticVoidMethodWithInt(kAds, "showRewardVideoAds", kind);
}

// Publishing comes first because the host may query from inside the call itself.
void GGBridge::delayShowInterstitialAd(float delay, int flag) {
    HostEntryPoints::publish();
    callStaticVoidMethodWithFloatInt(kAds, "delayShowInterstitial", delay, flag);
}

bool GGBridge::isBigBanner() {
    return callStaticBoolMethodBoolean(kAds, "isAdsBigBanner");
}

bool GGBridge::hasBigBanner() {
    return callStaticBoolMethodBoolean(kAds, "hasBigBanner");
}

bool GGBridge::hasNativeAds() {
    return callStaticBoolMethodBoolean(kAds, "hasNativeAds");
}

void GGBridge::buyProduct(const char* productId) {
    HostEntryPoints::publish();
    callStaticVoidMethodWithString(kActivity, "buyProduct", productId);
}

void GGBridge::sendUmengPayInfo(float price, float coins) {
    HostEntryPoints::publish();
    callStaticVoidMethodWithFloatFloat(kActivity, "sendUmengPayInfo", price, coins);
}

void GGBridge::sendUMEvent(int level, int kind) {
    // A won level has just raised the top level the host may ask for.
    HostEntryPoints::publish();
    callStaticVoidMethodWithIntAndInt(kActivity, "sendLevelLog", level, kind);
}

void GGBridge::rateApp() {
    callStaticVoidMethod(kPromotion, "rateApp");
}

void GGBridge::exitCP() {
    callStaticVoidMethod(kPromotion, "exitAlert");
}

void GGBridge::showPopWindow() {
    HostEntryPoints::publish();
    callStaticVoidMethod(kPromotion, "showPopWindow");
}
