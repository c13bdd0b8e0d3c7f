// The ad policy after a result, from the host's answers and the draw.
#include "game/host/NativeAdsNode.h"

#include <gtest/gtest.h>

namespace {

// One row carries everything decide() is given, the draw included, so a result never hangs on
// chance or on a host.
struct PolicyCase {
    const char* name;
    int level;
    bool success, bigBanner, hasBigBanner, hasNativeAds;
    int draw;
    int expected;
};

class AdPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(AdPolicyTest, Decides) {
    const PolicyCase& c = GetParam();
    EXPECT_EQ(NativeAdsNode::decide(c.level, c.success, c.bigBanner, c.hasBigBanner, c.hasNativeAds,
                                    c.draw),
              c.expected);
}

// At level 12 an ad of the wanted kind leaves the choice to the draw: 4000 is even and gives 1,
// 4001 is odd and gives 2. At levels 30 and 31 such an ad gives 3. The bigBanner flag says which
// kind is wanted, so BigBannerWithoutOne gives 2 although native ads are there.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdPolicyTest,
    ::testing::Values(PolicyCase{"LevelFourWonHasNoAd", 4, true, true, true, true, 0, 0},
                      PolicyCase{"LevelFourLostHasNoAd", 4, false, false, false, false, 1, 0},
                      PolicyCase{"ALossPastLevelFour", 5, false, true, true, true, 0, 2},
                      PolicyCase{"BigBannerWithoutOne", 12, true, true, false, true, 0, 2},
                      PolicyCase{"NoBigBannerNoNative", 12, true, false, true, false, 0, 2},
                      PolicyCase{"EvenDrawBigBanner", 12, true, true, true, false, 4000, 1},
                      PolicyCase{"OddDrawNative", 12, true, false, false, true, 4001, 2},
                      PolicyCase{"SettledLevelBigBanner", 30, true, true, true, false, 1, 3},
                      PolicyCase{"SettledLevelNative", 31, true, false, false, true, 0, 3}),
    [](const ::testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

}  // namespace
