/*
 * Builds close-only button handlers that keep the popup alive until the frame ends.
 */
#include "game/ui/PopupSupport.h"

namespace ui {

std::function<void(engine::Widget*)> closeHandler(Popup* popup) {
    return [popup](engine::Widget*) {
        if (popup->isClosing()) return;
        popup->keepUntilFrameEnd();
        popup->close();
    };
}

}  // namespace ui
