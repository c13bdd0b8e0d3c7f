/*
 * Picks the ad format after a result from the level, the outcome and the host's inventory.
 * useNativeType gathers the host's answers and a random draw, and decide applies the rules without
 * side effects.
 */
#include "game/host/NativeAdsNode.h"

#include "game/host/GGBridge.h"
#include "game/level/Math.h"

int NativeAdsNode::decide(int level, bool success, bool bigBanner, bool hasBigBanner,
                          bool hasNativeAds, int draw) {
    if (level <= kFreeLevels) return 0;
    if (!success) return 2;
    const bool richFormat = bigBanner ? hasBigBanner : hasNativeAds;
    if (!richFormat) return 2;
    if (level >= kSettledLevel) return 3;
    // With a rich format on offer, level 12 won gives 1 for draw 8 and 2 for draw 7; level 30
    // gives 3 whatever the draw.
    return draw % 2 == 0 ? 1 : 2;
}

int NativeAdsNode::useNativeType(int level, bool success) {
    // These two exits repeat decide's, so the host is not asked when its answers cannot matter.
    if (level <= kFreeLevels) return 0;
    if (!success) return 2;
    const bool bigBanner = GGBridge::isBigBanner();
    const bool hasBig = bigBanner && GGBridge::hasBigBanner();
    const bool hasNative = !bigBanner && GGBridge::hasNativeAds();
    // The draw is made only where it decides.
    const bool drawn = (hasBig || hasNative) && level < kSettledLevel;
    return decide(level, success, bigBanner, hasBig, hasNative,
                  drawn ? Math::random(0, kDrawRange) : 0);
}
