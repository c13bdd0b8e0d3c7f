/*
 * Turns browser mouse, touch and key events into engine events. The callbacks registered by
 * install() bring positions to canvas coordinates and pass them to the WebInput in gInput, which
 * converts them to design coordinates and sends them to the Director's dispatcher. It remembers
 * what is held down and where, so each press gets one end, either from the browser or from
 * cancelAll(). Mouse, touch and key events are ignored while the Director is not animating.
 */
#include "web/WebInput.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchIds.h"
#include "engine/scene/Director.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace web {
namespace {

using engine::KeyCode;

struct KeyEntry {
    const char* code;
    KeyCode key;
};

// The named keys; digits, letters, keypad digits and F1–F12 are ranges below.
constexpr KeyEntry kNamedKeys[] = {
    {"Escape", KeyCode::Back},
    {"Backspace", KeyCode::Back},
    {"BrowserBack", KeyCode::Back},
    {"Pause", KeyCode::Pause},
    {"Tab", KeyCode::Tab},
    {"Enter", KeyCode::Return},
    {"ShiftLeft", KeyCode::ShiftLeft},
    {"ShiftRight", KeyCode::ShiftRight},
    {"ControlLeft", KeyCode::CtrlLeft},
    {"ControlRight", KeyCode::CtrlRight},
    {"AltLeft", KeyCode::AltLeft},
    {"AltRight", KeyCode::AltRight},
    {"ContextMenu", KeyCode::Menu},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"PageUp", KeyCode::PageUp},
    {"Delete", KeyCode::Delete},
    {"End", KeyCode::End},
    {"PageDown", KeyCode::PageDown},
    {"ArrowLeft", KeyCode::Left},
    {"ArrowRight", KeyCode::Right},
    {"ArrowUp", KeyCode::Up},
    {"ArrowDown", KeyCode::Down},
    {"NumpadEnter", KeyCode::KeypadEnter},
    {"Space", KeyCode::Space},
};

// Sets rest to the index just after the prefix, and only on a match. A string shorter than the
// prefix simply does not match.
bool startsWith(const std::string& s, const char* prefix, size_t& rest) {
    const size_t n = std::strlen(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    rest = n;
    return true;
}

// The callbacks use it without a null check, so install() sets it before registering them. The
// object must live as long as they do.
WebInput* gInput = nullptr;

// Where the canvas is on the page, for events that come to the window.
// clang-format off
EM_JS(void, jsCanvasOrigin, (const char* selector, float* left, float* top), {
    const c = document.querySelector(UTF8ToString(selector));
    const r = c ? c.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF32[left >> 2] = r.left;
    HEAPF32[top >> 2] = r.top;
});
// clang-format on

const char* gCanvas = "#canvas";

// Moves and releases come from the window, so the canvas origin is subtracted: clientX 250 with
// the canvas at 100 gives 150. It is read on each event because scrolling or layout can move the
// canvas.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    float left = 0, top = 0;
    jsCanvasOrigin(gCanvas, &left, &top);
    const engine::Vec2 at(static_cast<float>(e->clientX) - left,
                          static_cast<float>(e->clientY) - top);
    gInput->mouse(type, e->button, at);
    // Only the press is taken from the browser; moves and releases go on to the rest of the page.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not change, and those must not be reported again.
        // The target position is already relative to the canvas.
        if (!t.isChanged) continue;
        gInput->touch(type, t.identifier,
                      engine::Vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY)));
    }
    // The page does not scroll or zoom under a finger, and no mouse events follow.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::string code = e->code;
    // Keys the game does not know are left to the browser untouched.
    if (keyCodeForDomCode(code) == KeyCode::None) return EM_FALSE;
    gInput->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, code);
    // Backspace must not leave the page; other keys keep their browser meaning.
    return code == "Backspace";
}

}  // namespace

// Tries the ranges first and then the table. "Digit7" has its digit at index 5 and length 6, so it
// gives digit 7; "KeyA" gives the letter 'a'. An unknown code gives KeyCode::None.
KeyCode keyCodeForDomCode(const std::string& code) {
    size_t at = 0;
    if (startsWith(code, "Digit", at) && code.size() == at + 1 && code[at] >= '0' &&
        code[at] <= '9')
        return engine::digitKey(code[at] - '0');
    if (startsWith(code, "Key", at) && code.size() == at + 1 && code[at] >= 'A' && code[at] <= 'Z')
        return engine::letterKey(static_cast<char>(code[at] - 'A' + 'a'));
    // The length test keeps "NumpadEnter" out of this range, so it goes on to the table.
    if (startsWith(code, "Numpad", at) && code.size() == at + 1 && code[at] >= '0' &&
        code[at] <= '9')
        return engine::keypadDigit(code[at] - '0');
    // Two or three characters leave one or two after the F, so stoi gets neither an empty nor an
    // overflowing number. "F12" gives 12; "F13" fails the range test and ends as None.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const std::string digits = code.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 12) return engine::functionKey(n);
        }
    }
    for (const KeyEntry& e : kNamedKeys)
        if (code == e.code) return e.key;
    return KeyCode::None;
}

void WebInput::install(const char* canvasSelector) {
    gInput = this;
    // Keeps the pointer and not a copy, so the selector text must outlive the handlers.
    gCanvas = canvasSelector;
    emscripten_set_mousedown_callback(canvasSelector, nullptr, EM_TRUE, onMouse);
    // On the window and not the canvas, so that a drag leaving the canvas still moves and its
    // release is seen. Touches need no such care, as the browser keeps sending them to the element
    // where they began.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(canvasSelector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvasSelector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvasSelector, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvasSelector, nullptr, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
}

// Browser identifiers can be any number, so each finger gets an engine id that it keeps until it
// lifts. A known finger gets its old id back.
int WebInput::touchIdFor(long identifier) {
    auto it = fingers_.find(identifier);
    if (it != fingers_.end()) return it->second;
    const int id = engine::lowestFreeTouchId(fingers_);
    fingers_[identifier] = id;
    return id;
}

void WebInput::mouse(int type, int button, engine::Vec2 at) {
    engine::Director& director = engine::Director::getInstance();
    // Events during a stop are dropped whole, which is why cancelAll() has to run when one begins.
    if (!director.isAnimating()) return;
    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    const engine::Vec2 design = director.frameToDesign(at);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // Only the main button counts, and a second press without a release between them is
            // ignored. The mouse is touch 0.
            if (button != 0 || mouseDown_) return;
            mouseDown_ = true;
            mouseAt_ = design;
            dispatcher.touchBegan(0, design);
            return;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Movement with no button held is hovering, which has no touch counterpart.
            if (!mouseDown_) return;
            // Kept in design coordinates for cancelAll(), which has no event to take a position
            // from.
            mouseAt_ = design;
            dispatcher.touchMoved(0, design);
            return;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (button != 0 || !mouseDown_) return;
            mouseDown_ = false;
            mouseAt_ = design;
            dispatcher.touchEnded(0, design);
            return;
        default:
            return;
    }
}

void WebInput::touch(int type, long identifier, engine::Vec2 at) {
    engine::Director& director = engine::Director::getInstance();
    if (!director.isAnimating()) return;
    engine::EventDispatcher& dispatcher = director.getEventDispatcher();
    const engine::Vec2 design = director.frameToDesign(at);
    // Looked up before the switch: a start needs the finger to be unknown, while the other events
    // need it to be known.
    auto it = fingers_.find(identifier);
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: {
            if (it != fingers_.end()) return;
            const int id = touchIdFor(identifier);
            fingerAt_[identifier] = design;
            dispatcher.touchBegan(id, design);
            return;
        }
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (it == fingers_.end()) return;
            fingerAt_[identifier] = design;
            dispatcher.touchMoved(it->second, design);
            return;
        case EMSCRIPTEN_EVENT_TOUCHEND:
        case EMSCRIPTEN_EVENT_TOUCHCANCEL: {
            if (it == fingers_.end()) return;
            // The id is copied before the erase makes the iterator invalid. The finger is
            // forgotten before the dispatch, so a cancelAll() set off by a handler does not end it
            // twice.
            const int id = it->second;
            fingers_.erase(it);
            fingerAt_.erase(identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                dispatcher.touchEnded(id, design);
            else
                dispatcher.touchCancelled(id, design);
            return;
        }
        default:
            return;
    }
}

void WebInput::key(bool down, bool repeat, const std::string& code) {
    engine::Director& director = engine::Director::getInstance();
    // Held keys repeat in the browser, but the game gets one press and one release.
    if (repeat || !director.isAnimating()) return;
    const KeyCode k = keyCodeForDomCode(code);
    if (k == KeyCode::None) return;
    if (down)
        director.getEventDispatcher().keyPressed(k);
    else
        director.getEventDispatcher().keyReleased(k);
}

// Ends the held mouse press and every finger at its last known position, whether or not the
// Director is animating. A release that arrives afterwards finds nothing held and is ignored.
void WebInput::cancelAll() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    if (mouseDown_) dispatcher.touchCancelled(0, mouseAt_);
    mouseDown_ = false;
    // Handlers run while the map is being walked, so they must not add or remove fingers.
    for (const auto& [finger, id] : fingers_) dispatcher.touchCancelled(id, fingerAt_[finger]);
    fingers_.clear();
    fingerAt_.clear();
}

}  // namespace web
