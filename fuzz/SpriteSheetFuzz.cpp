// A sprite sheet read into the frame cache, and taken out again so the next
// input finds the cache as it was.

#include "fuzz/FuzzSupport.h"

#include "engine/render/TextureCache.h"
#include "engine/sprites/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    constexpr const char* kSheet = "images/plist/fuzz.plist";
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::shared();
    const size_t before = cache.size();
    const bool added = cache.addSpriteFramesWithText(fuzz::text(data, size), kSheet);
    // A refused sheet adds nothing at all.
    if (!added && cache.size() != before) __builtin_trap();
    cache.removeSpriteFramesFromFile(kSheet);
    cache.removeUnusedSpriteFrames();
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
