#include "engine/platform/Files.h"
#include "web/PageMessage.h"
#include "web/PageStorage.h"
#include "web/WebGame.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace {

// The level a shared link opens (index.html?level=12), 0 for the normal start.
// clang-format off
EM_JS(int, jsLinkedLevel, (), {
    const v = new URLSearchParams(location.search).get("level");
    const n = v === null ? 0 : parseInt(v, 10);
    return n > 0 && n < 100000 ? n : 0;
});
// clang-format on

constexpr const char* kAssetRoot = "/assets";

}  // namespace

int main() {
    engine::Files& files = engine::Files::shared();
    files.setAssetRoot(kAssetRoot);
    if (!files.exists("level/levels.json")) {
        web::showPageMessage("assets",
                             "The game's asset pack is incomplete (no level/levels.json); reload "
                             "the page, or rebuild with scripts/web.sh.");
        return 1;
    }
    files.setWritableFolder(web::PageStorage::kFolder);
    const int level = jsLinkedLevel();
    // The store opens at its first use, after the saved data has been read.
    web::PageStorage::mount([level](bool) { web::WebGame::start(level); });
    return 0;
}
