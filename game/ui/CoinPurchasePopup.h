#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class Node;
class Sprite;
class TextBMFont;
}  // namespace engine

// What the dialogs that sell something for coins share: the parts every such
// layout has (main panel, buy and close buttons, price, the coin display) and
// the payment, which opens the coin shop on top when the balance is short.
class CoinPurchasePopup : public Popup {
public:
    // Shows or hides the dialog's own coin display (hidden over the map,
    // which shows the balance itself).
    void setCoinVisible(bool visible);
    void updateCoin();

    engine::Node* root = nullptr;
    engine::Sprite* mainPanel = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::TextBMFont* priceLabel = nullptr;
    engine::Node* coinNode = nullptr;
    engine::TextBMFont* coinLabel = nullptr;

protected:
    // Finds the layout's coin display ("node_gold") and shows the balance.
    void bindCoinDisplay();
    // Takes `cost` coins and answers true. With too few it takes nothing,
    // opens the coin shop on top of the dialog (`afterShop` runs when the
    // shop has sold coins) and answers false.
    bool takeCoins(int cost, std::function<void()> afterShop);
};
