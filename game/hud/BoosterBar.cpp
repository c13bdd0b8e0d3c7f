/*
 * Builds the in-game booster bar and runs the choosing of one booster at a time. A tap reaches
 * onCheckBox, which selects an owned booster, cancels a selection, or cancels and asks for the
 * purchase dialog when the count is below 1. The selection lives in selectedBooster and is
 * mirrored in the board's phase, the dim layer, the highlight and the enabled boxes, so
 * boosterClicked and boosterCanceled change them together. Once the selected booster has been
 * used, consumeSelected takes one unit off and ends the selection through boosterCanceled.
 */
#include "game/hud/BoosterBar.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextBMFont.h"
#include "game/board/Board.h"
#include "game/hud/BoosterChargeNode.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

std::function<void(BoosterType)> BoosterBar::purchaseDialogOpener;

namespace {

// The dim layer sits behind everything of the bar and, scaled up, covers the
// screen whatever the bar's own scale and place.
constexpr int kDimZ = -1000;
constexpr float kDimScale = 4.0f;

// Booster types count from 1 and slots from 0, so type 3 is slot 2. A type of 0 gives -1, hence
// the range checks before the result is used as an index.
int indexOf(BoosterType type) {
    return static_cast<int>(type) - 1;
}

}  // namespace

// ---- BoosterNode ----

BoosterNode* BoosterNode::create(BoosterType type, int count) {
    auto* node = new BoosterNode();
    node->init();
    node->autorelease();
    node->boosterType = type;
    node->count = count;
    engine::Node* root = engine::LayoutReader::load(kLayoutFile);
    node->addChild(root);
    node->checkBox = ui::child<engine::CheckBox>(root, "chkBox");
    node->centerCandy = ui::child<engine::Sprite>(root, "chkBox/centerCandy");
    node->countLabel = ui::child<engine::TextBMFont>(root, "chkBox/lbl_count");
    node->countBack = ui::child(root, "chkBox/count_back");
    node->plusIcon = ui::child(root, "chkBox/icon_plus");
    if (node->checkBox) node->checkBox->setSelected(false);
    node->updateState();
    return node;
}

void BoosterNode::updateState() {
    const int i = indexOf(boosterType);
    // An icon is set only for a type that has an entry in the name table; any other type leaves
    // the layout's picture in place.
    if (centerCandy && i >= 0 && i < kBoosterTypeCount)
        centerCandy->setSpriteFrame(std::string(BoosterBar::szBoosterIconNames[i]));
    // The count with its backing and the plus exclude each other: a count of 1 shows "1" and no
    // plus, a count of 0 shows the plus alone and leaves the old text hidden.
    const bool none = count < 1;
    if (countLabel) countLabel->setVisible(!none);
    if (countBack) countBack->setVisible(!none);
    if (plusIcon) plusIcon->setVisible(none);
    if (!none) ui::setText(countLabel, ui::format("%d", count));
}

// ---- BoosterBar ----

BoosterBar* BoosterBar::create(Level* level) {
    auto* bar = new BoosterBar();
    bar->init();
    bar->autorelease();
    // The other methods use the layers and the booster nodes without checking them, so this has to
    // run before any of them is called.
    bar->initWithLevel(level);
    return bar;
}

bool BoosterBar::initWithLevel(Level* forLevel) {
    level = forLevel;
    root = engine::LayoutReader::load(kLayoutFile);
    addChild(root);
    pauseButton = ui::child<engine::Button>(root, "nodeBtnPause/btn_pause");
    GameData* data = GameData::getInstance();
    // Slot i pairs type i + 1 with the placeholder named the same way, so slot 0 takes the place
    // of "Booster1".
    for (int i = 0; i < kBoosterTypeCount; ++i) {
        const auto type = static_cast<BoosterType>(i + 1);
        BoosterNode* node = BoosterNode::create(type, data->getBoosterCount(type));
        node->bar = this;
        const std::string name = "Booster" + std::to_string(i + 1);
        engine::Node* placeholder = root->getChildByName(name);
        if (placeholder) {
            node->setPosition(placeholder->getPosition());
            // The position is read before the placeholder goes, and the placeholder goes before
            // the new node joins under the same name, so a later lookup by that name finds the
            // booster.
            placeholder->removeFromParent();
        }
        node->setName(name);
        root->addChild(node);
        boosterNodes[i] = node;
        // The listener captures the slot by value, since i moves on with the loop, and the bar as
        // a plain pointer.
        if (node->checkBox)
            // The box has toggled itself when this runs.
            node->checkBox->addEventListener(
                [this, i](engine::CheckBox*, bool selected) { onCheckBox(i, selected); });
    }

    chargeNode = boosterChargeNode::create();
    chargeNode->setName("BoosterChargingNode");
    if (engine::Node* placeholder = root->getChildByName("BoosterChargingNode")) {
        chargeNode->setPosition(placeholder->getPosition());
        placeholder->removeFromParent();
    }
    chargeNode->setVisible(false);
    root->addChild(chargeNode);

    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    dimLayer = engine::LayerColor::create({0, 0, 0, static_cast<uint8_t>(kDimOpacity)});
    dimLayer->setAnchorPoint({0.5f, 0.5f});
    dimLayer->setPosition(convertToNodeSpace({screen.width / 2, screen.height / 2}));
    dimLayer->setScale(kDimScale);
    dimLayer->setVisible(false);
    addChild(dimLayer, kDimZ);

    selectionEffect = engine::LayoutReader::load(kSelectedEffectFile);
    ui::playLayoutTimeline(selectionEffect, kSelectedEffectFile, true);
    selectionEffect->setVisible(false);
    // A child of the same root as the boosters, so that boosterClicked can copy a booster's
    // position without converting it.
    root->addChild(selectionEffect);
    return true;
}

void BoosterBar::onCheckBox(int index, bool selected) {
    BoosterNode* node = boosterNodes[index];
    ui::playClickSound();
    if (!selected) {
        // Only the selected box is left enabled during a selection, so unticking it means the
        // player gave the booster up.
        boosterCanceled();
        return;
    }
    if (node->count > 0) {
        boosterClicked(node->boosterType);
        return;
    }
    // Nothing owned: nothing stays selected, then the purchase dialog, which
    // may hold the bar off until it closes.
    boosterCanceled();
    if (purchaseDialogOpener)
        purchaseDialogOpener(node->boosterType);
    else
        engine::Log::writef(engine::LogLevel::Warning,
                            "BoosterBar: no purchase dialog for booster %d yet",
                            static_cast<int>(node->boosterType));
}

// Ignores a type outside the bar's slots before any state changes. The board is told through its
// phase only when one has been attached.
void BoosterBar::boosterClicked(BoosterType type) {
    const int index = indexOf(type);
    if (index < 0 || index >= kBoosterTypeCount) return;
    selectedBooster = static_cast<int>(type);
    if (board) board->phase = kPhaseBooster;
    // The other boxes are shut off so that a second booster cannot be chosen; the chosen one stays
    // on so that another tap can cancel it.
    for (int i = 0; i < kBoosterTypeCount; ++i)
        if (boosterNodes[i]->checkBox) boosterNodes[i]->checkBox->setEnabled(i == index);
    dimLayer->setVisible(true);
    selectionEffect->setVisible(true);
    selectionEffect->setPosition(boosterNodes[index]->getPosition());
    boosterNodes[index]->setScale(kSelectedScale);
}

// Also called with nothing selected, as when a booster with none owned is tapped. Every step then
// just sets the idle state again, and the tapped box loses its tick.
void BoosterBar::boosterCanceled() {
    selectedBooster = 0;
    // Only a selection hands the board back; a busy board keeps its phase.
    if (board && board->phase == kPhaseBooster) board->phase = kPhaseWaiting;
    dimLayer->setVisible(false);
    selectionEffect->setVisible(false);
    for (BoosterNode* node : boosterNodes) {
        node->setScale(1.0f);
        if (!node->checkBox) continue;
        node->checkBox->setEnabled(true);
        node->checkBox->setSelected(false);
    }
}

void BoosterBar::setEnabled(bool enabled) {
    for (BoosterNode* node : boosterNodes) {
        const bool selected = static_cast<int>(node->boosterType) == selectedBooster;
        // The selected booster keeps its highlight.
        node->setScale(selected ? kSelectedScale : 1.0f);
        // With no selection all boxes follow the argument. With booster 2 selected,
        // setEnabled(true) turns on box 2 alone, and setEnabled(false) turns off all of them.
        if (node->checkBox)
            node->checkBox->setEnabled(selectedBooster == 0 || selected ? enabled : false);
    }
}

void BoosterBar::updateState() {
    GameData* data = GameData::getInstance();
    for (BoosterNode* node : boosterNodes) {
        node->count = data->getBoosterCount(node->boosterType);
        node->updateState();
    }
}

void BoosterBar::consumeSelected() {
    // With nothing selected the index is -1 and the call does nothing, so no unit is taken.
    const int index = selectedBooster - 1;
    if (index < 0 || index >= kBoosterTypeCount) return;
    BoosterNode* node = boosterNodes[index];
    node->count -= 1;
    node->updateState();
    GameData::getInstance()->decreaseBooster(node->boosterType);
    // Comes last because it resets selectedBooster, and because the node's new count is already
    // shown when its box is enabled again.
    boosterCanceled();
}
