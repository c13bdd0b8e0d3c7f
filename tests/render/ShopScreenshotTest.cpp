// The coin shop, the booster purchase dialog and the booster bag drawn by
// the GL renderer from the baked asset tree, each checked for its main parts
// where the layout puts them. With SWEETFALL_SCREENSHOT_DIR set the frames
// are written there as PNG (shop.png, booster-buy.png, bag.png).
#include "render/GameGlTestSupport.h"

#include "desktop/DesktopApp.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/ui/BoosterBuyDialog.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ScaledLayer.h"
#include "game/ui/UiHelpers.h"

#include <cstdlib>
#include <string>

namespace engine {
namespace {

using gl_test::bluish;
using gl_test::greenish;
using gl_test::is;
using gl_test::reddish;

class ShopScreenshotTest : public gl_test::GameGlFixture {
protected:
    void SetUp() override {
        openGame();
        // Straight to the map with level 1's pre-level dialog, as --level 1.
        AppDelegate app(AppOptions{1});
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_TRUE(harness_.runUntil(
            [] {
                return OpenLevelDialog::_instance &&
                       OpenLevelDialog::_instance->getNumberOfRunningActions() == 0;
            },
            5));
        // The dialogs open on the map; the pre-level dialog would stand between.
        OpenLevelDialog::_instance->removeFromParent();
        harness_.runFrames(1);
    }

    // Shows the popup on the running scene and waits until it has dropped in.
    void showAndSettle(Popup* popup) {
        popup->show(Director::getInstance().getRunningScene(), Popup::kZOrder);
        ASSERT_TRUE(
            harness_.runUntil([popup] { return popup->getNumberOfRunningActions() == 0; }, 3));
        harness_.runFrames(2);
    }

    // How many sample points around `centre` differ clearly from the frame
    // without the dialog: the picture drawn there.
    static int pixelsDifferent(const Image& a, const Image& b, Vec2 centre, float half) {
        int n = 0;
        for (float dx = -half; dx <= half; dx += 2)
            for (float dy = -half; dy <= half; dy += 2) {
                const Color4B p = at(a, centre + Vec2(dx, dy));
                const Color4B q = at(b, centre + Vec2(dx, dy));
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
            }
        return n;
    }

};

// The coins' light gold.
bool goldish(Color4B c) {
    return c.r > 200 && c.g > 150 && c.b < 160 && c.r > c.b + 80;
}

TEST_F(ShopScreenshotTest, CoinShopBoosterPurchaseAndBag) {
    GameData::getInstance()->setTotalGold(1234);
    const Image empty = frame("shop-behind");

    GetCoinDialog* shop = GetCoinDialog::create();
    showAndSettle(shop);
    const Image shopImage = frame("shop");
    for (int row = 0; row < kCoinPackCount; ++row) {
        engine::Node* group = ui::child(shop->root, ui::format("coinpack%d", row + 1));
        // Each buy button is green around its price; each pack's coin picture
        // stands on its row.
        const Vec2 buy = centreOf(shop->buyButtons[row]);
        EXPECT_TRUE(is(greenish, "green (buy)", at(shopImage, buy + Vec2(-52, 0)))) << row;
        EXPECT_GT(pixelsDifferent(shopImage, empty, centreOf(ui::child(group, "icon")), 20), 40)
            << "pack picture " << row;
    }
    EXPECT_TRUE(
        is(reddish, "red (close)", at(shopImage, centreOf(shop->closeButton) + Vec2(12, 0))));
    keep(shopImage, "shop-failed");
    shop->removeFromParent();

    BoosterBuyDialog* buy = BoosterBuyDialog::create(BoosterType::Bomb);
    showAndSettle(buy);
    const Image buyImage = frame("booster-buy");
    EXPECT_TRUE(is(greenish, "green (buy)", at(buyImage, centreOf(buy->buyButton) + Vec2(-70, 0))));
    EXPECT_TRUE(
        is(goldish, "gold (coin)", at(buyImage, centreOf(ui::child(buy->coinNode, "coin")))));
    EXPECT_GT(pixelsDifferent(buyImage, empty, centreOf(buy->mainPanel), 60), 200)
        << "the booster's panel";
    keep(buyImage, "booster-buy-failed");
    buy->removeFromParent();

    BootserBagDlg* bag = BootserBagDlg::create();
    showAndSettle(bag);
    const Image bagImage = frame("bag");
    for (int slot = 1; slot <= BootserBagDlg::kSlotCount; ++slot) {
        engine::Node* icon =
            ui::child(bag->root, ui::format("%d", slot) + "/node_booster/centerSprite");
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(pixelsDifferent(bagImage, empty, centreOf(icon), 18), 30) << "slot " << slot;
    }
    EXPECT_TRUE(is(reddish, "red (close)", at(bagImage, centreOf(bag->closeButton) + Vec2(12, 0))));
    keep(bagImage, "bag-failed");
}

}  // namespace
}  // namespace engine
