#pragma once

// The game's requests for interstitial ads.
class AdsControl {
public:
    // Asks the host for an interstitial after `delay` seconds; `flag` 1 for
    // players past level 200.
    static void delayFullAds(float delay, int flag);
};
