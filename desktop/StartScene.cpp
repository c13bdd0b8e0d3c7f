/*
 * Makes the opening scene in one of two ways. The showcase writes its assets, loads them and
 * builds its scene; the game gets its host installed, then the delegate prepares and makes the
 * first scene. Null means failure, and startHooks() follows the same choice.
 */
#include "desktop/StartScene.h"

#include "desktop/DesktopHost.h"
#include "desktop/Showcase.h"
#include "engine/Engine.h"
#include "game/app/AppDelegate.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace desktop {
namespace {

engine::Scene* createShowcaseScene() {
    std::error_code ec;
    // The user id keeps users who share one temporary directory out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) /
        ("sweetfall-showcase-" + std::to_string(static_cast<long>(getuid())));
    std::string error;
    // Without a temporary directory `ec` is set and nothing is written.
    if (ec || !showcase::writeAssets(folder.string(), error)) {
        std::cerr << "sweetfall: cannot write the showcase assets: " << (ec ? ec.message() : error)
                  << '\n';
        return nullptr;
    }
    // Needed before loadSheets(), whose names are relative to this folder.
    engine::Files::shared().addSearchPath(folder.string(), true);
    if (!showcase::loadSheets()) return nullptr;
    return showcase::createScene();
}

}  // namespace

engine::Scene* createStartScene(const LaunchOptions& options) {
    if (options.showcase) return createShowcaseScene();
    // The host the bridge calls: the desktop's own, for the life of the process.
    static DesktopHost host({options.simulatePurchases, options.simulateVideos});
    HostChannel::install(&host);
    AppOptions app;
    app.level = options.level;
    AppDelegate delegate(app);
    delegate.prepare();
    engine::Scene* scene = delegate.createFirstScene();
    if (!scene) std::cerr << "sweetfall: the game's first scene could not be made\n";
    return scene;
}

AppHooks startHooks(const LaunchOptions& options) {
    if (options.showcase) return {};
    return {[] { AppDelegate().applicationDidEnterBackground(); },
            [] { AppDelegate().applicationWillEnterForeground(); }};
}

}  // namespace desktop
