#pragma once

// The ad policy after a result, from what the host's ad inventory offers.
class NativeAdsNode {
public:
    static constexpr int kFreeLevels = 4;     // no ad up to this level
    static constexpr int kSettledLevel = 30;  // from here the big format
    static constexpr int kDrawRange = 5001;   // a draw in 0..5000

    // 0: no ad; above 0 asks for an interstitial (1, 2 or 3: the format).
    static int useNativeType(int level, bool success);
    // The same decision with the host's answers and the draw given.
    static int decide(int level, bool success, bool bigBanner, bool hasBigBanner, bool hasNativeAds,
                      int draw);
};
