/*
 * Collects a map picture's level spots and its timeline-driven decorations once, on construction.
 * Later calls to refresh() only push new numbers into those spots and wake stopped decorations.
 */
#include "game/ui/BgSegment.h"

#include "engine/scene/Node.h"
#include "engine/ui/Timeline.h"

BgSegment::BgSegment(int i, engine::Node* n) : index(i), node(n) {
    engine::Node* spots = node->getChildByName("level");
    for (engine::Node* holder : (spots ? spots : node)->getChildren()) {
        // Spots in a "level" group follow the segment's scale.
        if (spots) holder->setScale(node->getScaleX(), node->getScaleY());
        buttons.push_back(std::make_unique<LevelButton>(holder));
    }
    if (engine::Node* ani = node->getChildByName("ani")) {
        for (engine::Node* decoration : ani->getChildren())
            if (engine::Timeline* timeline = engine::Timeline::attachedTo(decoration))
                animations.emplace_back(decoration, timeline);
    }
}

float BgSegment::height() const {
    return node->getContentSize().height * node->getScaleY();
}

void BgSegment::refresh(bool force) {
    // Nothing is numbered while firstLevel is 0. With firstLevel 21 the third spot becomes level
    // 23.
    if (firstLevel > 0 && (force || firstLevel != usedFirstLevel)) {
        for (int i = 0; i < buttonCount(); ++i) buttons[i]->setLevel(firstLevel + i);
        usedFirstLevel = firstLevel;
    }
    for (auto& [decoration, timeline] : animations) {
        // A running timeline is left alone, so frequent refreshes do not jerk it back to frame 0.
        if (!timeline->isPlaying()) timeline->gotoFrameAndPlay(0, true);
    }
}
