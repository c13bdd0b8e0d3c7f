/*
 * Shows a background with the pre-level dialog of one level over it. The level is settled during
 * setup; the dialog opens once the scene's transition has finished, and a tap opens it again after
 * it was closed. The hint label is visible only between those two. Level 0 means the catalogue is
 * empty, and then neither hint nor dialog appears.
 */
#include "game/app/LevelEntryScene.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/SoundManager.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/Popup.h"

#include <algorithm>
#include <string>

LevelEntryScene* LevelEntryScene::_instance = nullptr;
bool LevelEntryScene::_topLevelSuccesed = false;

namespace {

// A picture authored for the design area, scaled uniformly to cover it.
engine::Sprite* coveringBackground(const char* file, engine::Size design) {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    const engine::Size size = picture->getContentSize();
    // The larger ratio covers both sides: on a 480 by 800 design, a 480 by 1000 picture gives 1
    // and 0.8, so it keeps scale 1 and overhangs in height. The size test avoids dividing by zero.
    if (size.width > 0 && size.height > 0)
        picture->setScale(std::max(design.width / size.width, design.height / size.height));
    picture->setPosition(design.width / 2, design.height / 2);
    return picture;
}

}  // namespace

engine::Scene* LevelEntryScene::createScene(int levelNumber) {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new LevelEntryScene();
    layer->initWithLevel(levelNumber);
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

// A number within the catalogue is used as it is; anything else becomes the player's top level,
// held within the catalogue. With 100 levels and a top level of 101, asking for 0 gives 100
// silently, and asking for 500 gives 100 with a warning.
int LevelEntryScene::levelToOpen(int asked) {
    const int levels = LevelManager::getInstance()->levelCount;
    // Also keeps the clamp below valid, since its upper bound must not be less than 1.
    if (levels < 1) return 0;
    if (asked >= 1 && asked <= levels) return asked;
    const int top = std::clamp(GameData::getInstance()->topLevel, 1, levels);
    if (asked != 0)
        engine::Log::writef(engine::LogLevel::Warning,
                            "LevelEntryScene: there is no level %d (the catalogue has %d); "
                            "opening level %d",
                            asked, levels, top);
    return top;
}

LevelEntryScene::~LevelEntryScene() {
    // A newer layer may already have taken the pointer, and it must keep it.
    if (_instance == this) _instance = nullptr;
}

bool LevelEntryScene::initWithLevel(int asked) {
    if (!ScaledLayer::init()) return false;
    _instance = this;
    levelNumber = levelToOpen(asked);
    if (engine::Sprite* background = coveringBackground(kBackgroundFile, _designSize))
        addChild(background, 0);
    if (levelNumber > 0) {
        hint = engine::Label::createWithBMFont(kHintFont,
                                               "Tap to play level " + std::to_string(levelNumber));
        hint->setScale(kHintScale);
        hint->setPosition(_designSize.width / 2, kHintY);
        addChild(hint, 1);
    } else {
        engine::Log::error("LevelEntryScene: the level catalogue has no levels to play");
    }
    return true;
}

void LevelEntryScene::onEnterTransitionDidFinish() {
    ScaledLayer::onEnterTransitionDidFinish();
    GameState::_isLevelScene = true;
    SoundManager::playBgMusic(SoundManager::kMusicMenu, true);
    // Guards against a second listener if the scene is entered again, which would handle each tap
    // twice.
    if (!touchListener_) {
        // Touches reach the picture only while no dialog is open: an open
        // popup claims them all.
        touchListener_ = engine::TouchListener::create();
        touchListener_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            // Returning false leaves the touch unclaimed by this layer.
            if (isDialogOpen()) return false;
            showLevelDialog();
            return true;
        };
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            touchListener_.get(), this);
    }
    showLevelDialog();
}

bool LevelEntryScene::isDialogOpen() const {
    const OpenLevelDialog* dialog = OpenLevelDialog::_instance;
    // A dialog that is closing counts as gone, so a tap during its closing can already open the
    // next one.
    return dialog && dialog->getParent() && !dialog->isClosing();
}

void LevelEntryScene::showLevelDialog() {
    // Both the scene's entry and a tap come through here, so this test keeps a second dialog from
    // stacking on an open one.
    if (levelNumber < 1 || isDialogOpen()) return;
    OpenLevelDialog* dialog = OpenLevelDialog::createWithLevelNumber(levelNumber);
    // The hint shows only while the dialog is away, which the close button
    // and the back key do (play leads to the game scene instead).
    if (hint) hint->setVisible(false);
    auto showHint = [this] {
        if (hint) hint->setVisible(true);
    };
    // Both ways of closing need the same callback; with only one set, the other would leave the
    // picture without its hint.
    dialog->onCloseButton = showHint;
    dialog->onBackKeyCloseCallback = showHint;
    dialog->show(this, Popup::kZOrder);
}
