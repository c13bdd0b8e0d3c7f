#include "game/host/GGBridge.h"

void GGBridge::init() {}

void GGBridge::showBanner() {}

void GGBridge::hideBanner() {}

void GGBridge::sendUMEvent(int /*level*/, int /*event*/) {}

bool GGBridge::hasRewardVideoAds() {
    return false;
}

void GGBridge::showRewardVideoAds(int /*kind*/) {}

int GGBridge::useNativeType(int /*level*/, bool /*success*/) {
    return 0;
}

void GGBridge::delayShowInterstitialAd(float /*delay*/, int /*flag*/) {}
