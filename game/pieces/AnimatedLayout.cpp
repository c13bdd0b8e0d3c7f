#include "game/pieces/AnimatedLayout.h"

#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Timeline.h"

engine::Node* createAnimatedLayout(const std::string& file) {
    engine::Layout layout = engine::LayoutReader::loadWithTimeline(file);
    engine::Node* root = layout.root.get();
    if (root->getName().empty()) root->setName(file);
    root->runAction(layout.timeline.get());
    layout.timeline->gotoFrameAndPlay(0, true);
    return root;
}
