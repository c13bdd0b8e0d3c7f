#pragma once

#include "game/progress/BoosterType.h"
#include "game/ui/CoinPurchasePopup.h"

namespace engine {
class Node;
}  // namespace engine

// Buys three of an in-game booster for coins. Opened by a booster of the bar
// with none owned and by the bag. With too few coins it opens the coin shop
// on top of itself and buys nothing. A purchase raises the booster bar's count
// at once, refreshes an open bag and the map's coin label, and closes.
class BoosterBuyDialog : public CoinPurchasePopup {
public:
    static constexpr const char* kLayoutFile = "dialog/BoosterBuyDlg.csb";
    // The dialog's main panel, by BoosterType − 1.
    static constexpr const char* szBoosterSprteNames[kBoosterTypeCount] = {
        "images/plist/dialog2/help_06.png",
        "images/plist/dialog2/help_07.png",
        "images/plist/dialog2/help_09.png",
        "images/plist/dialog2/help_08.png",
    };

    static BoosterBuyDialog* create(BoosterType type);
    // The one way to open it: on `parent` at z 24.
    static BoosterBuyDialog* showBoosterBuyDialog(engine::Node* parent, BoosterType type);

    void DoBuy();

    BoosterType type = BoosterType::Hammer;

protected:
    BoosterBuyDialog() = default;
    bool initWithType(BoosterType type);
};
