#include "game/app/AppDelegate.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "game/app/GamePlayScene.h"
#include "game/app/MapConnections.h"
#include "game/app/LoadingScene.h"
#include "game/app/SoundManager.h"
#include "game/host/GGBridge.h"
#include "game/level/LevelManager.h"
#include "game/pieces/SpawnManager.h"
#include "game/progress/GameData.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ShopLinks.h"

#include <algorithm>

bool AppDelegate::applicationDidFinishLaunching() {
    prepare();
    if (engine::Scene* scene = createFirstScene())
        engine::Director::getInstance().runWithScene(scene);
    return true;
}

void AppDelegate::prepare() {
    engine::Director& director = engine::Director::getInstance();
    // Without a window the engine's own view is its null renderer: the
    // headless runs draw nothing and still run every frame.
    if (!director.hasView()) director.setHasView(true);
    // Exact fit: the design area covers the whole screen, each axis on its
    // own; ScaledLayer corrects the aspect where a picture must keep it.
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director.setAnimationInterval(kFrameInterval);
    engine::Files::shared().addSearchPath(kMusicSearchPath);
    GGBridge::init();
    GGBridge::hideBanner();
    initialize();
    connectScenes();
}

void AppDelegate::initialize() {
    SoundManager::readSettings();
    // The sheets come first: a pooled effect's sprites look their frames up
    // when the pool builds them, and would stay blank otherwise.
    loadPlistFiles();
    SpawnManager::getInstance()->preloadResources();
    SoundManager::preloadSounds();
}

void AppDelegate::loadPlistFiles() {
    // A missing sheet logs its own line; the frames it would give are then
    // missing where they are used, which logs again there.
    for (const char* sheet : kSpriteSheets)
        engine::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

engine::Scene* AppDelegate::createFirstScene() const {
    // The catalogue comes before the progress store, which reads its length.
    LevelManager* levels = LevelManager::getInstance();
    GameData::getInstance();
    if (options_.level == 0) return LoadingScene::createScene();
    // A chosen level skips the title: the map opens with its dialog.
    int level = options_.level;
    if (level < 1 || level > levels->levelCount) {
        const int top =
            std::clamp(GameData::getInstance()->topLevel, 1, std::max(1, levels->levelCount));
        engine::Log::writef(engine::LogLevel::Warning,
                            "AppDelegate: there is no level %d (the catalogue has %d); "
                            "opening level %d",
                            level, levels->levelCount, top);
        level = top;
    }
    return LevelSelectScene::createScene(level);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    SoundManager::onEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    SoundManager::onEnterForeground();
}

void AppDelegate::connectScenes() {
    OpenLevelDialog::gameSceneFactory = [](int levelNumber) -> engine::Scene* {
        if (!LevelManager::getInstance()->setCurrentLevel(levelNumber)) {
            engine::Log::writef(engine::LogLevel::Error, "AppDelegate: no level %d to play",
                                levelNumber);
            return nullptr;
        }
        return GamePlayScene::createScene();
    };
    shop_links::connect();
    connectMapDialogs();
}
