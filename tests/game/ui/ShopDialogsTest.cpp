// The coin shop, the two booster purchase dialogs and the booster bag,
// driven by taps: what they show, what a purchase costs and gives, the coin
// shop where coins run short, and a host whose reports come twice or for no
// purchase at all.
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/host/GGBridge.h"
#include "game/host/HostEntryPoints.h"
#include "game/host/RecordingHost.h"
#include "game/progress/CoinPack.h"
#include "game/progress/CoinPurchases.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterBuyDialog.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/BoosterBuyDialog.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ShopLinks.h"
#include "game/ui/UiHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

GameData* data() {
    return GameData::getInstance();
}

// Either label class is accepted, since the layouts mix bitmap and plain text. A null node or a
// node of another class fails both casts and yields "<no label>", so a failed lookup shows up as a
// readable mismatch instead of a crash.
std::string textOf(engine::Node* node) {
    if (auto* bm = dynamic_cast<engine::TextBMFont*>(node)) return bm->getString();
    if (auto* text = dynamic_cast<engine::Text*>(node)) return text->getString();
    return "<no label>";
}

// Fixture for the shop tests. Taps go in through stage_, whatever the game asks of its host is
// recorded in host_, and a purchase is finished by report(), which plays the host's part. The
// tests then read balances from GameData and labels from the dialogs.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        GGBridge::init();
        // The flag is static and outlives a test, so it is set afresh here. Tests run as if over
        // the map unless they turn it off themselves.
        GameState::_isLevelScene = true;
    }
    void TearDown() override {
        // Tests store lambdas in these static hooks that capture their own local counters by
        // reference. Left in place, a hook would write to dead variables when a later test buys
        // something.
        shop_links::mapCoinLabelRefresher = nullptr;
        shop_links::coinCollectShower = nullptr;
    }

    GetCoinDialog* openShop() {
        // The callback counts the purchases this shop announces. Shops that another dialog opens
        // do not get it, so purchaseCallbacks_ says nothing about them.
        GetCoinDialog* shop =
            GetCoinDialog::showGetCoinDialog(stage_.scene(), [this] { ++purchaseCallbacks_; });
        // Callers work with the raw pointer, also while the shop is closing. The fixture's
        // reference keeps the object alive until the next openShop(), an explicit reset or the end
        // of the test.
        shop_ = shop;
        // Buttons are tapped at their place on the stage, so the entrance actions have to run out
        // before a test taps one.
        stage_.harness.runUntil([shop] { return shop->getNumberOfRunningActions() == 0; }, 3);
        return shop;
    }
    // The host's report, through the entry point, and the frames it takes.
    void report(const char* productId) {
        HostEntryPoints::onNativePayFinish(productId);
        // Callers check balances and labels straight after report(), so the effects of a report
        // must have landed within these two frames.
        stage_.frames(2);
    }

    // Members are destroyed in reverse order: shop_ lets go of its dialog first, then the
    // recording host goes, and the stage they both depend on goes last. Keep the stage at the top.
    game_test::DialogStage stage_;
    game_test::RecordingHost host_;
    engine::RefPtr<GetCoinDialog> shop_;
    int purchaseCallbacks_ = 0;
};

// ---- the coin shop ----

TEST_F(ShopTest, TheShopListsTheSixPacks) {
    GetCoinDialog* shop = openShop();
    EXPECT_EQ(GetCoinDialog::_instance, shop);
    // The array is sized by the pack count. Fewer than six packs would not compile here, and more
    // would leave null prices at the end, so this list has to change together with kCoinPacks.
    const char* prices[kCoinPackCount] = {"$0.99", "$4.99", "$9.99", "$19.99", "$39.99", "$99.99"};
    for (int row = 0; row < kCoinPackCount; ++row) {
        // The layout numbers its rows from 1 and kCoinPacks from 0: row 0 is read from
        // "coinpack1", row 5 from "coinpack6".
        engine::Node* group = ui::child(shop->root, ui::format("coinpack%d", row + 1));
        ASSERT_NE(group, nullptr) << row;
        EXPECT_EQ(textOf(ui::child(group, "lbl_coin")), std::to_string(kCoinPacks[row].coins));
        EXPECT_EQ(textOf(ui::child(group, "btnbuy/lbl_cost")), prices[row]);
        // The icon follows the rule that a purchase removes ads from the second pack up; the
        // smallest pack, row 0, has none.
        EXPECT_EQ(ui::child(group, "icon_noads")->isVisible(), row > 0) << row;
    }
}

TEST_F(ShopTest, ABuyButtonAsksTheHostAndItsReportCreditsThePackOnce) {
    data()->setTotalGold(20);
    GetCoinDialog* shop = openShop();
    stage_.tap(shop->buyButtons[1]);
    EXPECT_EQ(host_.callsOf("buyProduct"), std::vector<std::string>{"pay_gems550"});
    // Asking the host leaves a mark against pack 1, counted per pack. The later report is matched
    // against this mark, which is why it can be credited once and no more.
    EXPECT_EQ(CoinPurchases::pendingCount(1), 1);
    EXPECT_EQ(data()->getTotalGold(), 20) << "nothing until the host reports";

    report("pay_gems550");
    // 20 coins held plus the pack's 550.
    EXPECT_EQ(data()->getTotalGold(), 570);
    EXPECT_TRUE(data()->isNoAds());
    EXPECT_TRUE(HostEntryPoints::isNoAds());
    EXPECT_EQ(host_.count("hideBanner"), 1u);
    // The payment info is the price without its currency sign, a space, and the number of coins.
    EXPECT_EQ(host_.callsOf("sendUmengPayInfo"), std::vector<std::string>{"4.99 550"});
    EXPECT_EQ(purchaseCallbacks_, 1);
    EXPECT_FALSE(shop->isClosing()) << "the shop stays open";

    // The host says it again: nothing more, one line.
    engine::LogCapture log;
    // The first report used up the one pending purchase, so this one finds none. The log capture
    // starts after that first report, so the single line counted below belongs to the repeat.
    report("pay_gems550");
    EXPECT_EQ(data()->getTotalGold(), 570);
    EXPECT_EQ(log.count("no purchase pending"), 1u);
    EXPECT_EQ(host_.count("sendUmengPayInfo"), 1u);
    EXPECT_EQ(purchaseCallbacks_, 1);
}

TEST_F(ShopTest, ThePacksCreditTheirCoinsAndOnlyTheSmallestKeepsAds) {
    struct Case {
        const char* id;
        int coins;
        bool removesAds;
    };
    const Case cases[] = {{"pay_gems100", 100, false}, {"pay_gems16000", 16000, true}};
    // In this order: the ad flag, once set, stays.
    for (const Case& c : cases) {
        // The balance carries over from round to round, so it is read again each time: the second
        // round ends 100 + 16000 coins above where the first began.
        const int before = data()->getTotalGold();
        GetCoinDialog* shop = openShop();
        stage_.tap(shop->buyButtons[CoinPurchases::findPack(c.id)]);
        report(c.id);
        EXPECT_EQ(data()->getTotalGold(), before + c.coins) << c.id;
        EXPECT_EQ(data()->isNoAds(), c.removesAds) << c.id;
        // The recorder counts over the whole test, not per round: no call after the small pack,
        // one after the large one.
        EXPECT_EQ(host_.count("hideBanner"), c.removesAds ? 1u : 0u) << c.id;
        shop->close();
        // The next round opens a new shop, so this one has to be off the stage first.
        ASSERT_TRUE(stage_.runUntilClosed(shop));
    }
}

TEST_F(ShopTest, APurchaseReportedWithNoShopOpenIsStillCredited) {
    GetCoinDialog* shop = openShop();
    stage_.tap(shop->buyButtons[2]);
    stage_.tap(shop->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(shop));
    // The fixture's own reference goes too, so that no shop is left by the time the report
    // arrives.
    shop_ = nullptr;
    ASSERT_EQ(GetCoinDialog::_instance, nullptr);
    // Zeroed after the tap and before the report, so the balance checked below is exactly the
    // pack's 1200 coins.
    data()->setTotalGold(0);
    report("pay_gems1200");
    EXPECT_EQ(data()->getTotalGold(), 1200);
    EXPECT_TRUE(data()->isNoAds());
    EXPECT_EQ(host_.callsOf("sendUmengPayInfo"), std::vector<std::string>{"9.99 1200"});
    // The callback belonged to the shop that was closed. The credit, the ad flag and the payment
    // info do not depend on it.
    EXPECT_EQ(purchaseCallbacks_, 0);
}

TEST_F(ShopTest, APendingPurchaseSurvivesARestart) {
    GetCoinDialog* shop = openShop();
    stage_.tap(shop->buyButtons[0]);
    shop_ = nullptr;
    // The pending mark must have reached the store by now, because the next run has nothing else
    // to match the host's report against.
    stage_.store.restart();
    // The next run: the host delivers the purchase at start-up.
    report("pay_gems100");
    // No balance is set in this test, so the figure also relies on a new store starting without
    // coins.
    EXPECT_EQ(data()->getTotalGold(), 100);
    EXPECT_EQ(CoinPurchases::pendingCount(0), 0);
}

TEST_F(ShopTest, ReportsThatMatchNoPendingPackCreditNothing) {
    GetCoinDialog* shop = openShop();
    stage_.tap(shop->buyButtons[0]);
    data()->setTotalGold(5);
    engine::LogCapture log;
    report("pay_gems10");    // no such pack
    report("PAY_GEMS100");   // ids match exactly
    report("pay_gems2500");  // a pack never bought
    // onPayFinish takes a pack index, valid from 0 to kCoinPackCount - 1. These two calls go
    // around the id lookup and try the values just outside either end.
    EXPECT_FALSE(shop->onPayFinish(-1));
    EXPECT_FALSE(shop->onPayFinish(kCoinPackCount));
    stage_.frames(2);
    EXPECT_EQ(data()->getTotalGold(), 5);
    EXPECT_FALSE(data()->isNoAds());
    // Pack 0 was really asked for and is still owed: five reports that did not match it have not
    // used up its mark.
    EXPECT_EQ(CoinPurchases::pendingCount(0), 1);
    // The five rejected reports split by how far they got: two ids that name no pack, one known
    // pack that was not asked for, and two indexes out of range.
    EXPECT_EQ(log.count("unknown product"), 2u);
    EXPECT_EQ(log.count("no purchase pending"), 1u);
    EXPECT_EQ(log.count("does not exist"), 2u);
    EXPECT_EQ(host_.count("sendUmengPayInfo"), 0u);
    EXPECT_EQ(purchaseCallbacks_, 0);
}

// ---- booster purchase ----

struct BuyCase {
    BoosterType type;
    int balance;
    // False where the balance falls short of the price and the tap should open the coin shop
    // instead.
    bool buys;
};

TEST_F(ShopTest, BoostersAreBoughtThreeAtATimeOrTheShopOpens) {
    // Three boosters cost 3 * (50 + 50 * type): 300 for type 1, 450 for type 2, 600 for type 3 and
    // 750 for type 4. The balances sit on both sides of that edge, 449 against 450 and 749 against
    // 1000, and an exact balance is enough to buy.
    const BuyCase cases[] = {
        {BoosterType::Hammer, 300, true}, {BoosterType::Line, 449, false},
        {BoosterType::Line, 450, true},   {BoosterType::Bomb, 600, true},
        {BoosterType::Color, 749, false}, {BoosterType::Color, 1000, true},
    };
    for (const BuyCase& c : cases) {
        const std::string name = "booster " + std::to_string(static_cast<int>(c.type)) + " with " +
                                 std::to_string(c.balance);
        data()->setTotalGold(c.balance);
        // Boosters pile up over the rounds, as Line and Color each come twice, so the expected
        // count is relative to what is owned now.
        const int owned = data()->getBoosterCount(c.type);
        int mapRefreshes = 0;
        // Captures this round's counter by reference; the next round puts a new lambda in its
        // place before anything can be bought.
        shop_links::mapCoinLabelRefresher = [&] { ++mapRefreshes; };
        engine::RefPtr<BoosterBuyDialog> dialog =
            BoosterBuyDialog::showBoosterBuyDialog(stage_.scene(), c.type);
        stage_.seconds(1);
        EXPECT_EQ(dialog->priceLabel->getString(),
                  std::to_string(3 * (50 + 50 * static_cast<int>(c.type))))
            << name;
        EXPECT_EQ(dialog->coinLabel->getString(), std::to_string(c.balance)) << name;
        stage_.tap(dialog->buyButton);
        if (c.buys) {
            EXPECT_EQ(data()->getBoosterCount(c.type), owned + 3) << name;
            EXPECT_EQ(data()->getTotalGold(), c.balance - 3 * (50 + 50 * static_cast<int>(c.type)))
                << name;
            EXPECT_EQ(mapRefreshes, 1) << name;
            EXPECT_TRUE(dialog->isClosing()) << name;
            EXPECT_EQ(GetCoinDialog::_instance, nullptr) << name;
        } else {
            EXPECT_EQ(data()->getBoosterCount(c.type), owned) << name;
            EXPECT_EQ(data()->getTotalGold(), c.balance) << name;
            ASSERT_NE(GetCoinDialog::_instance, nullptr) << name;
            // The shop hangs under the purchase dialog, not under the scene, so it goes away
            // together with that dialog.
            EXPECT_EQ(GetCoinDialog::_instance->getParent(), dialog.get()) << name;
            EXPECT_FALSE(dialog->isClosing()) << name;
            // After a purchase the dialog closes by itself; after a refusal it stays open and has
            // to be closed by hand before the common wait below.
            dialog->close();
        }
        ASSERT_TRUE(stage_.runUntilClosed(dialog.get())) << name;
        // Dropping the last reference and running a frame clears the dialog and a shop beneath it.
        // The rounds depend on this: the one with 449 coins leaves a shop open, and the one with
        // 450 expects GetCoinDialog::_instance to be null.
        dialog = nullptr;
        stage_.frames(1);
    }
}

TEST_F(ShopTest, CoinsBoughtInTheShopOverAPurchaseDialogShowThereAndBuyTheBooster) {
    // The recording host now answers a purchase request by itself, so this test calls report()
    // nowhere and just runs a few frames after the tap.
    host_.completesPurchases = true;
    data()->setTotalGold(0);
    engine::RefPtr<BoosterBuyDialog> dialog =
        BoosterBuyDialog::showBoosterBuyDialog(stage_.scene(), BoosterType::Hammer);
    stage_.seconds(1);
    stage_.tap(dialog->buyButton);
    engine::RefPtr<GetCoinDialog> shop = GetCoinDialog::_instance;
    ASSERT_NE(shop, nullptr);
    stage_.seconds(1);
    stage_.tap(shop->buyButtons[1]);
    stage_.frames(3);
    EXPECT_EQ(data()->getTotalGold(), 550);
    // The dialog's label has to follow the balance while the shop is still open over it, without
    // being opened again.
    EXPECT_EQ(dialog->coinLabel->getString(), "550");
    // The shop is closed before buy is tapped a second time, now with 550 coins against a price of
    // 300, which leaves 250.
    stage_.tap(shop->closeButton);
    ASSERT_TRUE(stage_.runUntilClosed(shop.get()));
    const int owned = data()->getBoosterCount(BoosterType::Hammer);
    stage_.tap(dialog->buyButton);
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Hammer), owned + 3);
    EXPECT_EQ(data()->getTotalGold(), 250);
}

TEST_F(ShopTest, CoinsBoughtOverAPurchaseDialogFlyToItsCoinLabelOrToTheMapsOne) {
    host_.completesPurchases = true;
    std::vector<std::pair<engine::Node*, engine::Node*>> shown;
    // Records where the coins would fly, as the dialog and its target label, in place of playing
    // the effect.
    shop_links::coinCollectShower = [&](engine::Node* on, engine::TextBMFont* label) {
        shown.emplace_back(on, label);
    };
    int mapRefreshes = 0;
    shop_links::mapCoinLabelRefresher = [&] { ++mapRefreshes; };
    // Four rounds: either purchase dialog, in play and over the map. Just one pairing, the bonus
    // dialog over the map, should refresh the map's label; the other three should shower coins on
    // their own.
    for (bool onMap : {false, true}) {
        GameState::_isLevelScene = onMap;
        for (bool bonusKind : {false, true}) {
            data()->setTotalGold(0);
            shown.clear();
            mapRefreshes = 0;
            // Either kind of dialog is held through their common base, so the closing code at the
            // end of a round serves both; the button and the label are taken from the concrete
            // type first.
            engine::RefPtr<Popup> dialog;
            engine::Button* buy = nullptr;
            engine::Node* label = nullptr;
            if (bonusKind) {
                auto* d = BonusBoosterBuyDialog::showBonusBoosterBuyDialog(stage_.scene(),
                                                                           BonusBoosterType::Line);
                dialog = d;
                buy = d->buyButton;
                label = d->coinLabel;
            } else {
                auto* d = BoosterBuyDialog::showBoosterBuyDialog(stage_.scene(), BoosterType::Line);
                dialog = d;
                buy = d->buyButton;
                label = d->coinLabel;
            }
            stage_.seconds(1);
            stage_.tap(buy);
            engine::RefPtr<GetCoinDialog> shop = GetCoinDialog::_instance;
            ASSERT_NE(shop, nullptr);
            stage_.seconds(1);
            stage_.tap(shop->buyButtons[0]);
            stage_.frames(3);
            // The bonus dialog over the map leaves the coins to the map's label.
            const bool toMap = onMap && bonusKind;
            const std::string name = std::string(bonusKind ? "bonus" : "booster") +
                                     (onMap ? " over the map" : " in play");
            // This has to be an ASSERT, since shown[0] is read next and must exist.
            ASSERT_EQ(shown.size(), toMap ? 0u : 1u) << name;
            if (!toMap) {
                EXPECT_EQ(shown[0].first, dialog.get()) << name;
                EXPECT_EQ(shown[0].second, label) << name;
            }
            EXPECT_EQ(mapRefreshes, toMap ? 1 : 0) << name;
            EXPECT_EQ(data()->getTotalGold(), 100) << name;
            // The shop goes first, then the dialog it was opened from, so the next round starts
            // with neither on the stage.
            shop->close();
            ASSERT_TRUE(stage_.runUntilClosed(shop.get()));
            dialog->close();
            ASSERT_TRUE(stage_.runUntilClosed(dialog.get()));
        }
    }
}

TEST_F(ShopTest, ABonusBoosterBoughtOnThePreLevelDialogCanBeChosenAtOnce) {
    shop_links::connect();
    data()->setTopLevel(45);
    // Takes away however many bombs a new store grants, so that the slot is sure to start out
    // unusable.
    data()->decreaseBonusBooster(BonusBoosterType::Bomb,
                                 data()->getBonusBoosterCount(BonusBoosterType::Bomb));
    // Exactly the price of three, so the purchase goes through and leaves 0.
    data()->setTotalGold(450);
    engine::RefPtr<OpenLevelDialog> level = OpenLevelDialog::createWithLevelNumber(45);
    ASSERT_TRUE(stage_.showAndSettle(level.get()));
    BonusBoosterNode* slot = level->bonusBoosterNodes[1];
    ASSERT_TRUE(slot->unUsableNode->isVisible());
    stage_.tap(slot->unusableButton);
    stage_.seconds(1);
    // The purchase dialog is added to the pre-level dialog, newest child last. Had the tap opened
    // nothing, the last child would be some other node and the cast would give null, which the
    // next check catches.
    engine::RefPtr<BonusBoosterBuyDialog> buy =
        dynamic_cast<BonusBoosterBuyDialog*>(level->getChildren().back());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->type, BonusBoosterType::Bomb);
    EXPECT_EQ(buy->mask, nullptr) << "no veil at all";
    EXPECT_EQ(buy->priceLabel->getString(), "450");
    stage_.tap(buy->buyButton);
    EXPECT_EQ(data()->getTotalGold(), 0);
    EXPECT_EQ(data()->getBonusBoosterCount(BonusBoosterType::Bomb), 3);
    // The slot must switch over as soon as the purchase is made, while the purchase dialog is
    // still closing.
    EXPECT_TRUE(slot->usableNode->isVisible());
    EXPECT_FALSE(slot->unUsableNode->isVisible());
    // The purchase dialog has to be out of the way before the check box under it can be tapped.
    ASSERT_TRUE(stage_.runUntilClosed(buy.get()));
    stage_.tap(slot->checkBox);
    EXPECT_TRUE(data()->isBonusBoosterSelected(BonusBoosterType::Bomb));
}

// ---- the bag ----

TEST_F(ShopTest, TheBagShowsTheSevenCountsAndOpensEachPurchaseDialog) {
    // Extra boosters of two types keep the counts from being equal in all the slots, so a label
    // wired to the wrong type can show.
    data()->addBooster(BoosterType::Bomb, 4);
    data()->addBonusBooster(BonusBoosterType::Color, 2);
    engine::RefPtr<BootserBagDlg> bag = BootserBagDlg::showBagDialog(stage_.scene());
    stage_.seconds(1);
    EXPECT_EQ(BootserBagDlg::_instance, bag.get());
    for (int slot = 1; slot <= BootserBagDlg::kSlotCount; ++slot) {
        engine::Node* booster = ui::child(bag->root, ui::format("%d", slot) + "/node_booster");
        // Slots 1 to 4 are BoosterType 1 to 4, and slots 5 to 7 are BonusBoosterType 1 to 3: slot
        // 6, for example, gives 6 - 4 = 2.
        const int count =
            slot <= 4 ? data()->getBoosterCount(static_cast<BoosterType>(slot))
                      : data()->getBonusBoosterCount(static_cast<BonusBoosterType>(slot - 4));
        EXPECT_EQ(textOf(ui::child(booster, "icon_total/BMlbl_total")), std::to_string(count))
            << slot;
        EXPECT_FALSE(ui::child(booster, "button_add")->isVisible()) << slot;
    }
    // Slot 3 sells bombs, slot 7 colour bonus boosters; over the map neither
    // shows a coin display of its own.
    data()->setTotalGold(2000);
    // slotButtons counts from 0 while the layout names count from 1, so index 2 is slot 3.
    stage_.tap(bag->slotButtons[2]);
    engine::RefPtr<BoosterBuyDialog> booster =
        dynamic_cast<BoosterBuyDialog*>(bag->getChildren().back());
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(booster->type, BoosterType::Bomb);
    EXPECT_FALSE(booster->coinNode->isVisible());
    stage_.seconds(1);
    stage_.tap(booster->buyButton);
    // The label is looked up again after the purchase: the bag has to update its counts in place,
    // since it is not reopened.
    EXPECT_EQ(textOf(ui::child(bag->root, "3/node_booster/icon_total/BMlbl_total")),
              std::to_string(data()->getBoosterCount(BoosterType::Bomb)));
    // Waiting for the first dialog to go makes sure that the bag's last child, read again below,
    // can only be the second one.
    ASSERT_TRUE(stage_.runUntilClosed(booster.get()));

    const int colours = data()->getBonusBoosterCount(BonusBoosterType::Color);
    stage_.tap(bag->slotButtons[6]);
    engine::RefPtr<BonusBoosterBuyDialog> bonus =
        dynamic_cast<BonusBoosterBuyDialog*>(bag->getChildren().back());
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->type, BonusBoosterType::Color);
    EXPECT_FALSE(bonus->coinNode->isVisible());
    stage_.seconds(1);
    stage_.tap(bonus->buyButton);
    EXPECT_EQ(data()->getBonusBoosterCount(BonusBoosterType::Color), colours + 3);
    EXPECT_EQ(textOf(ui::child(bag->root, "7/node_booster/icon_total/BMlbl_total")),
              std::to_string(colours + 3));
    ASSERT_TRUE(stage_.runUntilClosed(bonus.get()));
    EXPECT_FALSE(bag->isClosing()) << "the bag stays open";
}

TEST_F(ShopTest, OutsideTheMapAPurchaseDialogOfTheBagShowsTheBalance) {
    // Overrides the map setting from SetUp() before the bag opens, as the purchase dialog's coin
    // display depends on it.
    GameState::_isLevelScene = false;
    engine::RefPtr<BootserBagDlg> bag = BootserBagDlg::showBagDialog(stage_.scene());
    stage_.seconds(1);
    stage_.tap(bag->slotButtons[0]);
    auto* booster = dynamic_cast<BoosterBuyDialog*>(bag->getChildren().back());
    ASSERT_NE(booster, nullptr);
    EXPECT_TRUE(booster->coinNode->isVisible());
}

}  // namespace
