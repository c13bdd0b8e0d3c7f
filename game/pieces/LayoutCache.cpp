#include "game/pieces/LayoutCache.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Files.h"
#include "engine/ui/LayoutDesc.h"

#include <map>
#include <optional>
#include <set>

namespace {

// Parsed files by the full path they were read from, so a changed asset root
// or search path finds the file it now names; a path that could not be used
// is retried at every build (it may appear later) but reported only once.
// Each file's timeline is kept as a prototype: its clones share its tracks
// instead of copying them at every build.
struct Parsed {
    engine::LayoutDesc desc;
    engine::RefPtr<engine::Timeline> timeline;
};

struct Cache {
    std::map<std::string, std::optional<Parsed>> byFullPath;
    std::set<std::string> reported;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

void reportOnce(const std::string& path, const std::string& line) {
    if (cache().reported.insert(path).second) engine::Log::error(line);
}

const Parsed* parsedOf(const std::string& path) {
    engine::Files& files = engine::Files::shared();
    const std::string full = files.fullPathRemembered(path);
    if (full.empty()) {
        reportOnce(path, "Layout: layout file '" + path + "' not found");
        return nullptr;
    }
    auto& parsed = cache().byFullPath;
    auto found = parsed.find(full);
    if (found == parsed.end()) {
        std::optional<Parsed> entry;
        engine::LayoutDesc read;
        std::string error;
        std::optional<std::string> text = files.readText(full);
        if (!text) {
            error = "could not be read";
        } else if (engine::parseLayout(*text, read, error)) {
            entry.emplace();
            if (read.hasTimeline) entry->timeline = engine::Timeline::create(read.timeline);
            entry->desc = std::move(read);
        }
        if (!entry) reportOnce(path, "Layout: '" + path + "' " + error);
        found = parsed.emplace(full, std::move(entry)).first;
    }
    return found->second ? &*found->second : nullptr;
}

}  // namespace

namespace layout_cache {

engine::Layout build(const std::string& path) {
    const Parsed* parsed = parsedOf(path);
    if (!parsed) return {engine::Node::create(), engine::Timeline::create()};
    engine::Node* root = engine::LayoutReader::build(parsed->desc);
    if (root->getName().empty()) root->setName(path);
    return {root, parsed->timeline ? parsed->timeline->clone() : engine::Timeline::create()};
}

bool usable(const std::string& path) {
    return parsedOf(path) != nullptr;
}

void clear() {
    cache().byFullPath.clear();
    cache().reported.clear();
}

}  // namespace layout_cache
