#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

class Level;

// Reads the level catalogue "level/levels.json" once, keeps the parsed
// document and builds a fresh Level from it on request. Owns the current level
// and the one it replaced, which a scene on its way out may still show.
class LevelManager {
public:
    static constexpr const char* kCatalogueFile = "level/levels.json";

    static LevelManager* getInstance();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Reads and parses the catalogue; a missing file or a parse error leaves
    // no levels (and one log line).
    void load();
    // A new level for number index + 1, owned by the caller; null outside the
    // catalogue, and null with one log line for a malformed entry.
    Level* getLevel(int index);
    // currentLevel becomes level `number` (from 1); false, with currentLevel
    // null, when no level was made.
    bool setCurrentLevel(int number);

    Level* currentLevel = nullptr;
    rapidjson::Document document;
    int levelCount = 0;

private:
    LevelManager() = default;
    const rapidjson::Value* levels() const;

    std::unique_ptr<Level> current_;
    std::unique_ptr<Level> retired_;
    static LevelManager* instance_;
};
