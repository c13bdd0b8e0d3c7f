// A sprite sheet read into the frame cache, and taken out again so the next
// input finds the cache as it was. A sheet loaded before must keep its
// frames whatever the new one holds: a refused sheet adds nothing and takes
// nothing away.

#include "fuzz/FuzzSupport.h"

#include "engine/render/TextureCache.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <string>

namespace {

constexpr const char* kKeptSheet = "images/plist/kept.plist";
constexpr const char* kKeptFrame = "images/plist/kept/frame.png";

void loadKeptSheet(engine::SpriteFrameCache& cache) {
    const std::string sheet = std::string(R"({"format": "sweetfall-atlas", "version": 1,
        "pages": [{"image": "kept_0.png", "width": 64, "height": 64}],
        "frames": {")") + kKeptFrame +
                              R"(": {"page": 0, "x": 0, "y": 0, "w": 32, "h": 32}}})";
    if (!cache.addSpriteFramesWithText(sheet, kKeptSheet)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    constexpr const char* kSheet = "images/plist/fuzz.plist";
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
    if (!cache.hasSpriteFrame(kKeptFrame)) loadKeptSheet(cache);
    const std::string text = fuzz::text(data, size);
    const size_t before = cache.size();
    const bool added = cache.addSpriteFramesWithText(text, kSheet);
    if (!added && cache.size() != before) __builtin_trap();
    // A sheet may name the same frame on purpose (it then replaces it);
    // any other must leave it alone.
    const bool namesKept = text.find(kKeptFrame) != std::string::npos;
    if (!namesKept && !cache.hasSpriteFrame(kKeptFrame)) __builtin_trap();
    cache.removeSpriteFramesFromFile(kSheet);
    if (namesKept) cache.removeSpriteFramesFromFile(kKeptSheet);
    cache.removeUnusedSpriteFrames();
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
