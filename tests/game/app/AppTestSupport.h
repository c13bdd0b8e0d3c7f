#pragma once

// The app suites' stage: the headless engine started the way the launcher
// starts the game (AppDelegate), over a progress store in a data folder of
// its own, the authored layouts of assets/files and the starter catalogue, with
// helpers that drive it as a player would — taps on buttons, drags on the
// board, keys — and find the dialogs that are open.

#include "engine/events/KeyCode.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/testing/HeadlessHarness.h"
#include "game/app/GamePlayScene.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/Popup.h"

#include <memory>
#include <string>
#include <vector>

class LevelSelectScene;
class OpenLevelDialog;

namespace game_test {

// The three plain levels the app tests are written against
// (tests/fixtures/levels/starter.json), apart from the shipped catalogue so
// that new levels there leave the tests' level numbers and goals alone.
std::string starterCatalogue();
// A catalogue of `levels` small plain levels (the map's long-catalogue tests).
std::string plainCatalogue(int levels);

struct AppStageOptions {
    // The catalogue text; empty: the starter catalogue.
    std::string catalogue;
    // An existing data folder and asset root to use (a second process on the
    // first one's files); empty: fresh temporary ones, removed afterwards.
    std::string dataDir;
    std::string assetRoot;
};

class AppStage {
public:
    explicit AppStage(const AppStageOptions& options = {});
    ~AppStage();
    AppStage(const AppStage&) = delete;
    AppStage& operator=(const AppStage&) = delete;

    // The launcher's start-up with --level `level` (0: the highest unlocked
    // level): the map with that level's pre-level dialog; then frames until
    // the dialog has dropped in.
    bool start(int level = 0);
    // The launcher's start-up without --level, the app's own way in: frames
    // until the loading bar has filled and the start scene has come in.
    bool launch();
    // The level map once it runs and its entry fade is over, or null.
    LevelSelectScene* map() const;
    bool waitForMap(float seconds = 5);
    // Scrolls the map to `level` and taps its button.
    bool tapLevel(int level);

    // The pre-level dialog, once it is open and its drop-in is over.
    OpenLevelDialog* levelDialog() const;
    // The open dialog of that class on the game scene (or the entry scene),
    // or null.
    template <typename T>
    T* dialog() const {
        return dynamic_cast<T*>(findOpen([](Popup* p) { return dynamic_cast<T*>(p) != nullptr; }));
    }
    // Runs frames until a dialog of that class is open and settled.
    template <typename T>
    // (A won level plays its bonus-time finale first: some seconds.)
    T* waitFor(float seconds = 30) {
        T* found = nullptr;
        harness.runUntil([&] { return (found = static_cast<T*>(settled(dialog<T>()))) != nullptr; },
                         seconds);
        return found;
    }

    // Play on the open pre-level dialog, then frames until the game scene
    // has entered and its board waits for the first move.
    bool pressPlay();
    // Frames until the running game scene waits for a move.
    bool waitForMove(float seconds = 10);
    // One move through the touch handlers: the first legal swap in row-major
    // order that moves a piece of `preferredColor` (any legal one if none
    // does); then frames until the board waits again or the play has ended.
    // False when the board has no legal swap.
    bool playOneMove(int preferredColor);
    // Moves until the play has a result or `maxMoves` were made.
    int playUntilResult(int preferredColor, int maxMoves = 60);

    void tap(engine::Node* node);
    void key(engine::KeyCode code) { harness.keyReleased(code); }
    void seconds(float s) { harness.runFrames(static_cast<int>(s * 60 + 0.5f)); }
    GamePlayScene* game() const { return GamePlayScene::getInstance(); }

    // Writes a file below the asset root, making folders as needed.
    void writeAsset(const std::string& name, const std::string& text) const;

    const std::string& dataDir() const { return dataDir_; }
    const std::string& assetRoot() const { return assetRoot_; }

    engine::HeadlessHarness harness;

private:
    // The first popup on the running scene's layers that `is` accepts; one
    // sliding out counts only with `closingToo`.
    Popup* findOpen(bool (*is)(Popup*), bool closingToo = false) const;
    // The popup when its show animation is over (it is at its place).
    Popup* settled(Popup* popup) const;

    std::unique_ptr<TempAssets> assets_;
    std::string dataDir_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;  // as they were before the stage
    bool ownsData_ = false;
};

}  // namespace game_test
