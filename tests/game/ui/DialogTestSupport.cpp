/*
 * Sets up the shared engine state a dialog needs and takes it down again. The constructor saves
 * the search paths, adds the authored layouts, supplies fonts and frames, then runs a scene whose
 * own listeners count the input that reaches them. The waiting methods drive frames through the
 * harness until a condition holds or the time runs out, and tap aims with centreOf. The destructor
 * resets the director and puts the saved search paths back.
 */
#include "game/ui/DialogTestSupport.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "game/app/SoundManager.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/ScaledLayer.h"

#include <filesystem>

namespace game_test {

std::string authoredFilesFolder() {
    const std::filesystem::path root(SWEETFALL_SOURCE_DIR);
    return (root / "assets" / "files").string();
}

namespace {

constexpr const char* kSystemTtf = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

// Stand-ins for the baked fonts the layouts name: a bitmap font without
// glyphs (labels keep their text, which is what the tests read) and the
// TrueType file the baker ships, when the system has it.
void writeFonts(const TempAssets& assets) {
    // The page line names fnt_common.png, so the picture written below must keep that name and the
    // 8 by 8 size given as scaleW and scaleH.
    assets.write("Font/fnt_common.fnt",
                 "common lineHeight=64 base=52 scaleW=8 scaleH=8 pages=1\n"
                 "page id=0 file=\"fnt_common.png\"\n");
    engine::Image page;
    page.width = page.height = 8;
    page.rgba.assign(8 * 8 * 4, 255);
    page.savePng(assets.root() + "/Font/fnt_common.png");
    std::error_code ec;
    // With an error_code the copy reports a failure in ec instead of throwing, so a system without
    // the font simply goes on without this file.
    std::filesystem::copy_file(kSystemTtf, assets.root() + "/Font/Comfortaa-Bold.ttf", ec);
}

// The pictures the dialogs switch at run time, as the sheets would give them.
void registerSwitchedFrames() {
    for (const char* name : BonusBoosterNode::szBonusBoosterSpriteNames) {
        if (engine::SpriteFrameCache::shared().hasSpriteFrame(name)) continue;
        engine::SpriteFrameCache::shared().addSpriteFrame(
            engine::SpriteFrame::create("test-sheet.png", engine::Rect(0, 0, 128, 128), false, {},
                                        engine::Size(128, 128)),
            name);
    }
}

}  // namespace

// The search paths are copied before the body adds the authored folder, so the destructor restores
// a list without it.
DialogStage::DialogStage(int levels)
    : store(levels), searchPaths_(engine::Files::shared().searchPaths()) {
    engine::Files::shared().addSearchPath(authoredFilesFolder());
    writeFonts(store.assets());
    registerSwitchedFrames();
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
    // The director is reset while scene_ still holds its reference, so the scene outlives that
    // call.
    engine::Director::getInstance().reset();
    scene_.reset();
    engine::Files::shared().setSearchPaths(searchPaths_);
}

// The wrapper sets the flag and still runs the popup's own callback. It refers to the local shown,
// so the earlier callback is put back on success and on timeout alike; left in place, the wrapper
// would later write to a variable that is gone.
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

// The condition reads the popup after it has left its parent, so the caller must hold a reference
// that keeps it alive.
bool DialogStage::runUntilClosed(Popup* popup, float seconds) {
    return harness.runUntil([popup] { return popup->getParent() == nullptr; }, seconds);
}

// Halves the size in the node's own space and then converts: a node of 100 by 40 gives the local
// point (50, 20), placed wherever its parents put it.
engine::Vec2 DialogStage::centreOf(engine::Node* node) const {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void DialogStage::tap(engine::Node* node) {
    harness.tap(centreOf(node));
}

}  // namespace game_test
