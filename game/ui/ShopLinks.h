#pragma once

#include <functional>

namespace engine {
class Node;
class TextBMFont;
}  // namespace engine

// How the shop dialogs reach the rest of the game: the hooks of the booster
// bar, the pre-level slots and the out-of-moves dialog that open them, and
// the level map's coin label, which a purchase refreshes.
namespace shop_links {

// Sets BoosterBar::purchaseDialogOpener, BonusBoosterNode::purchaseDialogOpener
// and OutOfMoveDialog::coinShopOpener to open the purchase dialogs and the
// coin shop. The start-up calls it; tests that build scenes on their own do too.
void connect();

// Refreshes the level map's coin label (animated when the map is the
// running scene); set by the map. Empty until the map exists.
extern std::function<void()> mapCoinLabelRefresher;
void refreshMapCoinLabel();

// After coins were bought in the shop: the coin-collect effect on `on`
// (z 25) flying to `label`, which counts up to the balance; set by the
// effect's code. Until then the label shows the balance at once.
extern std::function<void(engine::Node* on, engine::TextBMFont* label)> coinCollectShower;
void showCoinCollect(engine::Node* on, engine::TextBMFont* label);

}  // namespace shop_links
