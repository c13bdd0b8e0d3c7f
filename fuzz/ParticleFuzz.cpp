// A particle file read into a config, and an emitter made from what was read
// run for a few frames.

#include "fuzz/FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    engine::ParticleConfig config;
    if (!engine::parseParticleConfig(fuzz::text(data, size), "particles/fuzz.plist", config))
        return 0;
    {
        engine::AutoreleasePool pool;
        engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config);
        for (int i = 0; i < 4; ++i) system->update(0.25f);
    }
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
