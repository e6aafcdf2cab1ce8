/*
 * Turns an SDL scancode into a pointer to its PC key through an array indexed by scancode. KEYS
 * pairs scancodes with key names, and the first call to sdl_to_key has Table look each name up
 * with find_key and keep the pointer. Later calls check the range and read one slot, with no
 * search by name. Since the pointers are kept until the program ends, what find_key returns has to
 * stay valid that long.
 */
#include "sdl_keymap.h"

namespace host {

namespace {

struct Entry {
    SDL_Scancode scancode;
    const char *name;  // in host/keys
};

// The order of entries carries no meaning while each scancode appears once; of two entries for one
// scancode, the later would win. Two scancodes may share a name: BACKSLASH and NONUSHASH both give
// "backslash", so either one yields the same key.
constexpr Entry KEYS[] = {
    {SDL_SCANCODE_ESCAPE, "esc"}, {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"}, {SDL_SCANCODE_4, "4"}, {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_8, "8"}, {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "minus"}, {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_BACKSPACE, "backspace"}, {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_Q, "q"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_E, "e"}, {SDL_SCANCODE_R, "r"},
    {SDL_SCANCODE_T, "t"}, {SDL_SCANCODE_Y, "y"}, {SDL_SCANCODE_U, "u"}, {SDL_SCANCODE_I, "i"},
    {SDL_SCANCODE_O, "o"}, {SDL_SCANCODE_P, "p"}, {SDL_SCANCODE_LEFTBRACKET, "lbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rbracket"}, {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_LCTRL, "lctrl"},
    {SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_S, "s"}, {SDL_SCANCODE_D, "d"}, {SDL_SCANCODE_F, "f"},
    {SDL_SCANCODE_G, "g"}, {SDL_SCANCODE_H, "h"}, {SDL_SCANCODE_J, "j"}, {SDL_SCANCODE_K, "k"},
    {SDL_SCANCODE_L, "l"}, {SDL_SCANCODE_SEMICOLON, "semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "apostrophe"}, {SDL_SCANCODE_GRAVE, "grave"},
    {SDL_SCANCODE_LSHIFT, "lshift"}, {SDL_SCANCODE_BACKSLASH, "backslash"},
    {SDL_SCANCODE_NONUSHASH, "backslash"},
    {SDL_SCANCODE_Z, "z"}, {SDL_SCANCODE_X, "x"}, {SDL_SCANCODE_C, "c"}, {SDL_SCANCODE_V, "v"},
    {SDL_SCANCODE_B, "b"}, {SDL_SCANCODE_N, "n"}, {SDL_SCANCODE_M, "m"},
    {SDL_SCANCODE_COMMA, "comma"}, {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"}, {SDL_SCANCODE_RSHIFT, "rshift"},
    {SDL_SCANCODE_KP_MULTIPLY, "kp*"}, {SDL_SCANCODE_LALT, "lalt"},
    {SDL_SCANCODE_SPACE, "space"}, {SDL_SCANCODE_CAPSLOCK, "capslock"},
    {SDL_SCANCODE_F1, "f1"}, {SDL_SCANCODE_F2, "f2"}, {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"}, {SDL_SCANCODE_F5, "f5"}, {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"}, {SDL_SCANCODE_F8, "f8"}, {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"}, {SDL_SCANCODE_F11, "f11"}, {SDL_SCANCODE_F12, "f12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock"}, {SDL_SCANCODE_SCROLLLOCK, "scrolllock"},
    {SDL_SCANCODE_KP_7, "kp7"}, {SDL_SCANCODE_KP_8, "kp8"}, {SDL_SCANCODE_KP_9, "kp9"},
    {SDL_SCANCODE_KP_MINUS, "kp-"}, {SDL_SCANCODE_KP_4, "kp4"}, {SDL_SCANCODE_KP_5, "kp5"},
    {SDL_SCANCODE_KP_6, "kp6"}, {SDL_SCANCODE_KP_PLUS, "kp+"}, {SDL_SCANCODE_KP_1, "kp1"},
    {SDL_SCANCODE_KP_2, "kp2"}, {SDL_SCANCODE_KP_3, "kp3"}, {SDL_SCANCODE_KP_0, "kp0"},
    {SDL_SCANCODE_KP_PERIOD, "kp."}, {SDL_SCANCODE_NONUSBACKSLASH, "oem102"},
    {SDL_SCANCODE_KP_ENTER, "kpenter"}, {SDL_SCANCODE_RCTRL, "rctrl"},
    {SDL_SCANCODE_KP_DIVIDE, "kp/"}, {SDL_SCANCODE_RALT, "ralt"},
    {SDL_SCANCODE_HOME, "grey-home"}, {SDL_SCANCODE_UP, "grey-up"},
    {SDL_SCANCODE_PAGEUP, "grey-pgup"}, {SDL_SCANCODE_LEFT, "grey-left"},
    {SDL_SCANCODE_RIGHT, "grey-right"}, {SDL_SCANCODE_END, "grey-end"},
    {SDL_SCANCODE_DOWN, "grey-down"}, {SDL_SCANCODE_PAGEDOWN, "grey-pgdn"},
    {SDL_SCANCODE_INSERT, "grey-insert"}, {SDL_SCANCODE_DELETE, "grey-delete"},
    {SDL_SCANCODE_PRINTSCREEN, "printscreen"}, {SDL_SCANCODE_SYSREQ, "sysrq"},
    {SDL_SCANCODE_PAUSE, "pause"},
};

struct Table {
    // All slots start null, so a scancode with no entry in KEYS, such as SDL_SCANCODE_F13, stays
    // null.
    const key_info *keys[SDL_NUM_SCANCODES] = {};
    Table() {
        for (const Entry &e : KEYS) keys[e.scancode] = find_key(e.name);
    }
};

}  // namespace

const key_info *sdl_to_key(SDL_Scancode scancode) {
    // The language runs this initialisation once even when threads arrive together, and the table
    // is const afterwards, so reading it needs no lock.
    static const Table table;
    // The last slot is SDL_NUM_SCANCODES - 1, so SDL_NUM_SCANCODES itself is already out of range
    // and gets null, the same answer as an unlisted key.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return nullptr;
    return table.keys[scancode];
}

}  // namespace host
