/*
 * Gives dialogs that sell for coins their balance display and their payment step. bindCoinDisplay
 * needs root to be set first, because it looks the nodes up there; takeCoins then spends from
 * GameData and refreshes the same label.
 */
#include "game/ui/CoinPurchasePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/progress/GameData.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/UiHelpers.h"

#include <utility>

void CoinPurchasePopup::setCoinVisible(bool visible) {
    if (coinNode) coinNode->setVisible(visible);
}

void CoinPurchasePopup::updateCoin() {
    ui::setText(coinLabel, ui::format("%d", GameData::getInstance()->getTotalGold()));
}

void CoinPurchasePopup::bindCoinDisplay() {
    coinNode = ui::child(root, "node_gold");
    coinLabel = ui::child<engine::TextBMFont>(coinNode, "BmLbl_totoalGold");
    updateCoin();
}

bool CoinPurchasePopup::takeCoins(int cost, std::function<void()> afterShop) {
    GameData* data = GameData::getInstance();
    const int balance = data->getTotalGold();
    // A balance equal to the cost is enough: 50 coins pay a cost of 50 and leave 0.
    if (balance < cost) {
        GetCoinDialog::showGetCoinDialog(this, std::move(afterShop));
        return false;
    }
    // The purchase closes the dialog from inside its own button's handler.
    keepUntilFrameEnd();
    data->setTotalGold(balance - cost);
    updateCoin();
    return true;
}
