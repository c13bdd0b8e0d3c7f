#pragma once

#include <functional>

namespace engine {
class Node;
}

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

}  // namespace shop_links
