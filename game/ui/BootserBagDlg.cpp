/*
 * Lists every booster with its owned count and leads to the matching purchase dialog. Setup wires
 * the seven buttons once; refresh() redraws icons and counts from GameData and can be called at
 * any time afterwards. The purchase dialogs find the open bag through the class-wide pointer and
 * call refresh() after a sale. Slot numbers run through both booster kinds, so each use first
 * decides which kind a slot belongs to and then converts the number.
 */
#include "game/ui/BootserBagDlg.h"

#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "game/app/GameState.h"
#include "game/hud/BoosterBar.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterBuyDialog.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/BoosterBuyDialog.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <string>

BootserBagDlg* BootserBagDlg::_instance = nullptr;

namespace {

// Slots 1–4 hold the in-game boosters, 5–7 the bonus boosters.
constexpr int kFirstBonusSlot = kBoosterTypeCount + 1;

// Tests only the lower bound; callers pass slots from 1 to 7.
bool isBonusSlot(int slot) {
    return slot >= kFirstBonusSlot;
}

}  // namespace

BootserBagDlg* BootserBagDlg::create() {
    auto* dialog = new BootserBagDlg();
    dialog->init();
    dialog->autorelease();
    return dialog;
}

BootserBagDlg* BootserBagDlg::showBagDialog(engine::Node* parent) {
    BootserBagDlg* bag = create();
    bag->show(parent, kZOrder);
    return bag;
}

BootserBagDlg::~BootserBagDlg() {
    // If a newer bag has already taken the pointer, destroying this one leaves it alone.
    if (_instance == this) _instance = nullptr;
}

bool BootserBagDlg::init() {
    _instance = this;
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    closeButton = ui::child<engine::Button>(root, "btn_close");
    ui::onClick(closeButton, ui::closeHandler(this));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // The layout names its slots "1" to "7", so slot 3 is found at "3/node_booster".
        engine::Node* booster = ui::child(root, ui::format("%d", slot) + "/node_booster");
        if (engine::Node* add = ui::child(booster, "button_add")) add->setVisible(false);
        slotButtons[slot - 1] = ui::child<engine::Button>(booster, "button");
        // The slot number is captured by value, as the loop variable is gone by the time a tap
        // arrives.
        ui::onClick(slotButtons[slot - 1], [this, slot](engine::Widget*) { openPurchase(slot); });
    }
    refresh();
    return true;
}

void BootserBagDlg::refresh() {
    GameData* data = GameData::getInstance();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        engine::Node* booster = ui::child(root, ui::format("%d", slot) + "/node_booster");
        const char* icon;
        int count;
        if (isBonusSlot(slot)) {
            // Turns the slot into a 0-based table index, while the enum starts at 1: slot 6 gives
            // k = 1, the second icon and bonus type 2.
            const int k = slot - kFirstBonusSlot;
            icon = BonusBoosterNode::szBonusBoosterSpriteNames[k];
            count = data->getBonusBoosterCount(static_cast<BonusBoosterType>(k + 1));
        } else {
            icon = BoosterBar::szBoosterIconNames[slot - 1];
            // In-game slots equal their BoosterType value, so only the icon index is shifted by
            // one.
            count = data->getBoosterCount(static_cast<BoosterType>(slot));
        }
        if (auto* centre = ui::child<engine::Sprite>(booster, "centerSprite"))
            centre->setSpriteFrame(std::string(icon));
        ui::setText(ui::child(booster, "icon_total/BMlbl_total"), ui::format("%d", count));
    }
}

void BootserBagDlg::openPurchase(int slot) {
    // Refuses taps during closing, since the new dialog would be attached to a bag that is going
    // away, and numbers that would convert to no booster.
    if (isClosing() || slot < 1 || slot > kSlotCount) return;
    // Over the map the map's own coin label shows the balance.
    const bool coinShown = !GameState::_isLevelScene;
    if (isBonusSlot(slot)) {
        auto type = static_cast<BonusBoosterType>(slot - kFirstBonusSlot + 1);
        BonusBoosterBuyDialog::showBonusBoosterBuyDialog(this, type)->setCoinVisible(coinShown);
    } else {
        BoosterBuyDialog::showBoosterBuyDialog(this, static_cast<BoosterType>(slot))
            ->setCoinVisible(coinShown);
    }
}
