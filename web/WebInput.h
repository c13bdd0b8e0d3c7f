#pragma once

#include "engine/events/KeyCode.h"
#include "engine/math/Geometry.h"

#include <map>
#include <string>

namespace web {

// The engine key code for a browser key (KeyboardEvent.code, e.g. "Digit0",
// "KeyA", "Escape"): the same table as the desktop's, Escape and Backspace
// being Back; anything else is KeyCode::None and is not sent.
engine::KeyCode keyCodeForDomCode(const std::string& code);

// Turns the page's mouse, touch and key events (emscripten/html5.h) into
// the engine's one-by-one touches and keys, at design coordinates. The left
// mouse button is touch 0; each finger is a touch of its own, numbered from
// 1 while it is down. A press starts on the canvas only; its drag and
// release are followed over the whole window. Key repeats are not sent.
class WebInput {
public:
    // Listens on the canvas `canvasSelector` and the window.
    void install(const char* canvasSelector);
    // Cancels every touch still down (the page was hidden).
    void cancelAll();

    // Called from the event callbacks; positions are in CSS pixels of the canvas.
    void mouse(int type, int button, engine::Vec2 at);
    void touch(int type, long identifier, engine::Vec2 at);
    void key(bool down, bool repeat, const std::string& code);

private:
    int touchIdFor(long identifier);

    bool mouseDown_ = false;
    engine::Vec2 mouseAt_;
    std::map<long, int> fingers_;
    std::map<long, engine::Vec2> fingerAt_;
};

}  // namespace web
