/*
 * Draws a pre-level slot from two inputs: the top level passed in at creation and the owned count
 * in GameData. updateState() picks one of the three faces and is the single place where they are
 * switched, so the owner calls it after building the slot and after a purchase. A tap on the check
 * box also ends there, which is how the choice reaches GameData. The purchase face hands over to a
 * replaceable opener, so this class needs no knowledge of the purchase dialog.
 */
#include "game/ui/BonusBoosterNode.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextBMFont.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

BonusBoosterNode* BonusBoosterNode::_instance = nullptr;
std::function<void(BonusBoosterType)> BonusBoosterNode::purchaseDialogOpener;

BonusBoosterNode* BonusBoosterNode::create(BonusBoosterType type, int topLevel) {
    auto* node = new BonusBoosterNode();
    node->initWithType(type, topLevel);
    node->autorelease();
    return node;
}

BonusBoosterNode::~BonusBoosterNode() {
    // Several slots can exist together and each new one takes over the pointer, so an older slot
    // going away must not clear a newer one's entry.
    if (_instance == this) _instance = nullptr;
}

bool BonusBoosterNode::initWithType(BonusBoosterType bonusType, int playerTopLevel) {
    type = bonusType;
    topLevel = playerTopLevel;
    _instance = this;
    engine::Node* root = engine::LayoutReader::load(kLayoutFile);
    addChild(root);
    unPreparedNode = ui::child(root, "node_unPrepared");
    usableLevelLabel = ui::child<engine::TextBMFont>(root, "node_unPrepared/BMLbl_usableLevel");
    usableNode = ui::child(root, "node_usable");
    checkBox = ui::child<engine::CheckBox>(root, "node_usable/chk");
    centerSprite = ui::child<engine::Sprite>(root, "node_usable/centerSprite");
    markSprite = ui::child(root, "node_usable/sprite_mark");
    countBack = ui::child(root, "node_usable/usable_lbl_back");
    usableCountLabel = ui::child<engine::TextBMFont>(root, "node_usable/BMLbl_usableCount");
    unUsableNode = ui::child(root, "node_unUsable");
    unusableButton = ui::child<engine::Button>(root, "node_unUsable/btn_unusable");
    centerCandy = ui::child<engine::Sprite>(root, "node_unUsable/btn_unusable/centerCandy");

    if (checkBox) {
        // A new slot starts unchosen, whatever was chosen for an earlier level.
        checkBox->setSelected(false);
        // The box has toggled itself when this runs.
        checkBox->addEventListener([this](engine::CheckBox*, bool) {
            // Stores the new choice and swaps the tick and the count to match it.
            updateState();
            ui::playClickSound();
        });
    }
    ui::onSilentClick(unusableButton, [this](engine::Widget*) {
        onPlusBtnClicked();
        ui::playClickSound();
    });
    return true;
}

void BonusBoosterNode::updateState() {
    GameData* data = GameData::getInstance();
    count = data->getBonusBoosterCount(type);
    const int picture = static_cast<int>(type) - 1;
    // An unlisted type borrows the first picture instead of reading past the table.
    const char* frame = picture >= 0 && picture < kBonusBoosterTypeCount
                            ? szBonusBoosterSpriteNames[picture]
                            : szBonusBoosterSpriteNames[0];
    const int unlockLevel = data->getBonusBoosterLevel(type);
    // Reaching the unlock level is enough: with an unlock level of 9, top level 8 is locked and 9
    // is open.
    const bool locked = topLevel < unlockLevel;
    // Being locked wins over owning, so boosters held before the unlock level do not show as
    // usable.
    const bool owned = !locked && count > 0;
    if (unPreparedNode) unPreparedNode->setVisible(locked);
    if (usableNode) usableNode->setVisible(owned);
    if (unUsableNode) unUsableNode->setVisible(!locked && !owned);
    if (locked) {
        ui::setText(usableLevelLabel, ui::format("Level %d", unlockLevel));
        return;
    }
    if (!owned) {
        if (centerCandy) centerCandy->setSpriteFrame(std::string(frame));
        return;
    }
    if (centerSprite) centerSprite->setSpriteFrame(std::string(frame));
    ui::setText(usableCountLabel, ui::format("%d", count));
    const bool chosen = checkBox && checkBox->isSelected();
    // The tick and the count backing are never shown together: choosing the booster replaces one
    // with the other.
    if (markSprite) markSprite->setVisible(chosen);
    if (countBack) countBack->setVisible(!chosen);
    // Only the owned face gets this far; the two returns above leave the stored selection
    // untouched.
    data->setBonusBoosterSelected(type, chosen);
}

void BonusBoosterNode::onPlusBtnClicked() {
    if (purchaseDialogOpener) {
        purchaseDialogOpener(type);
        return;
    }
    engine::Log::writef(engine::LogLevel::Warning,
                        "BonusBoosterNode: no purchase dialog for bonus booster %d yet",
                        static_cast<int>(type));
}
