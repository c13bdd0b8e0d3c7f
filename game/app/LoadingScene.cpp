/*
 * Fills the title picture's bar on a repeating timer and swaps to the start scene once the bar is
 * full and the loading step has run. init() sets two things going side by side: the timer that
 * calls updateLoad(), and a delayed action that ends in preloadSound(), which sets `loaded`. That
 * flag is the link between them: it changes the bar's step and holds back the exit.
 */
#include "game/app/LoadingScene.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "game/app/StartScene.h"
#include "game/host/GGBridge.h"
#include "game/progress/GameData.h"

namespace {
constexpr const char* kStepTimer = "LoadingScene.updateLoad";
}  // namespace

std::function<void(float, int)> LoadingScene::requestInterstitial =
    GGBridge::delayShowInterstitialAd;

engine::Scene* LoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    auto* layer = new LoadingScene();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool LoadingScene::init() {
    if (!ScaledLayer::init()) return false;
    engine::Node* layout = engine::LayoutReader::load(kLayoutFile);
    addChild(layout);
    engine::Node* rootNode = layout->getChildByName("rootNode");
    engine::Node* barFrame = layout->getChildByName("img_loadingbar");
    if (barFrame)
        loadingBar = dynamic_cast<engine::LoadingBar*>(barFrame->getChildByName("loadingbar"));
    // A layout without its bar is a broken installation: the scene still
    // moves on, after one line, so the player is not stuck on it.
    if (!rootNode || !loadingBar)
        engine::Log::writef(engine::LogLevel::Error,
                            "LoadingScene: '%s' lacks rootNode, img_loadingbar or its loadingbar",
                            kLayoutFile);
    if (loadingBar) loadingBar->setPercent(0);
    if (rootNode) {
        adjustNodeScale(rootNode, ScaleMode::Fill);
        // The start scene loads the same layout file and takes the tap; this scene installs no
        // touch listener, so the prompt stays hidden.
        if (engine::Node* tap = rootNode->getChildByName("tap_start_1")) tap->setVisible(false);
    }
    if (barFrame) adjustNodeScale(barFrame, ScaleMode::Fill);
    loaded = false;
    schedule([this](float dt) { updateLoad(dt); }, kStepSeconds, kStepTimer);
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kLoadDelay), engine::CallFunc::create([this] {
             loadPlistFiles();
             preloadSound();
         })}));
    return true;
}

void LoadingScene::updateLoad(float) {
    // Without a bar the percent counts as 100, so the first tick that finds `loaded` set leaves
    // the scene.
    const int percent = loadingBar ? static_cast<int>(loadingBar->getPercent()) : 100;
    if (percent <= 99) {
        // Once `loaded` is set, 7 to 13 steps fill the bar from 0: 7 x 15 = 105 at the fastest, 13
        // x 8 = 104 at the slowest.
        const int step = loaded
                             ? engine::Random::shared().uniformInt(kLoadedStepMin, kLoadedStepMax)
                             : kWaitingStep;
        if (loadingBar) loadingBar->setPercent(static_cast<float>(percent + step));
        return;
    }
    if (!loaded) return;
    // Stopped before the scene is replaced: another tick would find the bar still full and ask for
    // the start scene a second time.
    unschedule(kStepTimer);
    // The host decides whether ads are off; the game only asks.
    if (GameData::getInstance()->topLevel > kAdTopLevel && requestInterstitial)
        requestInterstitial(0, 0);
    engine::Director::getInstance().replaceScene(StartScene::createScene(), kStartFadeSeconds);
}
