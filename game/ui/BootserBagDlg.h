#pragma once

#include "game/ui/Popup.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

// The booster bag: the seven boosters with the owned counts (slots 1–4 the
// in-game boosters, 5–7 the pre-level bonus boosters). Tapping one opens its
// purchase dialog on the bag, which stays open beneath and is refreshed after
// every purchase. Opened from the level map; while it exists it is the
// class-wide instance.
class BootserBagDlg : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/MyBagDlg.csb";
    static constexpr int kSlotCount = 7;

    static BootserBagDlg* _instance;

    static BootserBagDlg* create();
    // The one way to open it: on `parent` (the map) at z 24.
    static BootserBagDlg* showBagDialog(engine::Node* parent);

    // Redraws the seven slots: icon and owned count.
    void refresh();
    // Opens the purchase dialog of slot `slot` (1..7) on the bag.
    void openPurchase(int slot);

    engine::Node* root = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* slotButtons[kSlotCount] = {};

protected:
    BootserBagDlg() = default;
    ~BootserBagDlg() override;
    bool init() override;
};
