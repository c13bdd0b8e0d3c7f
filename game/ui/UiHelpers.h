#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {
class Timeline;
}

// Small helpers the dialogs share: finding the named children of a layout,
// writing labels, wiring buttons with the click sound, and playing the
// timeline of a layout file on a node.
namespace ui {

// The node at a '/'-separated path of names below `root` ("nodeBtnPlay/btn_play"),
// or null when some step is missing.
engine::Node* child(engine::Node* root, const std::string& path);
template <typename T>
T* child(engine::Node* root, const std::string& path) {
    return dynamic_cast<T*>(child(root, path));
}

// Sets the text of a bitmap-font label, text widget or label; ignores other nodes.
void setText(engine::Node* label, const std::string& text);
std::string format(const char* format, int value);

// Every handler of a dialog button plays the click sound first, then acts.
// Null buttons (a layout without that child) are skipped.
void onClick(engine::Node* button, std::function<void(engine::Widget*)> handler);
// The same without the sound, for the few silent buttons.
void onSilentClick(engine::Node* button, std::function<void(engine::Widget*)> handler);
void playClickSound();

// Plays the timeline of layout `file` on `node` from frame 0. A node built as
// a nested layout of that file already carries the timeline; otherwise it is
// read from the file and run on the node. Null when the node is null.
engine::Timeline* playLayoutTimeline(engine::Node* node, const std::string& file, bool loop);

}  // namespace ui
