// The level catalogue as the game reads it at start-up: the whole file, then
// every entry made into a level.

#include "fuzz/FuzzSupport.h"

#include "engine/platform/Files.h"
#include "game/level/Level.h"
#include "game/level/LevelManager.h"

#include <fstream>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LevelManager* manager = [] {
        fuzz::quietLog();
        engine::Files::shared().setAssetRoot(fuzz::scratchFolder().string());
        std::filesystem::create_directories(fuzz::scratchFolder() / "level");
        return LevelManager::getInstance();
    }();
    {
        std::ofstream file(fuzz::scratchFolder() / LevelManager::kCatalogueFile, std::ios::binary);
        file << fuzz::text(data, size);
    }
    manager->load();
    for (int i = 0; i < manager->levelCount; ++i)
        std::unique_ptr<Level> level(manager->getLevel(i));
    manager->setCurrentLevel(1);
    manager->setCurrentLevel(manager->levelCount);
    return 0;
}
