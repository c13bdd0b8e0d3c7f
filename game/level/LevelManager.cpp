/*
 * Builds playable levels on demand from one JSON catalogue, parsed when the single instance is
 * first asked for. Loading fills the document and the count; later requests look an entry up by
 * index and let a new Level read it. A missing catalogue or a malformed entry reaches callers as a
 * null level.
 */
#include "game/level/LevelManager.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "game/level/Level.h"

#include <rapidjson/error/en.h>

LevelManager* LevelManager::instance_ = nullptr;

LevelManager* LevelManager::getInstance() {
    if (!instance_) {
        instance_ = new LevelManager();
        instance_->load();
    }
    return instance_;
}

LevelManager::~LevelManager() {
    if (instance_ == this) instance_ = nullptr;
}

void LevelManager::load() {
    // An empty object and a zero count come first, so after a failed read levels() finds no array
    // and getLevel() returns null.
    document.SetObject();
    levelCount = 0;
    const std::optional<std::string> text = engine::Files::shared().readText(kCatalogueFile);
    if (!text) {
        engine::Log::error(std::string("LevelManager: cannot read ") + kCatalogueFile);
        return;
    }
    document.Parse(text->c_str(), text->size());
    if (document.HasParseError()) {
        engine::Log::writef(engine::LogLevel::Error, "LevelManager: %s: %s at offset %zu",
                            kCatalogueFile, rapidjson::GetParseError_En(document.GetParseError()),
                            document.GetErrorOffset());
        return;
    }
    if (const rapidjson::Value* list = levels())
        levelCount = static_cast<int>(list->Size());
    else
        engine::Log::error(std::string("LevelManager: ") + kCatalogueFile +
                           " has no \"levels\" array");
}

const rapidjson::Value* LevelManager::levels() const {
    // FindMember needs an object, so the type is tested before the lookup.
    if (document.HasParseError() || !document.IsObject()) return nullptr;
    auto it = document.FindMember("levels");
    if (it == document.MemberEnd() || !it->value.IsArray()) return nullptr;
    return &it->value;
}

Level* LevelManager::getLevel(int index) {
    const rapidjson::Value* list = levels();
    if (!list || index < 0 || index >= levelCount || index >= static_cast<int>(list->Size()))
        return nullptr;
    auto level = std::make_unique<Level>();
    std::string problem;
    if (!level->init(index + 1, (*list)[index], &problem)) {
        engine::Log::writef(engine::LogLevel::Error, "LevelManager: level %d is malformed: %s",
                            index + 1, problem.c_str());
        return nullptr;
    }
    return level.release();
}

bool LevelManager::setCurrentLevel(int number) {
    // The outgoing level outlives one switch: going 1, 2, 3 destroys level 1 when 3 is set, with 2
    // retired. A failed switch shifts them just the same.
    retired_ = std::move(current_);
    current_.reset(getLevel(number - 1));
    currentLevel = current_.get();
    return currentLevel != nullptr;
}
