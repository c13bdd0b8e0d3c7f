#pragma once

#include "game/progress/BoosterType.h"
#include "game/ui/CoinPurchasePopup.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Buys three of a pre-level bonus booster for coins. Opened by the purchase
// face of a pre-level slot and by the bag; it has no veil of its own. With
// too few coins it opens the coin shop on top of itself and buys nothing. A
// purchase refreshes the pre-level dialog's slots (the booster can be chosen
// at once), an open bag and the map's coin label, and closes.
class BonusBoosterBuyDialog : public CoinPurchasePopup {
public:
    static constexpr const char* kLayoutFile = "dialog/BonusBoosterBuyDlg.csb";
    // The dialog's main panel, by BonusBoosterType − 1.
    static constexpr const char* szMainPanelNames[kBonusBoosterTypeCount] = {
        "images/plist/dialog3/magic_beforelineline_msg.png",
        "images/plist/dialog3/magic_beforebombbomb_msg.png",
        "images/plist/dialog3/magic_beforesame_msg.png",
    };

    static BonusBoosterBuyDialog* create(BonusBoosterType type);
    // The one way to open it: on `parent` at z 24.
    static BonusBoosterBuyDialog* showBonusBoosterBuyDialog(engine::Node* parent,
                                                            BonusBoosterType type);

    void onBuyBtnClicked();

    BonusBoosterType type = BonusBoosterType::Line;
    engine::Sprite* mainSprite = nullptr;

protected:
    BonusBoosterBuyDialog() = default;
    bool initWithType(BonusBoosterType type);
};
