// A layout file with its timeline: the node tree built, the timeline run on
// it in a headless scene for a few frames, from the start and looping, then
// paused on its last frame.

#include "fuzz/FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Font.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    {
        engine::AutoreleasePool pool;
        engine::HeadlessHarness harness;
        engine::Layout layout =
            engine::LayoutReader::loadFromText(fuzz::text(data, size), "dialog/fuzz.csb");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layout.root.get());
        engine::Director::getInstance().runWithScene(scene);
        layout.root->runAction(layout.timeline.get());
        layout.timeline->gotoFrameAndPlay(0, true);
        harness.runFrames(3);
        layout.timeline->gotoFrameAndPause(layout.timeline->getDuration());
        harness.runFrames(1);
    }
    engine::FontCache::shared().removeUnusedFonts();
    engine::TextureCache::shared().removeUnusedTextures();
    return 0;
}
