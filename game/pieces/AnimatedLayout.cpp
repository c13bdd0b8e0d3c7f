#include "game/pieces/AnimatedLayout.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"
#include "game/pieces/LayoutCache.h"

engine::Node* createAnimatedLayout(const std::string& file, bool loop) {
    // Pieces and goal slots build the same few layouts over and over: read each once.
    engine::Layout layout = layout_cache::build(file);
    engine::Node* root = layout.root.get();
    // Fast-forward play draws nothing: the animation would only cost steps.
    if (engine::Director::getInstance().isFastForward()) return root;
    root->runAction(layout.timeline.get());
    layout.timeline->gotoFrameAndPlay(0, loop);
    return root;
}
