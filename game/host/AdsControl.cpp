/*
 * Passes interstitial requests to GGBridge with the delay and flag unchanged.
 */
#include "game/host/AdsControl.h"

#include "game/host/GGBridge.h"

void AdsControl::delayFullAds(float delay, int flag) {
    GGBridge::delayShowInterstitialAd(delay, flag);
}
