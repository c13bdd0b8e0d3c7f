#pragma once

#include "game/progress/BoosterType.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Node;
class Sprite;
class TextBMFont;
}  // namespace engine

// Buys three of a pre-level bonus booster for coins. Opened by the purchase
// face of a pre-level slot and by the bag; it has no veil of its own. With
// too few coins it opens the coin shop on top of itself and buys nothing. A
// purchase refreshes the pre-level dialog's slots (the booster can be chosen
// at once), an open bag and the map's coin label, and closes.
class BonusBoosterBuyDialog : public Popup {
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

    void setCoinVisible(bool visible);
    void onBuyBtnClicked();
    void updateCoin();

    BonusBoosterType type = BonusBoosterType::Line;
    engine::Node* root = nullptr;
    engine::Sprite* mainPanel = nullptr;
    engine::Sprite* mainSprite = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::TextBMFont* priceLabel = nullptr;
    engine::Node* coinNode = nullptr;
    engine::TextBMFont* coinLabel = nullptr;

protected:
    BonusBoosterBuyDialog() = default;
    bool initWithType(BonusBoosterType type);
};
