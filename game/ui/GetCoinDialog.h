#pragma once

#include "game/progress/CoinPack.h"
#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class Node;
}  // namespace engine

// The coin shop: six coin packs, each with its coins, its price and, for the
// packs that also remove ads, the no-ads mark. A buy button asks the host to
// buy the pack's product; the host's report credits it (CoinPurchases) and
// then runs the opener's purchase call-back. The shop stays open after a
// purchase. While it exists it is the class-wide instance.
class GetCoinDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/GetCoinDlg.csb";

    static GetCoinDialog* _instance;

    static GetCoinDialog* create();
    // The one way to open the shop: on `parent` at z 24, with what to do
    // after each purchase (refresh a coin label of `parent`).
    static GetCoinDialog* showGetCoinDialog(engine::Node* parent,
                                            std::function<void()> onPurchase = {});

    // Credits a completed purchase of pack `row` while the shop is open and
    // schedules updateGold(true) for the next frame. False when nothing was
    // credited (a row out of range, no purchase of it pending).
    bool onPayFinish(int row);
    // Runs the purchase call-back when `purchased` and the shop is still on
    // its opener.
    void updateGold(bool purchased);
    void onBuy(int row);

    std::function<void()> purchaseCallback;

    engine::Node* root = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* buyButtons[kCoinPackCount] = {};

protected:
    GetCoinDialog() = default;
    ~GetCoinDialog() override;
    bool init() override;
};
