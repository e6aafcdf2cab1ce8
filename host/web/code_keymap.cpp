/*
 * Finds a browser key by its code in a fixed table and hands the paired name to find_key(), whose
 * answer goes back to the caller unchanged.
 */
#include "code_keymap.h"

#include <cstring>

namespace host {

namespace {

struct Entry {
    const char *code;  // KeyboardEvent.code
    const char *name;  // in host/keys
};

// Codes name positions, so "KeyQ" is the key right of Tab whatever letter the user's layout puts
// there. Each code stands here once, and the order has no effect on the result; a name has to be
// spelt as find_key() knows it.
constexpr Entry KEYS[] = {
    {"Escape", "esc"}, {"Digit1", "1"}, {"Digit2", "2"}, {"Digit3", "3"}, {"Digit4", "4"},
    {"Digit5", "5"}, {"Digit6", "6"}, {"Digit7", "7"}, {"Digit8", "8"}, {"Digit9", "9"},
    {"Digit0", "0"}, {"Minus", "minus"}, {"Equal", "equals"}, {"Backspace", "backspace"},
    {"Tab", "tab"}, {"KeyQ", "q"}, {"KeyW", "w"}, {"KeyE", "e"}, {"KeyR", "r"}, {"KeyT", "t"},
    {"KeyY", "y"}, {"KeyU", "u"}, {"KeyI", "i"}, {"KeyO", "o"}, {"KeyP", "p"},
    {"BracketLeft", "lbracket"}, {"BracketRight", "rbracket"}, {"Enter", "enter"},
    {"ControlLeft", "lctrl"}, {"KeyA", "a"}, {"KeyS", "s"}, {"KeyD", "d"}, {"KeyF", "f"},
    {"KeyG", "g"}, {"KeyH", "h"}, {"KeyJ", "j"}, {"KeyK", "k"}, {"KeyL", "l"},
    {"Semicolon", "semicolon"}, {"Quote", "apostrophe"}, {"Backquote", "grave"},
    {"ShiftLeft", "lshift"}, {"Backslash", "backslash"}, {"KeyZ", "z"}, {"KeyX", "x"},
    {"KeyC", "c"}, {"KeyV", "v"}, {"KeyB", "b"}, {"KeyN", "n"}, {"KeyM", "m"},
    {"Comma", "comma"}, {"Period", "period"}, {"Slash", "slash"}, {"ShiftRight", "rshift"},
    {"NumpadMultiply", "kp*"}, {"AltLeft", "lalt"}, {"Space", "space"},
    {"CapsLock", "capslock"}, {"F1", "f1"}, {"F2", "f2"}, {"F3", "f3"}, {"F4", "f4"},
    {"F5", "f5"}, {"F6", "f6"}, {"F7", "f7"}, {"F8", "f8"}, {"F9", "f9"}, {"F10", "f10"},
    {"F11", "f11"}, {"F12", "f12"}, {"NumLock", "numlock"}, {"ScrollLock", "scrolllock"},
    {"Numpad7", "kp7"}, {"Numpad8", "kp8"}, {"Numpad9", "kp9"}, {"NumpadSubtract", "kp-"},
    {"Numpad4", "kp4"}, {"Numpad5", "kp5"}, {"Numpad6", "kp6"}, {"NumpadAdd", "kp+"},
    {"Numpad1", "kp1"}, {"Numpad2", "kp2"}, {"Numpad3", "kp3"}, {"Numpad0", "kp0"},
    {"NumpadDecimal", "kp."}, {"IntlBackslash", "oem102"}, {"NumpadEnter", "kpenter"},
    {"ControlRight", "rctrl"}, {"NumpadDivide", "kp/"}, {"AltRight", "ralt"},
    {"Home", "grey-home"}, {"ArrowUp", "grey-up"}, {"PageUp", "grey-pgup"},
    {"ArrowLeft", "grey-left"}, {"ArrowRight", "grey-right"}, {"End", "grey-end"},
    {"ArrowDown", "grey-down"}, {"PageDown", "grey-pgdn"}, {"Insert", "grey-insert"},
    {"Delete", "grey-delete"}, {"PrintScreen", "printscreen"}, {"Pause", "pause"},
};

}  // namespace

// "ArrowUp" gives the key named "grey-up", while "Numpad8" gives "kp8". The comparison is exact
// and minds case, and code must not be null. A code without an entry, such as "MetaLeft", runs
// through the whole table and gives null, which the caller has to expect.
const key_info *code_to_key(const char *code) {
    for (const Entry &e : KEYS) {
        if (std::strcmp(e.code, code) == 0) return find_key(e.name);
    }
    return nullptr;
}

}  // namespace host
