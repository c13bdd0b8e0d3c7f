#pragma once

// The game's calls into the host app (ads, purchases, analytics, rating).
// Only the operations the dialogs call exist so far, and none reaches the
// host yet: each does what a host without that method gets, which is nothing,
// and a query answers false. The JNI calls replace these bodies later.
class GGBridge {
public:
    // Whether the host has a rewarded video ready. Answers false until the
    // host is connected, so the video continue is never offered.
    static bool hasRewardVideoAds();
    // Asks the host to show a rewarded video; kind 2 is the out-of-moves
    // continue. Does nothing until the host is connected.
    static void showRewardVideoAds(int kind);
};
