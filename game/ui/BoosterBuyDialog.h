#pragma once

#include "game/progress/BoosterType.h"
#include "game/ui/Popup.h"

namespace engine {
class Button;
class Node;
class Sprite;
class TextBMFont;
}  // namespace engine

// Buys three of an in-game booster for coins. Opened by a booster of the bar
// with none owned and by the bag. With too few coins it opens the coin shop
// on top of itself and buys nothing. A purchase raises the booster bar's count
// at once, refreshes an open bag and the map's coin label, and closes.
class BoosterBuyDialog : public Popup {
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

    // Shows or hides the dialog's own coin display (hidden over the map,
    // which shows the balance itself).
    void setCoinVisible(bool visible);
    void DoBuy();
    void updateCoin();

    BoosterType type = BoosterType::Hammer;
    engine::Node* root = nullptr;
    engine::Sprite* mainPanel = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* buyButton = nullptr;
    engine::TextBMFont* priceLabel = nullptr;
    engine::Node* coinNode = nullptr;
    engine::TextBMFont* coinLabel = nullptr;

protected:
    BoosterBuyDialog() = default;
    bool initWithType(BoosterType type);
};
