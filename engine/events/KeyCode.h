#pragma once

namespace engine {

// The engine's key codes, shared by every input backend. Back (6) is the
// phone's back button; desktop Escape and Backspace send it too. The digit row
// starts at 76, so 0 and 1 are 76 and 77.
enum class KeyCode : int {
    None = 0,
    Pause = 1,
    ScrollLock = 2,
    PrintScreen = 3,
    SysReq = 4,
    Break = 5,
    Back = 6,
    Escape = 7,
    Backspace = 8,
    Tab = 9,
    Return = 10,
    CapsLock = 11,
    ShiftLeft = 12,
    ShiftRight = 13,
    CtrlLeft = 14,
    CtrlRight = 15,
    AltLeft = 16,
    AltRight = 17,
    Menu = 18,
    Insert = 19,
    Home = 20,
    PageUp = 21,
    Delete = 22,
    End = 23,
    PageDown = 24,
    Left = 25,
    Right = 26,
    Up = 27,
    Down = 28,
    NumLock = 29,
    Keypad0 = 30,  // Keypad0..Keypad9 are 30..39
    KeypadPlus = 40,
    KeypadMinus = 41,
    KeypadMultiply = 42,
    KeypadDivide = 43,
    KeypadEnter = 44,
    KeypadPeriod = 45,
    F1 = 46,  // F1..F12 are 46..57
    Space = 58,
    Quote = 59,
    Comma = 60,
    Minus = 61,
    Period = 62,
    Slash = 63,
    Semicolon = 64,
    Equals = 65,
    LeftBracket = 66,
    Backslash = 67,
    RightBracket = 68,
    Backquote = 69,
    Digit0 = 76,  // Digit0..Digit9 are 76..85
    Digit1 = 77,
    A = 86,  // A..Z are 86..111
    Z = 111,
};

inline KeyCode keypadDigit(int d) {
    return static_cast<KeyCode>(30 + d);
}
inline KeyCode functionKey(int n) {
    return static_cast<KeyCode>(45 + n);
}
inline KeyCode digitKey(int d) {
    return static_cast<KeyCode>(76 + d);
}
inline KeyCode letterKey(char c) {
    return static_cast<KeyCode>(86 + (c | 0x20) - 'a');
}

}  // namespace engine
