#include "game/ui/DialogTestSupport.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "game/app/SoundManager.h"
#include "game/ui/ScaledLayer.h"

#include <filesystem>

namespace game_test {

std::string authoredFilesFolder() {
    // tests/game/ui/ → the source tree's root.
    const std::filesystem::path root =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return (root / "assets" / "files").string();
}

DialogStage::DialogStage(int levels) : store(levels) {
    engine::Files::shared().addSearchPath(authoredFilesFolder());
    SoundManager::readSettings();
    ScaledLayer::resetValues();
    scene_ = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene_.get());
    auto* touches = engine::TouchListener::create();
    touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        ++touchesBeneath;
        return true;
    };
    auto* keys = engine::KeyListener::create();
    keys->onKeyReleased = [this](engine::KeyCode, engine::Event*) { ++keysBeneath; };
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.addListenerWithSceneGraphPriority(touches, scene_.get());
    dispatcher.addListenerWithSceneGraphPriority(keys, scene_.get());
}

DialogStage::~DialogStage() {
    engine::Director::getInstance().reset();
    scene_.reset();
}

bool DialogStage::showAndSettle(Popup* popup) {
    bool shown = false;
    auto previous = popup->onShowCallback;
    popup->onShowCallback = [&shown, previous] {
        shown = true;
        if (previous) previous();
    };
    popup->show(scene_.get(), Popup::kZOrder);
    const bool ok = harness.runUntil([&] { return shown; }, 3);
    popup->onShowCallback = previous;
    return ok;
}

bool DialogStage::runUntilClosed(Popup* popup, float seconds) {
    return harness.runUntil([popup] { return popup->getParent() == nullptr; }, seconds);
}

engine::Vec2 DialogStage::centreOf(engine::Node* node) const {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void DialogStage::tap(engine::Node* node) {
    harness.tap(centreOf(node));
}

}  // namespace game_test
