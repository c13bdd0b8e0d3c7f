/*
 * Sells a pack of one bonus booster. Setup settles on a valid type first, because the panel, the
 * icon, the price and the later grant are all derived from it. A tap on the buy button goes
 * through takeCoins(); only when that reports payment is the pack added to GameData, and then
 * whichever screens are open re-read their counts before the dialog closes.
 */
#include "game/ui/BonusBoosterBuyDialog.h"

#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/BoosterPrices.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ShopLinks.h"
#include "game/ui/UiHelpers.h"

#include <string>

BonusBoosterBuyDialog* BonusBoosterBuyDialog::create(BonusBoosterType type) {
    auto* dialog = new BonusBoosterBuyDialog();
    dialog->initWithType(type);
    dialog->autorelease();
    return dialog;
}

BonusBoosterBuyDialog* BonusBoosterBuyDialog::showBonusBoosterBuyDialog(engine::Node* parent,
                                                                        BonusBoosterType type) {
    BonusBoosterBuyDialog* dialog = create(type);
    dialog->show(parent, kZOrder);
    return dialog;
}

bool BonusBoosterBuyDialog::initWithType(BonusBoosterType boosterType) {
    // No veil at all: the pre-level dialog or the bag beneath stays as it is.
    if (!engine::Layer::init()) return false;
    // Enum values start at 1 and the tables at 0. A value outside the list falls back to Line, so
    // the lookups below stay in range. Type 2, for example, uses entry 1 of both name tables and
    // costs 3 × 150 = 450.
    const int index = static_cast<int>(boosterType) - 1;
    type = index >= 0 && index < kBonusBoosterTypeCount ? boosterType : BonusBoosterType::Line;
    const int picture = static_cast<int>(type) - 1;
    root = addLayout(kLayoutFile);
    mainPanel = ui::child<engine::Sprite>(root, "mainPanel");
    if (mainPanel) mainPanel->setSpriteFrame(std::string(szMainPanelNames[picture]));
    mainSprite = ui::child<engine::Sprite>(root, "mainSprite");
    if (mainSprite)
        mainSprite->setSpriteFrame(
            std::string(BonusBoosterNode::szBonusBoosterSpriteNames[picture]));
    buyButton = ui::child<engine::Button>(root, "btn_getBonusBooster");
    priceLabel = ui::child<engine::TextBMFont>(buyButton, "lbl_cost");
    ui::setText(priceLabel, ui::format("%d", booster_prices::costOf(type)));
    bindCoinDisplay();
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");

    ui::onClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        close();
    });
    ui::onClick(buyButton, [this](engine::Widget*) { onBuyBtnClicked(); });
    return true;
}

void BonusBoosterBuyDialog::onBuyBtnClicked() {
    // A tap that lands while the dialog is closing must not charge a second time.
    if (isClosing()) return;
    const bool paid = takeCoins(booster_prices::costOf(type), [this] {
        // Over the map the coins fly to the map's own label.
        if (GameState::_isLevelScene) {
            updateCoin();
            shop_links::refreshMapCoinLabel();
        } else {
            shop_links::showCoinCollect(this, coinLabel);
        }
    });
    // Unpaid means nothing is granted and the dialog stays open, so the player can try again.
    if (!paid) return;
    shop_links::refreshMapCoinLabel();
    // The grant comes before the refreshes below, since those screens redraw from the stored
    // count.
    GameData::getInstance()->addBonusBooster(type, booster_prices::kBuyAmount);
    if (OpenLevelDialog::_instance) OpenLevelDialog::_instance->updateBonusBooster();
    if (BootserBagDlg::_instance) BootserBagDlg::_instance->refresh();
    close();
}
