#include "game/ui/BonusBoosterBuyDialog.h"

#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GameState.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/BoosterPrices.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/GetCoinDialog.h"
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
    coinNode = ui::child(root, "node_gold");
    coinLabel = ui::child<engine::TextBMFont>(coinNode, "BmLbl_totoalGold");
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");
    updateCoin();

    ui::onClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        close();
    });
    ui::onClick(buyButton, [this](engine::Widget*) { onBuyBtnClicked(); });
    return true;
}

void BonusBoosterBuyDialog::setCoinVisible(bool visible) {
    if (coinNode) coinNode->setVisible(visible);
}

void BonusBoosterBuyDialog::updateCoin() {
    ui::setText(coinLabel, ui::format("%d", GameData::getInstance()->getTotalGold()));
}

void BonusBoosterBuyDialog::onBuyBtnClicked() {
    if (isClosing()) return;
    const int cost = booster_prices::costOf(type);
    GameData* data = GameData::getInstance();
    const int balance = data->getTotalGold();
    if (balance < cost) {
        GetCoinDialog::showGetCoinDialog(this, [this] {
            // Over the map the coins fly to the map's own label.
            if (GameState::_isLevelScene) {
                updateCoin();
                shop_links::refreshMapCoinLabel();
            } else {
                shop_links::showCoinCollect(this, coinLabel);
            }
        });
        return;
    }
    keepUntilFrameEnd();
    data->setTotalGold(balance - cost);
    updateCoin();
    shop_links::refreshMapCoinLabel();
    data->addBonusBooster(type, booster_prices::kBuyAmount);
    if (OpenLevelDialog::_instance) OpenLevelDialog::_instance->updateBonusBooster();
    if (BootserBagDlg::_instance) BootserBagDlg::_instance->refresh();
    close();
}
