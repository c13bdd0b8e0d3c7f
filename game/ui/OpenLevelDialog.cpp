/*
 * Builds the dialog shown before a level and turns a press on Play into a scene change. Opening it
 * clears the earlier bonus-booster choice; the slots then record a new one in GameData, which Play
 * reads back to deduct what was chosen. The spending waits until a game scene exists, and the
 * scene is replaced last.
 */
#include "game/ui/OpenLevelDialog.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/level/Level.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/UiHelpers.h"

#include <string>

OpenLevelDialog* OpenLevelDialog::_instance = nullptr;
std::function<engine::Scene*(int levelNumber)> OpenLevelDialog::gameSceneFactory;

OpenLevelDialog* OpenLevelDialog::createWithLevel(Level* level) {
    // A null level gives a dialog for level 0.
    return createWithLevelNumber(level ? level->number : 0);
}

OpenLevelDialog* OpenLevelDialog::createWithLevelNumber(int levelNumber) {
    auto* dialog = new OpenLevelDialog();
    dialog->initWithLevelNumber(levelNumber);
    dialog->autorelease();
    return dialog;
}

OpenLevelDialog::~OpenLevelDialog() {
    // A newer dialog may have taken over `_instance` before this one is destroyed, so the pointer
    // is cleared only if it still names this dialog.
    if (_instance == this) _instance = nullptr;
}

bool OpenLevelDialog::initWithLevelNumber(int number) {
    _instance = this;
    levelNumber = number;
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    ui::playLayoutTimeline(ui::child(root, "win"), kWinAnimationFile, true);
    playButton = ui::child<engine::Button>(root, "nodeBtnPlay/btn_play");
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");
    levelLabel = ui::child<engine::TextBMFont>(root, "lbl_level");
    ui::setText(levelLabel, ui::format("%d", levelNumber));

    ui::onClick(playButton, [this](engine::Widget* sender) { onClickPlay(sender); });
    ui::onClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        keepUntilFrameEnd();
        close();
        if (onCloseButton) onCloseButton();
    });

    // A choice lasts from one opening of this dialog to the start of that level.
    GameData* data = GameData::getInstance();
    data->clearBonusBoosterSelection();
    for (int i = 0; i < kBonusBoosterTypeCount; ++i) {
        // Booster types and the layout's slot names count from 1: i = 0 is type 1 and
        // node_bonusBooster1.
        const auto type = static_cast<BonusBoosterType>(i + 1);
        BonusBoosterNode* node = BonusBoosterNode::create(type, data->topLevel);
        // The layout's slot only marks a place: it is hidden and its position passed to the real
        // node. Without a slot the node is still added, at its own default position.
        if (engine::Node* slot = ui::child(root, ui::format("node_bonusBooster%d", i + 1))) {
            slot->setVisible(false);
            node->setPosition(slot->getPosition());
        }
        root->addChild(node);
        bonusBoosterNodes[i] = node;
    }
    updateBonusBooster();
    return true;
}

void OpenLevelDialog::updateBonusBooster() {
    for (BonusBoosterNode* node : bonusBoosterNodes)
        if (node) node->updateState();
}

void OpenLevelDialog::onClickPlay(engine::Widget* sender) {
    // A second tap while the dialog slides out must not spend boosters twice.
    if (isClosing()) return;
    keepUntilFrameEnd();
    if (sender) sender->setEnabled(false);
    // close() comes before the scene is requested, so the dialog leaves even when there is nothing
    // to play in.
    close();
    engine::Scene* scene = gameSceneFactory ? gameSceneFactory(levelNumber) : nullptr;
    if (!scene) {
        // Without a scene to play in, the chosen boosters stay owned.
        engine::Log::writef(engine::LogLevel::Error,
                            "OpenLevelDialog: no game scene to start level %d", levelNumber);
        return;
    }
    GameData* data = GameData::getInstance();
    // Each selected type costs one piece: with types 1 and 3 chosen, both counts drop by one and
    // type 2 is untouched.
    for (int i = 0; i < kBonusBoosterTypeCount; ++i) {
        const auto type = static_cast<BonusBoosterType>(i + 1);
        // The flags stay set: the board places the chosen pieces when the level starts.
        if (data->isBonusBoosterSelected(type)) data->decreaseBonusBooster(type, 1);
    }
    engine::Director::getInstance().replaceScene(scene, kSceneFadeSeconds);
}
