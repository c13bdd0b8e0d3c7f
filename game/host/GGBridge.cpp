#include "game/host/GGBridge.h"

bool GGBridge::hasRewardVideoAds() {
    return false;
}

void GGBridge::showRewardVideoAds(int /*kind*/) {}
