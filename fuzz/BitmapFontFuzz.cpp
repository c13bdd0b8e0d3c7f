// A bitmap font read from its text, then asked for glyphs and kerning the way
// a label lays out a line.

#include "fuzz/FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/Font.h"

namespace {

void layOut(engine::BitmapFont& font) {
    for (uint32_t c : {0u, 32u, 48u, 65u, 0x4e2du, 0x10ffffu}) {
        font.getGlyph(c);
        font.getKerning(c, 65u);
    }
    for (size_t i = 0; i < font.getPageCount(); ++i) font.getPage(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    {
        engine::AutoreleasePool pool;
        if (engine::BitmapFont* font =
                engine::BitmapFont::createWithText(fuzz::text(data, size), "Font/fuzz.fnt"))
            layOut(*font);
    }
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
