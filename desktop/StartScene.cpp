#include "desktop/StartScene.h"

#include "desktop/Showcase.h"
#include "engine/Engine.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace desktop {

engine::Scene* createStartScene(const LaunchOptions& options) {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) /
        ("sweetfall-showcase-" + std::to_string(static_cast<long>(getuid())));
    std::string error;
    if (ec || !showcase::writeAssets(folder.string(), error)) {
        std::cerr << "sweetfall: cannot write the showcase assets: " << (ec ? ec.message() : error)
                  << '\n';
        return nullptr;
    }
    engine::Files::shared().addSearchPath(folder.string(), true);
    if (!showcase::loadSheets()) return nullptr;
    return showcase::createScene();
}

}  // namespace desktop
