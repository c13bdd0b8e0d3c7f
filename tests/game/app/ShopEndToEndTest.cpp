// The shop in a play, as a player goes through it: out of moves without
// coins, coins bought in the shop over the continue offer, then the continue;
// and a booster with none owned bought for coins from the booster bar and used.
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/board/Board.h"
#include "game/host/HostEntryPoints.h"
#include "game/host/RecordingHost.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/TargetBar.h"
#include "game/progress/GameData.h"
#include "game/ui/BoosterBuyDialog.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/OutOfMoveDialog.h"

#include <gtest/gtest.h>

namespace game_test {
namespace {

TEST(ShopEndToEndTest, OutOfMovesWithNoCoinsTheShopSellsTheContinue) {
    RecordingHost host;
    // Nothing else in this test delivers the purchase between the tap on the buy button and the
    // check for 100 coins, so the host has to finish it by itself.
    host.completesPurchases = true;
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    GameData* data = GameData::getInstance();
    // With no coins the play-on button cannot charge its price, which is what leads to the shop
    // instead of the continue.
    data->setTotalGold(0);
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* game = stage.game();
    // Taken before the key that brings the offer. The final check expects this number plus
    // kContinueMoves, so the key and the shop must leave no change of their own in the counter.
    const int moves = game->targetBar->moves;
    stage.key(engine::KeyCode::Digit1);
    OutOfMoveDialog* offer = stage.waitFor<OutOfMoveDialog>();
    ASSERT_NE(offer, nullptr);

    stage.tap(offer->playOnButton);
    // Read with no wait in between: the shop has to exist by the time the tap returns.
    GetCoinDialog* shop = GetCoinDialog::_instance;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), offer);
    EXPECT_EQ(data->getTotalGold(), 0);
    EXPECT_FALSE(offer->isClosing());
    stage.seconds(1);
    stage.tap(shop->buyButtons[0]);
    stage.seconds(0.1f);
    // Comparing the whole list also fails on a second request, not just on a wrong product.
    EXPECT_EQ(host.callsOf("buyProduct"), std::vector<std::string>{"pay_gems100"});
    EXPECT_EQ(data->getTotalGold(), 100);
    // The bought coins fly in to the dialog's label, which counts up to them.
    engine::TextBMFont* label = offer->coinLabel;
    EXPECT_TRUE(stage.harness.runUntil([label] { return label->getString() == "100"; }, 3));
    stage.seconds(1);  // the last coin lands and the effect closes
    // The host delivers the same purchase again: credited once.
    HostEntryPoints::onNativePayFinish("pay_gems100");
    stage.seconds(0.1f);
    EXPECT_EQ(data->getTotalGold(), 100);

    stage.tap(shop->closeButton);
    // The shop lies over the offer, so it must be gone before the play-on button is tapped again.
    ASSERT_TRUE(stage.harness.runUntil([] { return GetCoinDialog::_instance == nullptr; }, 2));
    stage.tap(offer->playOnButton);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    EXPECT_EQ(game->targetBar->moves, moves + GamePlayScene::kContinueMoves);
    // The button that opened the shop at 0 coins now pays, and the price comes out of the 100 just
    // bought.
    EXPECT_EQ(data->getTotalGold(), 100 - OutOfMoveDialog::kPlayOnPrice);
}

TEST(ShopEndToEndTest, ABoosterWithNoneOwnedIsBoughtFromTheBarAndUsed) {
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    GameData* data = GameData::getInstance();
    // Adding the negative of the owned count brings it to zero whatever the player starts with: 3
    // owned adds -3.
    data->addBooster(BoosterType::Hammer, -data->getBoosterCount(BoosterType::Hammer));
    data->setTotalGold(350);
    ASSERT_TRUE(stage.pressPlay());
    GamePlayScene* game = stage.game();
    Board* board = game->board;
    BoosterNode* hammer = game->boosterBar->boosterNodes[0];
    ASSERT_EQ(hammer->count, 0);

    stage.tap(hammer->checkBox);
    // The reference keeps the dialog alive after it closes, because the wait below still asks it
    // for its parent once it has left the scene.
    engine::RefPtr<BoosterBuyDialog> buy = stage.waitFor<BoosterBuyDialog>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->type, BoosterType::Hammer);
    EXPECT_EQ(buy->coinLabel->getString(), "350");
    EXPECT_EQ(board->phase, kPhaseWaiting) << "nothing was selected";
    stage.tap(buy->buyButton);
    // 350 - 300 = 50: one purchase costs 300 coins and brings three hammers. The stored count, the
    // node's own count and its label are checked apart, since each could lag behind.
    EXPECT_EQ(data->getTotalGold(), 50);
    EXPECT_EQ(data->getBoosterCount(BoosterType::Hammer), 3);
    EXPECT_EQ(hammer->count, 3);
    EXPECT_EQ(hammer->countLabel->getString(), "3");
    ASSERT_TRUE(stage.harness.runUntil([&] { return buy->getParent() == nullptr; }, 2));

    // And used at once, without restarting the level.
    const int moves = game->targetBar->moves;
    stage.tap(hammer->checkBox);
    ASSERT_EQ(board->phase, kPhaseBooster);
    // Kept for comparing addresses after the strike and not dereferenced, as the piece may no
    // longer exist by then.
    CandySprite* target = board->pieceAt(board->rows / 2, board->cols / 2);
    stage.harness.tap(
        board->convertToWorldSpace(board->cellCenter(board->rows / 2, board->cols / 2)));
    stage.seconds(0.1f);
    EXPECT_EQ(data->getBoosterCount(BoosterType::Hammer), 2);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_NE(board->pieceAt(board->rows / 2, board->cols / 2), target);
    // The booster takes one hammer but no move.
    EXPECT_EQ(game->targetBar->moves, moves);
}

TEST(ShopEndToEndTest, WhileThePurchaseDialogIsOpenTheBarTakesNoTaps) {
    AppStage stage;
    ASSERT_TRUE(stage.start(1));
    GameData* data = GameData::getInstance();
    data->addBooster(BoosterType::Bomb, -data->getBoosterCount(BoosterType::Bomb));
    data->setTotalGold(0);
    ASSERT_TRUE(stage.pressPlay());
    BoosterBar* bar = stage.game()->boosterBar;
    Board* board = stage.game()->board;
    stage.tap(bar->boosterNodes[2]->checkBox);
    engine::RefPtr<BoosterBuyDialog> buy = stage.waitFor<BoosterBuyDialog>();
    ASSERT_NE(buy, nullptr);
    // The tap that follows proves something only if this booster could otherwise be selected; with
    // a count of 0 it would not be.
    ASSERT_GT(bar->boosterNodes[0]->count, 0);
    stage.tap(bar->boosterNodes[0]->checkBox);
    EXPECT_EQ(board->phase, kPhaseWaiting);
    EXPECT_EQ(bar->selectedBooster, 0);
    stage.tap(buy->closeButton);
    ASSERT_TRUE(stage.harness.runUntil([&] { return buy->getParent() == nullptr; }, 2));
    EXPECT_EQ(data->getBoosterCount(BoosterType::Bomb), 0);
    EXPECT_EQ(data->getTotalGold(), 0);
    // The same tap as before now selects the booster, so it was the open dialog that held it back.
    stage.tap(bar->boosterNodes[0]->checkBox);
    EXPECT_EQ(board->phase, kPhaseBooster);
}

}  // namespace
}  // namespace game_test
