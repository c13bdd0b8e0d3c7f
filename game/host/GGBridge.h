#pragma once

// The game's calls into the host app (ads, purchases, analytics, rating).
// Only the operations the game calls so far exist, and none reaches the host
// yet: each does what a host without that method gets, which is nothing, and
// a query answers false (or "no ad"). The JNI calls replace these bodies later.
class GGBridge {
public:
    // Analytics events of a play: the level started, won or lost.
    static constexpr int kEventLevelStart = 0;
    static constexpr int kEventLevelWin = 1;
    static constexpr int kEventLevelLose = 2;

    // Connects to the host when the app starts.
    static void init();
    static void showBanner();
    static void hideBanner();
    // Reports an analytics event for a level.
    static void sendUMEvent(int level, int event);

    // Whether the host has a rewarded video ready. Answers false until the
    // host is connected, so the video continue is never offered.
    static bool hasRewardVideoAds();
    // Asks the host to show a rewarded video; kind 2 is the out-of-moves
    // continue. Does nothing until the host is connected.
    static void showRewardVideoAds(int kind);

    // The ad to follow a result: above 0 asks for an interstitial. It needs
    // the host's ad inventory, so it answers 0 (no ad) until the host is
    // connected.
    static int useNativeType(int level, bool success);
    // Asks the host for an interstitial after `delay` seconds.
    static void delayShowInterstitialAd(float delay, int flag);
};
