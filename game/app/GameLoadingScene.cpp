/*
 * Builds its layer from a layout, puts a randomly picked picture into the node named "image", then
 * adds up frame time until the map replaces it. A layout without that sprite still counts down and
 * moves on.
 */
#include "game/app/GameLoadingScene.h"

#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "game/level/Math.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/ScaledLayer.h"

engine::Scene* GameLoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new GameLoadingScene();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool GameLoadingScene::init() {
    if (!Layer::init()) return false;
    elapsed = 0;
    engine::Node* layout = engine::LayoutReader::load(kLayoutFile);
    addChild(layout);
    if (auto* image = dynamic_cast<engine::Sprite*>(layout->getChildByName("image"))) {
        ScaledLayer::initValues();
        ScaledLayer::adjustNodeScale(image, ScaledLayer::ScaleMode::Fill);
        image->initWithFile(szLoadingHintNames[Math::random(kHintCount)]);
    }
    scheduleUpdate();
    return true;
}

void GameLoadingScene::update(float dt) {
    elapsed += dt;
    if (elapsed < kShowSeconds) return;
    // Stops the count first, so no later frame, such as one during the fade, can ask for the map
    // again.
    unscheduleUpdate();
    engine::Director::getInstance().replaceScene(LevelSelectScene::createScene(), kMapFadeSeconds);
}
