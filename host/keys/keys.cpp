/*
 * Holds the bytes of each key ready to send in one constant table, which lookups by name scan from
 * the top. The pointers handed out lead into that table, so they stay valid for the whole run and
 * can be compared to tell whether two keys are the same. Such a pointer goes back to
 * append_key_bytes for the press and again for the release.
 */
#include "keys.h"

#include <strings.h>

namespace host {
namespace {

constexpr uint8_t E0 = 0xE0, E1 = 0xE1, BRK = 0x80;

// A break code is the make code with bit 7 set: esc sends 01 and then 81.
#define KEY(name, code) {name, {code}, 1, {uint8_t((code) | BRK)}, 1}
// The E0 prefix stands before both codes and is all that tells grey-up (E0 48, E0 C8) from kp8
// (48, C8).
#define GREY(name, code) {name, {E0, code}, 2, {E0, uint8_t((code) | BRK)}, 2}

// The last three entries are written out because their sequences fit neither macro; pause, at six
// bytes, fills MAX_KEY_BYTES.
const key_info KEYS[] = {
    KEY("esc", 0x01), KEY("1", 0x02), KEY("2", 0x03), KEY("3", 0x04), KEY("4", 0x05), KEY("5", 0x06),
    KEY("6", 0x07), KEY("7", 0x08), KEY("8", 0x09), KEY("9", 0x0A), KEY("0", 0x0B), KEY("minus", 0x0C),
    KEY("equals", 0x0D), KEY("backspace", 0x0E), KEY("tab", 0x0F),
    KEY("q", 0x10), KEY("w", 0x11), KEY("e", 0x12), KEY("r", 0x13), KEY("t", 0x14), KEY("y", 0x15),
    KEY("u", 0x16), KEY("i", 0x17), KEY("o", 0x18), KEY("p", 0x19), KEY("lbracket", 0x1A),
    KEY("rbracket", 0x1B), KEY("enter", 0x1C), KEY("lctrl", 0x1D),
    KEY("a", 0x1E), KEY("s", 0x1F), KEY("d", 0x20), KEY("f", 0x21), KEY("g", 0x22), KEY("h", 0x23),
    KEY("j", 0x24), KEY("k", 0x25), KEY("l", 0x26), KEY("semicolon", 0x27), KEY("apostrophe", 0x28),
    KEY("grave", 0x29), KEY("lshift", 0x2A), KEY("backslash", 0x2B),
    KEY("z", 0x2C), KEY("x", 0x2D), KEY("c", 0x2E), KEY("v", 0x2F), KEY("b", 0x30), KEY("n", 0x31),
    KEY("m", 0x32), KEY("comma", 0x33), KEY("period", 0x34), KEY("slash", 0x35), KEY("rshift", 0x36),
    KEY("kp*", 0x37), KEY("lalt", 0x38), KEY("space", 0x39), KEY("capslock", 0x3A),
    KEY("f1", 0x3B), KEY("f2", 0x3C), KEY("f3", 0x3D), KEY("f4", 0x3E), KEY("f5", 0x3F), KEY("f6", 0x40),
    KEY("f7", 0x41), KEY("f8", 0x42), KEY("f9", 0x43), KEY("f10", 0x44), KEY("numlock", 0x45),
    KEY("scrolllock", 0x46), KEY("kp7", 0x47), KEY("kp8", 0x48), KEY("kp9", 0x49), KEY("kp-", 0x4A),
    KEY("kp4", 0x4B), KEY("kp5", 0x4C), KEY("kp6", 0x4D), KEY("kp+", 0x4E), KEY("kp1", 0x4F),
    KEY("kp2", 0x50), KEY("kp3", 0x51), KEY("kp0", 0x52), KEY("kp.", 0x53), KEY("sysrq", 0x54),
    KEY("oem102", 0x56), KEY("f11", 0x57), KEY("f12", 0x58),
    GREY("kpenter", 0x1C), GREY("rctrl", 0x1D), GREY("kp/", 0x35), GREY("ralt", 0x38),
    GREY("grey-home", 0x47), GREY("grey-up", 0x48), GREY("grey-pgup", 0x49), GREY("grey-left", 0x4B),
    GREY("grey-right", 0x4D), GREY("grey-end", 0x4F), GREY("grey-down", 0x50), GREY("grey-pgdn", 0x51),
    GREY("grey-insert", 0x52), GREY("grey-delete", 0x53),
    {"printscreen", {E0, 0x2A, E0, 0x37}, 4, {E0, 0xB7, E0, 0xAA}, 4},
    {"pause", {E1, 0x1D, 0x45, E1, 0x9D, 0xC5}, 6, {}, 0},
    {"break", {E0, 0x46, E0, 0xC6}, 4, {}, 0},
};

#undef KEY
#undef GREY

}  // namespace

const key_info *find_key(const char *name) {
    for (const key_info &key : KEYS) {
        if (strcasecmp(key.name, name) == 0) return &key;
    }
    return nullptr;
}

const key_info *key_table() { return KEYS; }
size_t key_count() { return sizeof KEYS / sizeof KEYS[0]; }

void append_key_bytes(const key_info *key, bool release, std::vector<uint8_t> &bytes) {
    // For pause and break the break length is 0, so a release inserts an empty range and leaves
    // bytes as it was.
    const uint8_t *b = release ? key->break_codes : key->make;
    bytes.insert(bytes.end(), b, b + (release ? key->break_length : key->make_length));
}

}  // namespace host
