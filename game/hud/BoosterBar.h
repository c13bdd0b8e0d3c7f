#pragma once

#include "engine/scene/Scene.h"
#include "game/progress/BoosterType.h"

#include <functional>

namespace engine {
class Button;
class CheckBox;
class LayerColor;
class Sprite;
class TextBMFont;
}  // namespace engine

class Board;
class BoosterBar;
class boosterChargeNode;
class Level;

// One in-game booster of the bar: a check box showing the booster's icon and
// the owned count, or a plus when none is owned.
class BoosterNode : public engine::Node {
public:
    static constexpr const char* kLayoutFile = "dialog/BoosterNode.csb";
    static BoosterNode* create(BoosterType type, int count);

    // The icon for `boosterType`; the count, or the plus when below 1.
    void updateState();

    BoosterType boosterType = BoosterType::Hammer;
    int count = 0;
    BoosterBar* bar = nullptr;
    engine::CheckBox* checkBox = nullptr;
    engine::Sprite* centerCandy = nullptr;
    engine::TextBMFont* countLabel = nullptr;
    engine::Node* countBack = nullptr;
    engine::Node* plusIcon = nullptr;

protected:
    BoosterNode() = default;
};

// The bottom bar of the game scene: the pause button, the four in-game
// boosters and the charge gauge. A tapped booster is selected (the screen dims, the booster is
// highlighted) and the board's next touch aims it; one with none owned asks
// for the purchase dialog instead.
class BoosterBar : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "dialog/BoosterBar.csb";
    static constexpr const char* kSelectedEffectFile = "effect/efx_booster_selected.csb";
    // Frame names of the bar's icons, by BoosterType − 1.
    static constexpr const char* szBoosterIconNames[kBoosterTypeCount] = {
        "images/plist/dialog3/magic_hammer.png",
        "images/plist/dialog3/magic_bomb.png",
        "images/plist/tex_symbol/target_bomb.png",
        "images/plist/dialog3/magic_same.png",
    };
    static constexpr float kSelectedScale = 1.2f;
    static constexpr int kDimOpacity = 150;

    // The one entry point for buying a booster whose count is 0; set by
    // shop_links::connect() to open the booster purchase dialog. Without it
    // the tap only logs.
    static std::function<void(BoosterType)> purchaseDialogOpener;

    static BoosterBar* create(Level* level);
    bool initWithLevel(Level* level);

    // Every node back to scale 1; with a selection only its box follows
    // `enabled` and the others are off.
    void setEnabled(bool enabled);
    void boosterClicked(BoosterType type);
    void boosterCanceled();
    // Re-reads the four owned counts.
    void updateState();
    // The selected booster struck: one unit used, in the bar and the store,
    // and the selection ends.
    void consumeSelected();

    Level* level = nullptr;
    Board* board = nullptr;
    BoosterNode* boosterNodes[kBoosterTypeCount] = {};
    engine::Button* pauseButton = nullptr;
    // The charge gauge, made hidden: the game shows it nowhere.
    boosterChargeNode* chargeNode = nullptr;
    int selectedBooster = 0;  // a BoosterType, 0 for none
    engine::LayerColor* dimLayer = nullptr;
    engine::Node* selectionEffect = nullptr;
    engine::Node* root = nullptr;

protected:
    BoosterBar() = default;
    void onCheckBox(int index, bool selected);
};
