#pragma once

#include "engine/scene/Node.h"
#include "game/progress/BoosterType.h"

#include <functional>

namespace engine {
class Button;
class CheckBox;
class Sprite;
class TextBMFont;
}  // namespace engine

// One pre-level bonus booster slot of the pre-level dialog. Shows one of
// three faces: locked (the level it unlocks at), owned (a check box that
// chooses it for the next level, and the count) or none owned (a button that
// opens the purchase dialog). Keeps the choice in GameData's selection flags.
class BonusBoosterNode : public engine::Node {
public:
    static constexpr const char* kLayoutFile = "dialog/BonusBoosterNode.csb";
    // Frame names of the booster pictures, by BonusBoosterType − 1.
    static constexpr const char* szBonusBoosterSpriteNames[kBonusBoosterTypeCount] = {
        "images/plist/tex_symbol/magic_beforelineline.png",
        "images/plist/tex_symbol/magic_beforebombbomb.png",
        "images/plist/tex_symbol/same.png",
    };

    // The most recently built slot.
    static BonusBoosterNode* _instance;
    // Opens the bonus-booster purchase dialog for a type on the pre-level
    // dialog; set by shop_links::connect(). Without it a tap on the purchase
    // face only logs.
    static std::function<void(BonusBoosterType)> purchaseDialogOpener;

    // `topLevel` is the player's top level as the dialog read it on opening.
    static BonusBoosterNode* create(BonusBoosterType type, int topLevel);

    // Re-reads the owned count and shows the matching face.
    void updateState();
    void onPlusBtnClicked();

    int topLevel = 1;
    int count = 0;
    BonusBoosterType type = BonusBoosterType::Line;

    engine::Node* unPreparedNode = nullptr;
    engine::TextBMFont* usableLevelLabel = nullptr;
    engine::Node* usableNode = nullptr;
    engine::CheckBox* checkBox = nullptr;
    engine::Sprite* centerSprite = nullptr;
    engine::Node* markSprite = nullptr;
    engine::Node* countBack = nullptr;
    engine::TextBMFont* usableCountLabel = nullptr;
    engine::Node* unUsableNode = nullptr;
    engine::Button* unusableButton = nullptr;
    engine::Sprite* centerCandy = nullptr;

protected:
    BonusBoosterNode() = default;
    ~BonusBoosterNode() override;
    bool initWithType(BonusBoosterType type, int topLevel);
};
