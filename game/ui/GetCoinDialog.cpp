/*
 * Lists the coin packs and passes a tap on a buy button on to CoinPurchases. A purchase takes two
 * separate steps: onBuy only requests it, and onPayFinish, called with the same row once it is
 * paid, credits it and queues updateGold(true). That last call runs the opener's callback, so the
 * opener refreshes only after the credit.
 */
#include "game/ui/GetCoinDialog.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/progress/CoinPurchases.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <cstdio>

GetCoinDialog* GetCoinDialog::_instance = nullptr;

GetCoinDialog* GetCoinDialog::create() {
    auto* dialog = new GetCoinDialog();
    dialog->init();
    dialog->autorelease();
    return dialog;
}

GetCoinDialog* GetCoinDialog::showGetCoinDialog(engine::Node* parent,
                                                std::function<void()> onPurchase) {
    GetCoinDialog* shop = create();
    shop->purchaseCallback = std::move(onPurchase);
    shop->show(parent, kZOrder);
    return shop;
}

GetCoinDialog::~GetCoinDialog() {
    // If another shop has been created since, _instance belongs to that one and must stay.
    if (_instance == this) _instance = nullptr;
}

bool GetCoinDialog::init() {
    _instance = this;
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onClick(closeButton, ui::closeHandler(this));
    for (int row = 0; row < kCoinPackCount; ++row) {
        const CoinPack& pack = kCoinPacks[row];
        engine::Node* group = ui::child(root, ui::format("coinpack%d", row + 1));
        ui::setText(ui::child(group, "lbl_coin"), ui::format("%d", pack.coins));
        char price[32];
        // Always two decimals: a price of 1.5 shows as "$1.50".
        std::snprintf(price, sizeof price, "$%.2f", pack.price);
        ui::setText(ui::child(group, "btnbuy/lbl_cost"), price);
        if (engine::Node* noAds = ui::child(group, "icon_noads"))
            noAds->setVisible(pack.removesAds);
        buyButtons[row] = ui::child<engine::Button>(group, "btnbuy");
        // row is captured by value because the loop variable is gone by the time of a tap.
        ui::onClick(buyButtons[row], [this, row](engine::Widget*) { onBuy(row); });
    }
    updateGold(false);
    return true;
}

void GetCoinDialog::onBuy(int row) {
    if (isClosing()) return;
    CoinPurchases::buy(row);
}

bool GetCoinDialog::onPayFinish(int row) {
    // Credit comes first and decides the rest: when it refuses the row, no refresh is queued and
    // the caller gets false.
    if (!CoinPurchases::credit(row)) return false;
    // The call-back runs in a frame of its own, on a shop kept alive for it.
    engine::RefPtr<GetCoinDialog> self(this);
    engine::Director::getInstance().getScheduler().performInGameThread(
        [self] { self->updateGold(true); });
    return true;
}

void GetCoinDialog::updateGold(bool purchased) {
    // The call-back refreshes the opener, the shop's parent: a shop that has
    // left it since the purchase has no opener left to refresh.
    if (purchased && purchaseCallback && getParent()) purchaseCallback();
}
