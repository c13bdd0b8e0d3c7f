#pragma once

// The game's calls into the host app: ads, purchases, analytics, rating and
// the host's pop-ups. Each is a static method of one of the three host
// classes (HostClasses.h) reached through the call shapes of HostCalls.h;
// a host that lacks a method gets nothing, and a query then answers false.
// Game thread only. Before each call the values the host may ask back for
// (HostEntryPoints: ads removed, top level) are published.
class GGBridge {
public:
    // Analytics events of a play: the level started, won or lost.
    static constexpr int kEventLevelStart = 0;
    static constexpr int kEventLevelWin = 1;
    static constexpr int kEventLevelLose = 2;

    // The host's answer to "isUseIab" at start-up; nothing else reads it.
    static bool useIap;

    // Start-up: asks "isUseIab" and opens the native entry points, releasing
    // any report the host made before.
    static void init();
    // The app is ending: reports of the host after this are dropped.
    static void shutDown();

    // ---- ads ----
    static void showBanner();
    static void hideBanner();
    static bool hasRewardVideoAds();
    // Kind 2 is the out-of-moves continue; the host reports the reward
    // through rewardedVideoOnRedward.
    static void showRewardVideoAds(int kind);
    static void delayShowInterstitialAd(float delay, int flag);
    static bool isBigBanner();
    static bool hasBigBanner();
    static bool hasNativeAds();

    // ---- purchases and analytics ----
    // The host reports the outcome through onNativePayFinish.
    static void buyProduct(const char* productId);
    static void sendUmengPayInfo(float price, float coins);
    static void sendUMEvent(int level, int kind);

    // ---- cross-promotion ----
    static void rateApp();
    static void exitCP();
    static void showPopWindow();
};
