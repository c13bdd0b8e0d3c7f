// The level map over the shipped catalogue: every level it holds has a button
// somewhere up the road, labelled and tappable, the road ends at its last
// level with no lock sign beyond, and the navigation dialog has a row for
// every group of fifteen, the last one included.
#include "game/ui/LevelSelectScene.h"

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppTestSupport.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/ui/MapDialog.h"
#include "game/ui/OpenLevelDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace game_test {
namespace {

// The release's level count; the map must show every one of them.
constexpr int kShippedLevels = 150;

std::string shippedCatalogueText() {
    // tests/game/ui/ → the source tree's root.
    const std::filesystem::path root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    std::ifstream in(root / "assets" / "files" / "level" / "levels.json");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string labelOf(const LevelButton* button) {
    auto* text = dynamic_cast<const engine::TextBMFont*>(button->label);
    return text ? text->getString() : "";
}

float bottomOfView(const LevelSelectScene* map) {
    return -map->scrollView->getContentOffset().y;
}

class ShippedMap {
public:
    explicit ShippedMap(int topLevel) {
        AppStageOptions options;
        options.catalogue = shippedCatalogueText();
        stage = std::make_unique<AppStage>(options);
        // Today's bonus claimed and the rating asked for just now: no
        // prompt comes over the map.
        GameData* data = GameData::getInstance();
        data->setTopLevel(topLevel);
        data->setLastDailyRewardTime(static_cast<long>(time(nullptr)));
        data->setRateAbsDays();
        data->setRateLevelId(topLevel);
    }
    LevelSelectScene* open() {
        AppDelegate().prepare();
        engine::Director::getInstance().replaceScene(LevelSelectScene::createScene());
        return stage->waitForMap() ? stage->map() : nullptr;
    }
    std::unique_ptr<AppStage> stage;
};

TEST(ShippedMapTest, EveryShippedLevelHasAButtonUpTheRoad) {
    ShippedMap stage(kShippedLevels);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    const int count = LevelManager::getInstance()->levelCount;
    ASSERT_EQ(count, kShippedLevels) << "the shipped catalogue did not load whole";
    EXPECT_EQ(map->contentEndLevel(), count);
    ASSERT_NE(map->lockSign, nullptr);
    EXPECT_FALSE(map->lockSign->isVisible()) << "nothing is locked beyond the last level";

    // Up the whole road a screen at a time: each level in view shows its
    // number on an open button, and none beyond the catalogue shows.
    std::set<int> seen;
    const float top = map->scrollView->getInnerContainerSize().height - 800;
    ASSERT_GT(top, map->getOffsetForLevel(count) - 800) << "the last level is out of reach";
    for (float b = 0;; b += 350) {
        const float bottom = std::min(b, top);
        map->scrollView->setContentOffset({0, -bottom});
        for (int level = 1; level <= count + 5; ++level) {
            const float y = map->getOffsetForLevel(level);
            if (y < bottomOfView(map) || y > bottomOfView(map) + 800) continue;
            LevelButton* button = map->buttonForLevel(level);
            ASSERT_NE(button, nullptr) << "level " << level << " at " << bottom;
            if (level > count) {
                EXPECT_FALSE(button->holder->isVisible()) << "level " << level;
                continue;
            }
            EXPECT_TRUE(button->holder->isVisible()) << "level " << level;
            EXPECT_TRUE(button->button->isEnabled()) << "level " << level;
            EXPECT_EQ(labelOf(button), std::to_string(level));
            EXPECT_EQ(button->button->getTag(), level);
            seen.insert(level);
        }
        if (bottom >= top) break;
    }
    for (int level = 1; level <= count; ++level)
        EXPECT_EQ(seen.count(level), 1u) << "level " << level << " never came into view";
}

struct TapCase {
    const char* name;
    int level;
};

class ShippedMapTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(ShippedMapTapTest, ATapOpensTheLevelsDialog) {
    ShippedMap stage(kShippedLevels);
    ASSERT_NE(stage.open(), nullptr);
    ASSERT_TRUE(stage.stage->tapLevel(GetParam().level));
    OpenLevelDialog* dialog = stage.stage->waitFor<OpenLevelDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->levelNumber, GetParam().level);
    EXPECT_EQ(LevelManager::getInstance()->currentLevel->number, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(ShippedMap, ShippedMapTapTest,
                         ::testing::Values(TapCase{"FirstOfTheNewLevels", 81},
                                           TapCase{"OnTheSeamOfTheThirdCycle", 121},
                                           TapCase{"TheLast", 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// A player in the middle of the new levels: the road stops at the end of
// their group with the lock sign, and the navigation dialog jumps to any
// open group and to none beyond.
TEST(ShippedMapTest, TheRoadStopsAtTheGroupOfTheTopLevel) {
    ShippedMap stage(97);
    LevelSelectScene* map = stage.open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->contentEndLevel(), 105);
    ASSERT_NE(map->lockSign, nullptr);
    EXPECT_TRUE(map->lockSign->isVisible());
    EXPECT_GT(map->lockSign->getPositionY(), map->getOffsetForLevel(105));
    EXPECT_TRUE(map->buttonForLevel(97)->button->isEnabled());
    LevelButton* locked = map->buttonForLevel(98);
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->button->isEnabled());

    stage.stage->tap(map->mapButton);
    MapDialog* nav = stage.stage->waitFor<MapDialog>();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->groupButtons.size(), 10u) << "a row for each fifteen of 150";
    EXPECT_TRUE(nav->groupButtons[6]->isEnabled()) << "91-105 holds the top level";
    EXPECT_FALSE(nav->groupButtons[7]->isEnabled());
    EXPECT_FALSE(nav->groupButtons[9]->isEnabled());
    EXPECT_EQ(dynamic_cast<engine::TextBMFont*>(nav->starLabels[9])->getString(), "0 / 45");

    map->gotoLevel(1);
    stage.stage->tap(nav->groupButtons[6]);
    stage.stage->seconds(0.5f);
    EXPECT_EQ(LevelManager::getInstance()->currentLevel->number, 91);
    const float y = map->getOffsetForLevel(91);
    EXPECT_GE(y, bottomOfView(map));
    EXPECT_LE(y, bottomOfView(map) + 800);
}

}  // namespace
}  // namespace game_test
