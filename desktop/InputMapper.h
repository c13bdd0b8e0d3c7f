#pragma once

#include "engine/events/KeyCode.h"
#include "engine/math/Geometry.h"

#include <SDL_events.h>

#include <map>

namespace engine {
class Director;
}

namespace desktop {

// The engine key code for an SDL key (docs/formats.md, "Desktop keys"):
// Escape, Backspace and the Android back key are Back; digits, letters,
// keypad, function and the other named keys map one to one; anything else is
// KeyCode::None and is not sent.
engine::KeyCode keyCodeForSdlKey(SDL_Keycode key);

// Turns SDL input events into the engine's one-by-one touches and keys, at
// design coordinates. The left mouse button is touch 0 (press, drag,
// release); each finger on a touch screen is a touch of its own, numbered
// from 1 while it is down. Key repeats are not sent.
class InputMapper {
public:
    // Handles one event; false when it is not an input event. `windowWidth`
    // and `windowHeight` are in window coordinates (finger positions arrive
    // as fractions of the window).
    bool handle(const SDL_Event& event, engine::Director& director, int windowWidth,
                int windowHeight);
    // Cancels every touch still down (the window lost focus or was minimised).
    void cancelAll(engine::Director& director);
    size_t activeTouches() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

private:
    int touchIdFor(SDL_FingerID finger);

    bool mouseDown_ = false;
    engine::Vec2 mouseAt_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_FingerID, engine::Vec2> fingerAt_;
};

}  // namespace desktop
