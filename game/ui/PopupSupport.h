#pragma once

#include "engine/ui/Widget.h"
#include "game/ui/Popup.h"

#include <functional>

// The construction steps the map's dialogs share: a dialog whose layout is
// missing is not built (its init said so, after the reader's log line), and
// the buttons that only close.
namespace ui {

// The new popup handed to the autorelease pool when `built`; otherwise it is
// released and null comes back.
template <typename T>
T* keepIfBuilt(T* popup, bool built) {
    if (!built) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

// Shows `popup` on `parent` at `z` when both exist; returns the popup.
template <typename T>
T* showIfBuilt(T* popup, engine::Node* parent, int z) {
    if (popup && parent) popup->show(parent, z);
    return popup;
}

// True for a layout root that came up empty: the file was missing or broken.
inline bool layoutMissing(const engine::Node* root) {
    return !root || root->getChildrenCount() == 0;
}

// A button handler that closes `popup` once, a second tap during the
// slide-out doing nothing.
std::function<void(engine::Widget*)> closeHandler(Popup* popup);

}  // namespace ui
