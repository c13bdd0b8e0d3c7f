// What a play asks of the host's ads, as a host sees it: the banner with the
// game scene, an interstitial after a result past level 4 unless ads were
// bought off, and the analytics events of the play.
#include "engine/ui/Button.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/board/TextBoard.h"
#include "game/host/RecordingHost.h"
#include "game/progress/GameData.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/OutOfMoveDialog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace game_test {
namespace {

// Six plain levels that never match, with a goal no play reaches.
std::string sixLevels() {
    BoardCodes codes;
    EXPECT_TRUE(TextBoard::parse("R Y B G\nG B Y R\nR Y B G\nG B Y R\n", codes));
    std::vector<std::string> entries;
    for (int i = 0; i < 6; ++i) {
        TextBoardOptions options;
        options.number = i + 1;
        options.targets[0] = kOpenGoal;
        entries.push_back(TextBoard::levelJson(codes, options));
    }
    return TextBoard::catalogueJson(entries);
}

struct AdCase {
    const char* name;
    int level;
    bool win;
    bool noAds;
    bool interstitial;
};

class AdsEndToEndTest : public ::testing::TestWithParam<AdCase> {};

TEST_P(AdsEndToEndTest, AskTheHost) {
    const AdCase& c = GetParam();
    RecordingHost host;
    AppStageOptions options;
    options.catalogue = sixLevels();
    AppStage stage(options);
    ASSERT_TRUE(stage.start(c.level));
    GameData* data = GameData::getInstance();
    data->setTopLevel(6);
    if (c.noAds) data->setNoAds();
    ASSERT_TRUE(stage.pressPlay());
    EXPECT_EQ(host.count("showBanner"), c.noAds ? 0u : 1u);
    EXPECT_EQ(host.callsOf("sendLevelLog"),
              std::vector<std::string>{std::to_string(c.level) + " 0"});

    if (c.win) {
        stage.key(engine::KeyCode::Digit0);
        ASSERT_NE(stage.waitFor<GameWinDialog>(), nullptr);
    } else {
        stage.key(engine::KeyCode::Digit1);
        OutOfMoveDialog* offer = stage.waitFor<OutOfMoveDialog>();
        ASSERT_NE(offer, nullptr);
        stage.tap(offer->closeButton);
        ASSERT_NE(stage.waitFor<GameLoseDialog>(), nullptr);
    }
    stage.seconds(1);
    const std::vector<std::string> asked = host.callsOf("delayShowInterstitial");
    ASSERT_EQ(asked.size(), c.interstitial ? 1u : 0u);
    if (c.interstitial) {
        // "delay flag": the delay drawn in its window, flag 0 below top level 200.
        std::istringstream in(asked[0]);
        float delay = 0;
        int flag = -1;
        in >> delay >> flag;
        const float lo = c.win ? GamePlayScene::kWinAdDelay : GamePlayScene::kLoseAdDelay;
        const float spread = c.win ? GamePlayScene::kWinAdSpread : GamePlayScene::kLoseAdSpread;
        EXPECT_GE(delay, lo);
        EXPECT_LT(delay, lo + spread);
        EXPECT_EQ(flag, 0);
    }
    if (c.win) {
        EXPECT_EQ(host.callsOf("sendLevelLog").back(), std::to_string(c.level) + " 1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, AdsEndToEndTest,
    ::testing::Values(AdCase{"LevelFourWonAsksForNone", 4, true, false, false},
                      AdCase{"LevelFiveWonAsksForOne", 5, true, false, true},
                      AdCase{"LevelFiveWonWithAdsBoughtOffAsksForNone", 5, true, true, false},
                      AdCase{"LevelFourLostAsksForNone", 4, false, false, false},
                      AdCase{"LevelFiveLostAsksForOne", 5, false, false, true}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game_test
