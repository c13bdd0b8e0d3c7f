/*
 * Null-tolerant helpers over the engine's nodes, so that dialogs can wire up a layout without
 * testing each child. Lookup yields null for a missing root, and the text and click helpers find
 * the real type by dynamic_cast, which turns null or an unsuitable node into a quiet no-op.
 */
#include "game/ui/UiHelpers.h"

#include "engine/sprites/Label.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/app/SoundManager.h"

#include <cstdio>

namespace ui {

engine::Node* child(engine::Node* root, const std::string& path) {
    return root ? engine::findNodeByPath(root, path) : nullptr;
}

void setText(engine::Node* label, const std::string& text) {
    if (auto* bm = dynamic_cast<engine::TextBMFont*>(label))
        bm->setString(text);
    else if (auto* widget = dynamic_cast<engine::Text*>(label))
        widget->setString(text);
    else if (auto* plain = dynamic_cast<engine::Label*>(label))
        plain->setString(text);
}

std::string format(const char* format, int value) {
    // Holds 63 characters and the terminator; snprintf cuts off longer results. The format must
    // take exactly one int.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void playClickSound() {
    SoundManager::playEffectSound(SoundManager::kButtonClickSound);
}

void onSilentClick(engine::Node* button, std::function<void(engine::Widget*)> handler) {
    if (auto* widget = dynamic_cast<engine::Widget*>(button))
        widget->addClickEventListener(std::move(handler));
}

void onClick(engine::Node* button, std::function<void(engine::Widget*)> handler) {
    // The handler is moved into the wrapper, which lives on in the button. An empty handler still
    // gives the sound.
    onSilentClick(button, [handler = std::move(handler)](engine::Widget* sender) {
        playClickSound();
        if (handler) handler(sender);
    });
}

engine::Timeline* playLayoutTimeline(engine::Node* node, const std::string& file, bool loop) {
    if (!node) return nullptr;
    engine::Timeline* timeline = engine::Timeline::attachedTo(node);
    if (!timeline) {
        timeline = engine::LayoutReader::loadTimeline(file);
        node->runAction(timeline);
    }
    // A timeline that is already attached is rewound too, so a repeated call restarts it rather
    // than adding a second one.
    timeline->gotoFrameAndPlay(0, loop);
    return timeline;
}

}  // namespace ui
