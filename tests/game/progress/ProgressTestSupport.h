#pragma once

// A progress store of its own for each test: a fresh data folder under /tmp
// holding the store file, the process's shared store opened on it, and a
// level catalogue of a chosen length (the progress store reads its length).
// Everything is put back and removed afterwards.

#include "engine/platform/KeyValueStore.h"
#include "game/support/GameTestSupport.h"

#include <memory>
#include <string>

namespace game_test {

// Writes a catalogue of `levels` small levels into `assets` and loads it.
void loadCatalogueOfLength(const TempAssets& assets, int levels);

class TempStore {
public:
    // With `levels` > 0 a catalogue of that length is loaded; 0 leaves none.
    explicit TempStore(int levels = 60);
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    // The store file, for tests that damage it.
    std::string storePath() const { return folder_ + "/store.sqlite"; }
    const std::string& folder() const { return folder_; }
    engine::KeyValueStore& shared() const { return engine::KeyValueStore::shared(); }
    // The shared store closed and opened again on the same file, and
    // GameData built afresh on next use: a restart of the game.
    void restart() const;
    const TempAssets& assets() const { return *assets_; }

private:
    std::unique_ptr<TempAssets> assets_;
    std::string folder_;
};

}  // namespace game_test
