/*
 * Gives a test its own progress store and level catalogue, and takes them down again. The
 * key-value store, the file paths and GameData are shared by the whole process, so only one
 * TempStore may be alive at a time. GameData is destroyed before the store is closed or reopened,
 * and is built again on its next use.
 */
#include "game/progress/ProgressTestSupport.h"

#include "engine/platform/Files.h"
#include "game/board/TextBoard.h"
#include "game/progress/GameData.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <filesystem>
#include <vector>

namespace game_test {

// All levels share one small board and differ only in their number, which runs from 1 to the given
// length.
void loadCatalogueOfLength(const TempAssets& assets, int levels) {
    BoardCodes codes;
    EXPECT_TRUE(TextBoard::parse("R Y B\nG P O\n", codes));
    std::vector<std::string> entries;
    for (int i = 0; i < levels; ++i) {
        TextBoardOptions options;
        options.number = i + 1;
        entries.push_back(TextBoard::levelJson(codes, options));
    }
    assets.loadCatalogue(TextBoard::catalogueJson(entries));
}

TempStore::TempStore(int levels) : assets_(std::make_unique<TempAssets>()) {
    char pattern[] = "/tmp/sweetfall-store-XXXXXX";
    if (const char* made = mkdtemp(pattern)) folder_ = made;
    engine::Files::shared().setWritableFolder(folder_);
    if (levels > 0)
        loadCatalogueOfLength(*assets_, levels);
    else
        assets_->loadCatalogue("{\"levels\": []}");
    GameData::destroyInstance();
    engine::KeyValueStore::shared().open({storePath()});
}

TempStore::~TempStore() {
    GameData::destroyInstance();
    engine::KeyValueStore::shared().close();
    engine::Files::shared().setWritableFolder("");
    std::error_code ec;
    // The folder name is empty if mkdtemp failed, and then there is nothing to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    assets_.reset();
}

void TempStore::restart() const {
    GameData::destroyInstance();
    engine::KeyValueStore::shared().close();
    engine::KeyValueStore::shared().open({storePath()});
}

}  // namespace game_test
