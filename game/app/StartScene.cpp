/*
 * Plays the title layout and, at the first touch, goes on to level 1 or to the game loading scene.
 * init() ends in setTouchLis(), either at once or through the callback of UpdateAttentionDlg when
 * earlier progress is found. The flags `listening_` and `left_` see to it that one listener is
 * installed and the scene is left once.
 */
#include "game/app/StartScene.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"
#include "game/app/GameLoadingScene.h"
#include "game/app/GamePlayScene.h"
#include "game/level/LevelManager.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/UpdateAttentionDlg.h"

engine::Scene* StartScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new StartScene();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool StartScene::init() {
    if (!ScaledLayer::init()) return false;
    engine::Layout layout = engine::LayoutReader::loadWithTimeline(kLayoutFile);
    engine::Node* root = layout.root.get();
    addChild(root);
    // The timeline is optional: without it the title stands still, and the rest of the set-up goes
    // on.
    if (layout.timeline) {
        root->runAction(layout.timeline.get());
        layout.timeline->gotoFrameAndPlay(0, true);
    }
    // front() on an empty list is undefined, hence the test before it.
    if (!root->getChildren().empty()) adjustNodeScale(root->getChildren().front(), ScaleMode::Fill);
    if (engine::Node* bar = root->getChildByName("img_loadingbar")) bar->setVisible(false);

    // An absent, 0 or 1 "CurrentLevel" is nothing to carry over.
    const int earlier =
        engine::KeyValueStore::shared().getIntegerForKey(store_keys::kCurrentLevel, 0);
    if (earlier < 2) {
        setTouchLis();
        return true;
    }
    // Without its layout there is nothing to ask: the scene goes on.
    if (!UpdateAttentionDlg::showAttentionDialog(this, [this] { setTouchLis(); })) setTouchLis();
    return true;
}

void StartScene::setTouchLis() {
    // Calling again is harmless: a second call while listening, or one after the scene was left,
    // installs nothing.
    if (listening_ || left_) return;
    listening_ = true;
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        leave();
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                           this);
}

void StartScene::leave() {
    if (left_) return;
    engine::Scene* next = nullptr;
    // setCurrentLevel(1) runs only for a top level below 2, since && stops at the first false; a
    // player further on keeps the current level untouched.
    if (GameData::getInstance()->topLevel < 2 && LevelManager::getInstance()->setCurrentLevel(1))
        next = GamePlayScene::createScene();
    // A catalogue without a playable level 1 still leads to the map.
    if (!next) next = GameLoadingScene::createScene();
    // Set before the scene is replaced, so a further leave() returns at its first line.
    left_ = true;
    listening_ = false;
    engine::Director::getInstance().replaceScene(next, kLeaveFadeSeconds);
    // Later touches, during the fade too, start nothing.
    engine::Director::getInstance().getEventDispatcher().removeEventListenersForTarget(this);
}
