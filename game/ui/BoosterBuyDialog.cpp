/*
 * Sells a pack of one in-game booster, either during play or from the bag. The type is checked
 * once in setup, and the panel, the price and the grant all follow from it. Buying runs in a fixed
 * order: take the coins, add the boosters to GameData, then let the bar, the bag and the map label
 * redraw from the new values. The booster bar exists only with a game scene, so each use of it is
 * conditional.
 */
#include "game/ui/BoosterBuyDialog.h"

#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/app/GamePlayScene.h"
#include "game/hud/BoosterBar.h"
#include "game/progress/GameData.h"
#include "game/ui/BoosterPrices.h"
#include "game/ui/BootserBagDlg.h"
#include "game/ui/ShopLinks.h"
#include "game/ui/UiHelpers.h"

#include <string>

namespace {

// The booster bar of the game scene, when a play is running.
BoosterBar* runningBoosterBar() {
    // Looked up afresh on each use, because the bag can open this dialog with no game scene
    // present.
    GamePlayScene* scene = GamePlayScene::_instance;
    return scene ? scene->boosterBar : nullptr;
}

}  // namespace

BoosterBuyDialog* BoosterBuyDialog::create(BoosterType type) {
    auto* dialog = new BoosterBuyDialog();
    dialog->initWithType(type);
    dialog->autorelease();
    return dialog;
}

BoosterBuyDialog* BoosterBuyDialog::showBoosterBuyDialog(engine::Node* parent, BoosterType type) {
    BoosterBuyDialog* dialog = create(type);
    dialog->show(parent, kZOrder);
    return dialog;
}

bool BoosterBuyDialog::initWithType(BoosterType boosterType) {
    if (!initWithMask(false, kVeilColor)) return false;
    const int index = static_cast<int>(boosterType) - 1;
    // A type outside the list sells the first booster rather than nothing.
    type = index >= 0 && index < kBoosterTypeCount ? boosterType : BoosterType::Hammer;
    root = addLayout(kLayoutFile);
    mainPanel = ui::child<engine::Sprite>(root, "main_panel");
    // The fallback above keeps this index in range. Type 3, for example, takes entry 2,
    // "help_09.png", and costs 3 × 200 = 600.
    if (mainPanel)
        mainPanel->setSpriteFrame(std::string(szBoosterSprteNames[static_cast<int>(type) - 1]));
    buyButton = ui::child<engine::Button>(root, "btn_getBooster");
    priceLabel = ui::child<engine::TextBMFont>(buyButton, "lbl_price");
    ui::setText(priceLabel, ui::format("%d", booster_prices::costOf(type)));
    bindCoinDisplay();
    // Hides the first child of the plus button, if it has one; the button itself stays in place.
    if (auto* plus = ui::child<engine::Button>(coinNode, "btn_plusGold"))
        if (plus->getChildrenCount() > 0) plus->getChildren().front()->setVisible(false);
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");

    ui::onClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        // Both ways out of the dialog, this one and a completed purchase, enable the bar again. A
        // new way of closing it has to do the same, or the bar could stay disabled.
        if (BoosterBar* bar = runningBoosterBar()) bar->setEnabled(true);
        close();
    });
    ui::onClick(buyButton, [this](engine::Widget*) { DoBuy(); });
    return true;
}

void BoosterBuyDialog::DoBuy() {
    // Stops a second tap during closing from charging twice.
    if (isClosing()) return;
    if (!takeCoins(booster_prices::costOf(type),
                   [this] { shop_links::showCoinCollect(this, coinLabel); }))
        return;
    // Must come before the refreshes, which read the count back from GameData.
    GameData::getInstance()->addBooster(type, booster_prices::kBuyAmount);
    if (BoosterBar* bar = runningBoosterBar()) {
        bar->updateState();
        bar->setEnabled(true);
    }
    if (BootserBagDlg::_instance) BootserBagDlg::_instance->refresh();
    shop_links::refreshMapCoinLabel();
    close();
}
