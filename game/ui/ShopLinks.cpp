/*
 * Joins the places that sell boosters and coins to the dialogs that do the selling, through
 * replaceable function hooks. connect() fills the hooks and opens nothing itself. A coin purchase
 * started from the out-of-moves offer comes back through showCoinCollect(), which runs the
 * installed effect or, with none set, writes the balance straight into the label.
 */
#include "game/ui/ShopLinks.h"

#include "engine/ui/TextBMFont.h"
#include "game/app/GamePlayScene.h"
#include "game/hud/BoosterBar.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterBuyDialog.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/BoosterBuyDialog.h"
#include "game/ui/CoinCollectEffect.h"
#include "game/ui/GetCoinDialog.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/UiHelpers.h"

namespace shop_links {

std::function<void()> mapCoinLabelRefresher;
std::function<void(engine::Node*, engine::TextBMFont*)> coinCollectShower;

void refreshMapCoinLabel() {
    // Calling an empty std::function throws, so a refresh without a map must stop at this test.
    if (mapCoinLabelRefresher) mapCoinLabelRefresher();
}

// The coins fly above the dialog that asked for them.
constexpr int kCoinCollectZ = 25;

void showCoinCollect(engine::Node* on, engine::TextBMFont* label) {
    if (coinCollectShower) {
        coinCollectShower(on, label);
        return;
    }
    ui::setText(label, ui::format("%d", GameData::getInstance()->getTotalGold()));
}

void connect() {
    BoosterBar::purchaseDialogOpener = [](BoosterType type) {
        // The dialog claims every touch while it is open, the bar's too.
        if (GamePlayScene* scene = GamePlayScene::_instance)
            BoosterBuyDialog::showBoosterBuyDialog(scene, type);
    };
    BonusBoosterNode::purchaseDialogOpener = [](BonusBoosterType type) {
        if (OpenLevelDialog* dialog = OpenLevelDialog::_instance)
            BonusBoosterBuyDialog::showBonusBoosterBuyDialog(dialog, type);
    };
    OutOfMoveDialog::coinShopOpener = [](OutOfMoveDialog* offer) {
        // The callback keeps the plain pointer and reads coinLabel only when it runs, so the offer
        // has to outlive the shop.
        GetCoinDialog::showGetCoinDialog(offer,
                                         [offer] { showCoinCollect(offer, offer->coinLabel); });
    };
    coinCollectShower = [](engine::Node* on, engine::TextBMFont* label) {
        if (!on) return;
        CoinCollectEffect* effect = CoinCollectEffect::create();
        // Without an effect nothing would count the label up, so it gets the balance at once.
        if (!effect) {
            ui::setText(label, ui::format("%d", GameData::getInstance()->getTotalGold()));
            return;
        }
        effect->targetLabel = label;
        effect->showOn(on, kCoinCollectZ);
    };
}

}  // namespace shop_links
