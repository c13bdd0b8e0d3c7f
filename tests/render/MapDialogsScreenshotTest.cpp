// The dialogs opened from the level map drawn by the GL renderer from the
// baked asset tree: the daily bonus, the star overview, a reward box, the
// more-stars list, rating, settings, the attention dialog and coins flying.
// Each frame is checked for its main parts; all of them go on one contact
// page, written with SWEETFALL_SCREENSHOT_DIR set (docs/images has it).
#include "render/GameGlTestSupport.h"

#include "desktop/DesktopApp.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameClock.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusNode.h"
#include "game/ui/CoinCollectEffect.h"
#include "game/ui/DailyBonusDialog.h"
#include "game/ui/MapLinks.h"
#include "game/ui/MoreStarsDialog.h"
#include "game/ui/MyStarsDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/RateDailog.h"
#include "game/ui/RewardBoxDialog.h"
#include "game/ui/ScaledLayer.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UiHelpers.h"
#include "game/ui/UpdateAttentionDlg.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using gl_test::bluish;
using gl_test::greenish;
using gl_test::is;
using gl_test::reddish;

// Bright red and fairly high green with little blue: (255, 200, 60) passes, while white fails on
// its blue of 255. Alpha is ignored.
bool goldish(Color4B c) {
    return c.r > 200 && c.g > 140 && c.b < 120;
}
// The coin's face, lit from the upper left.
bool coinGold(Color4B c) {
    // Lets blue go up to 169, where goldish stops at 119, so a pale highlight such as (250, 220,
    // 150) passes here and fails there.
    return c.r > 220 && c.g > 170 && c.b < 170;
}
// Green is bounded on both sides: the lower limit keeps pure red out, the upper one yellow. The
// range overlaps goldish, so (230, 160, 60) passes both.
bool orangeish(Color4B c) {
    return c.r > 200 && c.g > 80 && c.g < 190 && c.b < 110;
}
// The sum is computed as int, so it cannot wrap at 255. White fails because 255 is not above 305.
bool pinkish(Color4B c) {
    return c.r > 190 && c.b > 100 && c.r > c.g + 50;
}
// All three channels must be low, so a saturated colour such as (255, 40, 40) does not count as
// dark. The test uses it negated, to show that a part is lit.
bool darkened(Color4B c) {
    return c.r < 150 && c.g < 150 && c.b < 150;
}

// A button's face below its white title.
constexpr Vec2 kBelowTitle{0, -20};

class MapDialogsScreenshotTest : public gl_test::GameGlFixture {
protected:
    void SetUp() override { openGame(); }
    // The links and the clock are static and would outlast the test. The map link also captures a
    // raw scene pointer, so it is cleared before the base class tears down.
    void TearDown() override {
        MapLinks::clear();
        GameClock::useSystemClock();
        GameGlFixture::TearDown();
    }

    // The app as it starts, without its first dialog: the map's picture.
    Scene* startApp() {
        AppDelegate app;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        // The dialog is not there right after launch, so its instance pointer is polled with a
        // limit. The 90 frames after that let the map and dialog settle.
        harness_.runUntil([] { return OpenLevelDialog::_instance != nullptr; }, 5);
        harness_.runFrames(90);
        // The wait may run out without a dialog, hence the null check.
        if (OpenLevelDialog::_instance) OpenLevelDialog::_instance->removeFromParent();
        return Director::getInstance().getRunningScene();
    }

    // Shows the popup unless it already has a parent, runs the frames and keeps a copy of the last
    // one for the contact page. With a null popup it just captures what the scene is showing.
    Image shoot(Popup* popup, float seconds = 1.5f) {
        if (popup && !popup->getParent())
            popup->show(Director::getInstance().getRunningScene(), Popup::kZOrder);
        // Counts 60 frames to the second and drops any fraction: 1.5 gives 90 frames, 0.55 gives
        // 33.
        harness_.runFrames(static_cast<int>(seconds * 60));
        Image image;
        EXPECT_TRUE(renderer_->readPixels(image));
        page_.push_back(image);
        return image;
    }

    // Takes the middle of the node's own content box through its transforms, so anchor, scale and
    // parents are accounted for. The result serves as a design point for at(). The node must not
    // be null.
    static Vec2 centreOf(const Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // The frames side by side at half size, four to a row.
    void writeContactPage(const std::string& path) const {
        constexpr int kPerRow = 4, kW = 240, kH = 400;
        Image sheet;
        sheet.width = kW * kPerRow;
        // Rounds the row count up: 8 shots need (8 + 3) / 4 = 2 rows, a ninth would start a third.
        sheet.height = kH * static_cast<int>((page_.size() + kPerRow - 1) / kPerRow);
        // Filling with 255 leaves unused cells opaque white.
        sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
        for (size_t i = 0; i < page_.size(); ++i) {
            const Image& shot = page_[i];
            // Cells fill left to right, then down: the sixth shot (i = 5) starts at x 240, y 400.
            const int ox = static_cast<int>(i % kPerRow) * kW,
                      oy = static_cast<int>(i / kPerRow) * kH;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // Nearest-pixel sampling, which works for any frame size: in a 480-wide shot,
                    // column 239 reads column 478.
                    const int sx = std::min(shot.width - 1, x * shot.width / kW);
                    const int sy = std::min(shot.height - 1, y * shot.height / kH);
                    const uint8_t* p = shot.at(sx, sy);
                    uint8_t* q =
                        &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4];
                    // Alpha is forced to opaque, so whatever the framebuffer held there cannot
                    // make the page see-through.
                    q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
                }
        }
        sheet.savePng(path);
    }

    platform_test::TempFolder data_;
    std::vector<Image> page_;
};

using gl_test::GlFixture;

// Each dialog is removed before the next is shown, so no probe reads a pixel covered by an earlier
// one. ASSERT guards the pointers dereferenced later; a failed one ends the test at once.
TEST_F(MapDialogsScreenshotTest, EveryDialogOfTheMapShowsItsMainParts) {
    Scene* map = startApp();
    ASSERT_NE(map, nullptr);
    MapLinks::mapLayer = [map] { return static_cast<Node*>(map); };
    GameData* data = GameData::getInstance();
    data->setTopLevel(24);
    // Every fourth level gets 2 stars, the others 3. Levels 1 to 15 thus hold 12 * 3 + 3 * 2 = 42
    // of 45 stars, the figure on the first bar below.
    for (int level = 1; level <= 23; ++level) data->setLevelStar(level, level % 4 == 0 ? 2 : 3);
    data->store->flush();

    // The daily bonus on day 2 of a streak, before the claim.
    GameClock::setFixedTime(GameClock::startOfDay(GameClock::now()) + 15 * 3600);
    // The claim is dated one day before the fixed clock's day, which makes today the second day.
    // The clock must be fixed first, since the date is derived from it.
    data->claimDailyBonus(GameClock::startOfDay(GameClock::now()) - 86400, 0);
    DailyBonusDialog* daily = DailyBonusDialog::create();
    ASSERT_NE(daily, nullptr);
    Image shot = shoot(daily);
    EXPECT_TRUE(
        is(greenish, "green (claim)", at(shot, centreOf(daily->claimButton) + kBelowTitle)));
    // The nodes count from zero: index 0 is day 1, already claimed, and index 2 is day 3.
    EXPECT_TRUE(
        is(greenish, "green (day 1's tick)", at(shot, centreOf(daily->nodes[0]->claimedMark))));
    EXPECT_TRUE(is(coinGold, "gold (day 3's coins)", at(shot, centreOf(daily->nodes[2]->icon))));
    daily->removeFromParent();

    // The star overview: the first group full, its box still closed.
    MyStarsDialog* stars = MyStarsDialog::create();
    ASSERT_NE(stars, nullptr);
    shot = shoot(stars);
    EXPECT_TRUE(is(orangeish, "orange (more stars)",
                   at(shot, centreOf(stars->moreStarsButton) + kBelowTitle)));
    EXPECT_TRUE(stars->groups[1].full == false && stars->groups[2].locked);
    Node* firstBar = ui::child(stars->list->getItem(0)->getChildren()[0], "loadingbar_star");
    ASSERT_NE(firstBar, nullptr);
    // Left of its "42 / 45".
    EXPECT_FALSE(darkened(at(shot, centreOf(firstBar) + Vec2(-90, 0)))) << "a full bar";
    stars->removeFromParent();

    // A reward box, opened.
    RewardBoxDialog* reward = RewardBoxDialog::createWithGroup(1);
    ASSERT_NE(reward, nullptr);
    // Runs 240 frames instead of the usual 90, because the reward must be credited and its icon
    // visible by the time of the checks.
    shot = shoot(reward, 4);
    ASSERT_TRUE(reward->credited);
    EXPECT_TRUE(reward->rewardIcon->isVisible());
    EXPECT_TRUE(
        is(greenish, "green (claim)", at(shot, centreOf(reward->claimButton) + kBelowTitle)));
    reward->removeFromParent();

    MoreStarsDialog* more = MoreStarsDialog::create();
    ASSERT_NE(more, nullptr);
    shot = shoot(more);
    ASSERT_FALSE(more->levelButtons.empty());
    EXPECT_FALSE(darkened(at(shot, centreOf(more->levelButtons[0])))) << "a level button";
    more->removeFromParent();

    RateDailog* rate = RateDailog::create();
    ASSERT_NE(rate, nullptr);
    shot = shoot(rate);
    EXPECT_TRUE(rate->withReward);
    EXPECT_TRUE(is(greenish, "green (rate)", at(shot, centreOf(rate->rateButton) + kBelowTitle)));
    EXPECT_TRUE(is(pinkish, "pink (later)", at(shot, centreOf(rate->noButton) + kBelowTitle)));
    EXPECT_TRUE(is(coinGold, "gold (the reward's coin)",
                   at(shot, centreOf(ui::child(rate->rewardNode, "coin")))));
    rate->removeFromParent();

    SettingDialog* settings = SettingDialog::create();
    ASSERT_NE(settings, nullptr);
    shot = shoot(settings);
    EXPECT_TRUE(
        is(bluish, "blue (rate us)", at(shot, centreOf(settings->rateButton) + kBelowTitle)));
    EXPECT_TRUE(settings->musicCheck->isSelected());
    settings->removeFromParent();

    UpdateAttentionDlg* attention = UpdateAttentionDlg::create();
    ASSERT_NE(attention, nullptr);
    shot = shoot(attention);
    EXPECT_TRUE(
        is(greenish, "green (keep it)", at(shot, centreOf(attention->quitButton) + kBelowTitle)));
    EXPECT_TRUE(is(orangeish, "orange (play on)",
                   at(shot, centreOf(attention->playOnButton) + kBelowTitle)));
    attention->removeFromParent();

    // Coins on their way to a coin label at the top.
    TextBMFont* label = TextBMFont::create("0", "Font/fnt_common.fnt");
    label->setPosition(380, 760);
    map->addChild(label, 30);
    // The total is set before the effect starts; the label begins at 0 and must read this number
    // at the end.
    data->setTotalGold(500);
    CoinCollectEffect* coins = CoinCollectEffect::create();
    coins->targetLabel = label;
    coins->showOn(map, 25);
    // Stops after 33 frames to catch the coins in flight.
    shot = shoot(nullptr, 0.55f);
    int goldPixels = 0;
    // Samples a 75 by 75 grid, one point every 4 units, since the exact place of a coin is not
    // fixed here. More than 20 of the 5625 points must be gold.
    for (int y = 250; y < 550; y += 4)
        for (int x = 90; x < 390; x += 4) goldPixels += goldish(at(shot, Vec2(x, y))) ? 1 : 0;
    EXPECT_GT(goldPixels, 20) << "coins around the centre";
    // Two more seconds let the flight finish before the label is read.
    harness_.runFrames(120);
    EXPECT_EQ(label->getString(), "500");

    if (const char* dir = std::getenv("SWEETFALL_SCREENSHOT_DIR"))
        writeContactPage(std::string(dir) + "/map-dialogs.png");
    // Written to the working directory even without the variable set. A failed ASSERT returns
    // earlier, so this covers failed EXPECT checks.
    if (HasFailure()) writeContactPage("map-dialogs-failed.png");
}

}  // namespace
}  // namespace engine
