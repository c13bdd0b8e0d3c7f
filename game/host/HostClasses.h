#pragma once

// The three Java classes of the host app, as JNI class paths. The build sets
// them (CMake cache variables SWEETFALL_HOST_ACTIVITY_CLASS,
// SWEETFALL_HOST_ADS_CLASS, SWEETFALL_HOST_PROMOTION_CLASS); the defaults
// below are the ones the build uses when nothing is set.
#ifndef SWEETFALL_HOST_ACTIVITY_CLASS
#define SWEETFALL_HOST_ACTIVITY_CLASS "org/sweetfall/host/AppActivity"
#endif
#ifndef SWEETFALL_HOST_ADS_CLASS
#define SWEETFALL_HOST_ADS_CLASS "org/sweetfall/host/AdsController"
#endif
#ifndef SWEETFALL_HOST_PROMOTION_CLASS
#define SWEETFALL_HOST_PROMOTION_CLASS "org/sweetfall/host/CrossPromotion"
#endif

namespace host_classes {
// Purchases, analytics, the start-up flag; declares onNativePayFinish.
inline constexpr const char* kActivity = SWEETFALL_HOST_ACTIVITY_CLASS;
// Ads; declares the reward entry point and the two queries.
inline constexpr const char* kAds = SWEETFALL_HOST_ADS_CLASS;
// Rating, the exit prompt and the promotion pop-up.
inline constexpr const char* kPromotion = SWEETFALL_HOST_PROMOTION_CLASS;
}  // namespace host_classes
