/*
 * Translates SDL mouse, finger and key events into calls on the engine's EventDispatcher. handle()
 * converts each position to design coordinates through the Director and records what is down:
 * mouseDown_ for touch 0, fingers_ for the ids of the fingers. Moves and releases are passed on
 * only when their press is on record, so a touch never moves or ends without having begun. The
 * latest positions are stored as well, because cancelAll() has no event to take them from.
 */
#include "desktop/InputMapper.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchIds.h"
#include "engine/scene/Director.h"

#include <iterator>

namespace desktop {
namespace {

using engine::KeyCode;

struct KeyEntry {
    SDL_Keycode sdl;
    KeyCode code;
};

// The named keys; digits, letters, keypad digits and F1–F12 are ranges below.
constexpr KeyEntry kNamedKeys[] = {
    {SDLK_ESCAPE, KeyCode::Back},
    {SDLK_BACKSPACE, KeyCode::Back},
    {SDLK_AC_BACK, KeyCode::Back},
    {SDLK_PAUSE, KeyCode::Pause},
    {SDLK_SCROLLLOCK, KeyCode::ScrollLock},
    {SDLK_PRINTSCREEN, KeyCode::PrintScreen},
    {SDLK_SYSREQ, KeyCode::SysReq},
    {SDLK_TAB, KeyCode::Tab},
    {SDLK_RETURN, KeyCode::Return},
    {SDLK_CAPSLOCK, KeyCode::CapsLock},
    {SDLK_LSHIFT, KeyCode::ShiftLeft},
    {SDLK_RSHIFT, KeyCode::ShiftRight},
    {SDLK_LCTRL, KeyCode::CtrlLeft},
    {SDLK_RCTRL, KeyCode::CtrlRight},
    {SDLK_LALT, KeyCode::AltLeft},
    {SDLK_RALT, KeyCode::AltRight},
    {SDLK_MENU, KeyCode::Menu},
    {SDLK_APPLICATION, KeyCode::Menu},
    {SDLK_INSERT, KeyCode::Insert},
    {SDLK_HOME, KeyCode::Home},
    {SDLK_PAGEUP, KeyCode::PageUp},
    {SDLK_DELETE, KeyCode::Delete},
    {SDLK_END, KeyCode::End},
    {SDLK_PAGEDOWN, KeyCode::PageDown},
    {SDLK_LEFT, KeyCode::Left},
    {SDLK_RIGHT, KeyCode::Right},
    {SDLK_UP, KeyCode::Up},
    {SDLK_DOWN, KeyCode::Down},
    {SDLK_NUMLOCKCLEAR, KeyCode::NumLock},
    {SDLK_KP_PLUS, KeyCode::KeypadPlus},
    {SDLK_KP_MINUS, KeyCode::KeypadMinus},
    {SDLK_KP_MULTIPLY, KeyCode::KeypadMultiply},
    {SDLK_KP_DIVIDE, KeyCode::KeypadDivide},
    {SDLK_KP_ENTER, KeyCode::KeypadEnter},
    {SDLK_KP_PERIOD, KeyCode::KeypadPeriod},
    {SDLK_SPACE, KeyCode::Space},
    {SDLK_QUOTE, KeyCode::Quote},
    {SDLK_COMMA, KeyCode::Comma},
    {SDLK_MINUS, KeyCode::Minus},
    {SDLK_PERIOD, KeyCode::Period},
    {SDLK_SLASH, KeyCode::Slash},
    {SDLK_SEMICOLON, KeyCode::Semicolon},
    {SDLK_EQUALS, KeyCode::Equals},
    {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
    {SDLK_BACKSLASH, KeyCode::Backslash},
    {SDLK_RIGHTBRACKET, KeyCode::RightBracket},
    {SDLK_BACKQUOTE, KeyCode::Backquote},
};

// SDL's keypad digits are not in order: 1–9 then 0.
constexpr SDL_Keycode kKeypadDigits[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                           SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};

}  // namespace

// The range tests rely on SDL numbering 0 to 9, a to z and F1 to F12 without gaps; what falls
// outside them is looked up in the two tables.
KeyCode keyCodeForSdlKey(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) return engine::digitKey(key - SDLK_0);
    // SDL's letter codes are the lower-case ASCII characters, with or without Shift, so the cast
    // loses nothing.
    if (key >= SDLK_a && key <= SDLK_z) return engine::letterKey(static_cast<char>(key));
    // Function keys count from 1: SDLK_F5 lies 4 above SDLK_F1, which gives 5.
    if (key >= SDLK_F1 && key <= SDLK_F12) return engine::functionKey(key - SDLK_F1 + 1);
    for (int d = 0; d < 10; ++d)
        if (key == kKeypadDigits[d]) return engine::keypadDigit(d);
    for (const KeyEntry& e : kNamedKeys)
        if (e.sdl == key) return e.code;
    return KeyCode::None;
}

// Returns the id a finger already has, or stores a free one for it. Ids are reused: if fingers 1
// and 2 are down and 1 lifts, the next finger gets 1 again.
int InputMapper::touchIdFor(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    const int id = engine::lowestFreeTouchId(fingers_);
    fingers_[finger] = id;
    return id;
}

// True means that the event type belongs here, even if the event itself was filtered out; false
// leaves it to others.
bool InputMapper::handle(const SDL_Event& event, engine::Director& director, int windowWidth,
                         int windowHeight) {
    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    // Finger positions run from 0 to 1, so x = 0.5 in a window 480 wide becomes 240, the same
    // units the mouse events use.
    auto fingerPixel = [&](float x, float y) {
        return engine::Vec2(x * windowWidth, y * windowHeight);
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can repeat a touch as a synthetic mouse event marked SDL_TOUCH_MOUSEID. The
            // finger events already cover it, so passing it on would make two touches of one
            // finger.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            // A second press without a release between them would begin touch 0 twice.
            if (mouseDown_) return true;
            mouseDown_ = true;
            mouseAt_ = director.frameToDesign(engine::Vec2(event.button.x, event.button.y));
            dispatcher.touchBegan(0, mouseAt_);
            return true;
        case SDL_MOUSEMOTION:
            // Movement with the button up is mere hovering and has no touch to move.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
            mouseAt_ = director.frameToDesign(engine::Vec2(event.motion.x, event.motion.y));
            dispatcher.touchMoved(0, mouseAt_);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return true;
            mouseDown_ = false;
            mouseAt_ = director.frameToDesign(engine::Vec2(event.button.x, event.button.y));
            dispatcher.touchEnded(0, mouseAt_);
            return true;
        case SDL_FINGERDOWN: {
            // A finger already on record keeps its touch; beginning the same id again would break
            // the sequence.
            if (fingers_.count(event.tfinger.fingerId)) return true;
            const int id = touchIdFor(event.tfinger.fingerId);
            const engine::Vec2 at =
                director.frameToDesign(fingerPixel(event.tfinger.x, event.tfinger.y));
            fingerAt_[event.tfinger.fingerId] = at;
            dispatcher.touchBegan(id, at);
            return true;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers_.find(event.tfinger.fingerId);
            // Happens when cancelAll() cleared the record while the finger stayed on the glass.
            // Its further moves and its lift are ignored until it comes down anew.
            if (it == fingers_.end()) return true;
            const engine::Vec2 at =
                director.frameToDesign(fingerPixel(event.tfinger.x, event.tfinger.y));
            fingerAt_[event.tfinger.fingerId] = at;
            dispatcher.touchMoved(it->second, at);
            return true;
        }
        case SDL_FINGERUP: {
            auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) return true;
            const int id = it->second;
            // The id was copied first because erase() invalidates `it`. Both records go before the
            // dispatch, so activeTouches() no longer counts this finger while listeners run.
            fingers_.erase(it);
            fingerAt_.erase(event.tfinger.fingerId);
            dispatcher.touchEnded(
                id, director.frameToDesign(fingerPixel(event.tfinger.x, event.tfinger.y)));
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;
            const KeyCode code = keyCodeForSdlKey(event.key.keysym.sym);
            if (code == KeyCode::None) return true;
            if (event.type == SDL_KEYDOWN)
                dispatcher.keyPressed(code);
            else
                dispatcher.keyReleased(code);
            return true;
        }
        default:
            return false;
    }
}

void InputMapper::cancelAll(engine::Director& director) {
    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    if (mouseDown_) dispatcher.touchCancelled(0, mouseAt_);
    mouseDown_ = false;
    // Each cancel carries the touch's last known position. The lookup finds an entry for each
    // finger because the two maps are filled and emptied together.
    for (const auto& [finger, id] : fingers_) dispatcher.touchCancelled(id, fingerAt_[finger]);
    fingers_.clear();
    fingerAt_.clear();
}

}  // namespace desktop
