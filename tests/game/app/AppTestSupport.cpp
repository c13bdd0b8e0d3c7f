/*
 * Sets up the process-wide state a whole-app test needs and drives the running game frame by
 * frame. The stage's constructor points the shared file system at a data folder and an asset root,
 * opens the store there and loads the levels; its destructor takes the scenes down first, then the
 * store, then the folders. In between, start or launch brings the app up, pressPlay leads from the
 * dialog to the board, and the move helpers need that running game scene. Waiting goes through the
 * harness with a time limit, so a state that is not reached comes back as false or null.
 */
#include "game/app/AppTestSupport.h"

#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/app/ScriptedMoves.h"
#include "game/app/SoundManager.h"
#include "game/app/StartScene.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/TextBoard.h"
#include "game/level/LevelManager.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/MapDialogHooks.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/ScaledLayer.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace game_test {
namespace {

// A bitmap font without glyphs: labels keep their text, which is what the
// tests read, and the font loads without a line in the log.
void writeFonts(const std::string& root) {
    for (const char* name : {"fnt_common", "fnt_commen"}) {
        const std::filesystem::path fnt = std::filesystem::path(root) / "Font" / name;
        std::filesystem::create_directories(fnt.parent_path());
        // The temporary stream closes at the end of this statement, so the font file is complete
        // on disk before its page image is written.
        std::ofstream(fnt.string() + ".fnt")
            << "common lineHeight=64 base=52 scaleW=8 scaleH=8 pages=1\n"
            << "page id=0 file=\"" << name << ".png\"\n";
        engine::Image page;
        page.width = page.height = 8;
        // 8 * 8 pixels at 4 bytes each make 256 bytes, all 255: an opaque white page of the size
        // given as scaleW and scaleH.
        page.rgba.assign(8 * 8 * 4, 255);
        page.savePng(fnt.string() + ".png");
    }
}

// Touches are given in world coordinates, so the middle is worked out in the node's own space and
// then converted: a 100 by 40 node gives the local point (50, 20).
engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

}  // namespace

std::string starterCatalogue() {
    const std::filesystem::path tests = std::filesystem::path(SWEETFALL_SOURCE_DIR) / "tests";
    std::ifstream in((tests / "fixtures" / "levels" / "starter.json").string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The levels share one parsed 3 by 3 layout and differ only in their number, which runs from 1 to
// `levels`.
std::string plainCatalogue(int levels) {
    BoardCodes codes;
    TextBoard::parse("R Y B\nG P O\nR Y B\n", codes);
    std::vector<std::string> entries;
    for (int i = 1; i <= levels; ++i) {
        TextBoardOptions options;
        options.number = i;
        entries.push_back(TextBoard::levelJson(codes, options));
    }
    return TextBoard::catalogueJson(entries);
}

AppStage::AppStage(const AppStageOptions& options) {
    dataDir_ = options.dataDir;
    if (dataDir_.empty()) {
        // mkdtemp fills in the X characters in place, so the pattern must be a writable array; the
        // result points into it and is copied into dataDir_ before the array goes away.
        char pattern[] = "/tmp/sweetfall-app-XXXXXX";
        if (const char* made = mkdtemp(pattern)) dataDir_ = made;
        ownsData_ = true;
    }
    engine::Files& files = engine::Files::shared();
    // Taken before the search path is added below, so that the destructor can put the old list
    // back.
    searchPaths_ = files.searchPaths();
    files.setWritableFolder(dataDir_);
    if (options.assetRoot.empty()) {
        assets_ = std::make_unique<TempAssets>();
        assetRoot_ = assets_->root();
        writeFonts(assetRoot_);
        // The tunes: the recording audio engine only asks that they exist.
        for (const char* tune : SoundManager::szMusicFiles) assets_->write(tune, "");
        assets_->write("level/levels.json",
                       options.catalogue.empty() ? starterCatalogue() : options.catalogue);
    } else {
        // A given root is used as it stands: nothing is written to it, options.catalogue is
        // ignored, and assets_ stays null.
        assetRoot_ = options.assetRoot;
        files.setAssetRoot(assetRoot_);
    }
    // The layouts as the baker copies them; the root's catalogue comes first.
    files.addSearchPath(authoredFilesFolder());
    registerPieceFrames();
    ScaledLayer::resetValues();
    // An instance made over an earlier store must go before this store opens, or its values could
    // carry over into the new stage.
    GameData::destroyInstance();
    engine::KeyValueStore::shared().open({dataDir_ + "/store.sqlite"});
    LevelManager::getInstance()->load();
}

AppStage::~AppStage() {
    // The scenes go first: nothing of them may outlive the store.
    engine::Director::getInstance().reset();
    OpenLevelDialog::gameSceneFactory = nullptr;
    // These flags are static and outlive the stage, so a test that ends paused or after a win
    // would otherwise pass its state on to the next one.
    LevelSelectScene::_topLevelSuccesed = false;
    MapDialogHooks::resetToDefaults();
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
    GameState::_isLevelScene = true;
    SoundManager::_bgMusicOn = true;
    SoundManager::_effectsOn = true;
    GameData::destroyInstance();
    engine::KeyValueStore::shared().close();
    engine::Files::shared().setWritableFolder("");
    // The authored folder holds a catalogue, which later suites must not find.
    engine::Files::shared().setSearchPaths(searchPaths_);
    assets_.reset();
    std::error_code ec;
    // Only a folder the constructor made is deleted; a given one stays for the next stage. A
    // failed removal lands in ec instead of throwing out of the destructor.
    if (ownsData_ && !dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

bool AppStage::start(int level) {
    AppOptions options;
    options.level = level;
    if (level == 0) {
        // std::clamp needs an upper bound no smaller than the lower one, so an empty catalogue
        // counts as one level. With 3 levels, a top level of 7 starts level 3.
        const int levels = std::max(1, LevelManager::getInstance()->levelCount);
        options.level = std::clamp(GameData::getInstance()->topLevel, 1, levels);
    }
    AppDelegate app(options);
    if (!app.applicationDidFinishLaunching()) return false;
    return waitFor<OpenLevelDialog>() != nullptr;
}

// The slowest start, 2.8 + 0.3 = 3.1 s, fits within the limit of 5 s.
bool AppStage::launch() {
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return false;
    // The bar fills in 1.6 to 2.8 s, then a 0.3 s fade.
    return harness.runUntil(
        [] {
            engine::Director& director = engine::Director::getInstance();
            engine::Scene* scene = director.getRunningScene();
            // The emptiness test has to come before front() below, which is undefined on an empty
            // list.
            if (!scene || director.isInTransition() || scene->getChildren().empty()) return false;
            return dynamic_cast<StartScene*>(scene->getChildren().front()) != nullptr;
        },
        5);
}

// The instance alone does not prove that the map is on screen: its parent must also be the running
// scene, with no transition under way.
LevelSelectScene* AppStage::map() const {
    engine::Director& director = engine::Director::getInstance();
    LevelSelectScene* map = LevelSelectScene::getInstance();
    if (!map || director.isInTransition() || map->getParent() != director.getRunningScene())
        return nullptr;
    return map;
}

bool AppStage::waitForMap(float seconds) {
    return harness.runUntil([this] { return map() != nullptr; }, seconds);
}

bool AppStage::tapLevel(int level) {
    LevelSelectScene* shown = map();
    if (!shown) return false;
    // Scrolling comes first because the tap position is computed from where the button is at that
    // moment. True means only that the tap was sent, not that a dialog opened.
    shown->gotoLevel(level);
    LevelButton* button = shown->buttonForLevel(level);
    if (!button || !button->button) return false;
    tap(button->button);
    return true;
}

void AppStage::writeAsset(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = std::filesystem::path(assetRoot_) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Looks exactly two levels deep, at the children of the scene's layers, so a popup whose parent is
// another popup is not found.
Popup* AppStage::findOpen(bool (*is)(Popup*), bool closingToo) const {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* layer : scene->getChildren())
        for (engine::Node* child : layer->getChildren()) {
            auto* popup = dynamic_cast<Popup*>(child);
            if (popup && is(popup) && (closingToo || !popup->isClosing())) return popup;
        }
    return nullptr;
}

// Null passes through, and a popup with running actions also gives null, which keeps waitFor
// polling until it stands still.
Popup* AppStage::settled(Popup* popup) const {
    return popup && popup->getNumberOfRunningActions() == 0 ? popup : nullptr;
}

OpenLevelDialog* AppStage::levelDialog() const {
    return static_cast<OpenLevelDialog*>(settled(dialog<OpenLevelDialog>()));
}

void AppStage::tap(engine::Node* node) {
    if (node) harness.tap(centreOf(node));
}

bool AppStage::pressPlay() {
    OpenLevelDialog* open = levelDialog();
    if (!open || !open->playButton) return false;
    // After a retry the dialog lies over the old game scene, so the wait below must see a
    // different scene, not just any. From the map this is null.
    GamePlayScene* before = game();
    tap(open->playButton);
    // The fade takes a second; the board's set-up wait follows.
    if (!harness.runUntil([&] { return game() && game() != before; }, 3)) return false;
    return waitForMove();
}

bool AppStage::waitForMove(float seconds) {
    return harness.runUntil(
        [this] {
            const GamePlayScene* g = game();
            // A dialog sliding out still takes every touch.
            const bool popupUp = g && findOpen([](Popup*) { return true; }, true);
            return g && !popupUp && !engine::Director::getInstance().isInTransition() &&
                   !GameState::_isPaused && g->board->phase == kPhaseWaiting &&
                   g->board->busyTime <= 0 && g->board->waitingForMove;
        },
        seconds);
}

// Needs a game scene. False can also mean that the board neither waited again nor got a result
// within 60 s.
bool AppStage::playOneMove(int preferredColor) {
    Board* board = game()->board;
    ScriptedSwap swap;
    if (!chooseSwap(*board, preferredColor, swap)) return false;
    const engine::Vec2 from = swap.from, to = swap.to;
    harness.touchBegan(from);
    harness.touchMoved(to);
    harness.touchEnded(to);
    // waitingForMove could still be true from before the drag; one frame lets the board take up
    // the swap before the wait looks at it.
    harness.runFrames(1);
    return harness.runUntil(
        [board] { return board->waitingForMove || board->result != PlayResult::None; }, 60);
}

// Counts only moves that ran to their end; a result that is already there gives 0. The scene is
// looked up again each round, as it may have gone.
int AppStage::playUntilResult(int preferredColor, int maxMoves) {
    int moves = 0;
    while (moves < maxMoves && game() && game()->board->result == PlayResult::None) {
        if (!playOneMove(preferredColor)) break;
        ++moves;
    }
    return moves;
}

}  // namespace game_test
