/*
 * Decodes a terminal's byte stream into key events, one byte at a time. Plain bytes become taps at
 * once; an ESC starts a sequence that gathers in held_ across calls to feed(), until its last byte
 * hands it to sequence(), which reads the parameters and looks up the key. A lone ESC cannot be
 * told from the start of a sequence, so it waits for the next byte or for flush(). Input that
 * matches no key in the tables gives no event.
 */
#include "term_input.h"

#include <cstdlib>

namespace host {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t DEL = 0x7F;
constexpr size_t MAX_SEQUENCE = 64;  // longer is noise, not a key

const key_info *key(const char *name) { return find_key(name); }

// The keys of the characters a US keyboard types: each name in host/keys, then
// the characters of that key unshifted and shifted.
struct CharKey {
    const char *name;
    char plain, shifted;
};
// For Enter and Backspace the two characters are not a shifted pair but the two codes that may
// arrive for the key: CR or LF, BS or DEL.
constexpr CharKey CHAR_KEYS[] = {
    {"1", '1', '!'}, {"2", '2', '@'}, {"3", '3', '#'}, {"4", '4', '$'}, {"5", '5', '%'},
    {"6", '6', '^'}, {"7", '7', '&'}, {"8", '8', '*'}, {"9", '9', '('}, {"0", '0', ')'},
    {"minus", '-', '_'}, {"equals", '=', '+'}, {"lbracket", '[', '{'}, {"rbracket", ']', '}'},
    {"semicolon", ';', ':'}, {"apostrophe", '\'', '"'}, {"grave", '`', '~'},
    {"backslash", '\\', '|'}, {"comma", ',', '<'}, {"period", '.', '>'}, {"slash", '/', '?'},
    {"space", ' ', ' '}, {"tab", '\t', '\t'}, {"enter", '\r', '\n'},
    {"backspace", '\b', char(DEL)}, {"esc", char(ESC), char(ESC)},
};

// Maps each ASCII code to its key; codes left null have none. Upper and lower case share a key,
// and Shift is not reported for either.
struct AsciiTable {
    const key_info *keys[128] = {};
    AsciiTable() {
        for (const CharKey &c : CHAR_KEYS) {
            keys[int(c.plain)] = key(c.name);
            keys[int(c.shifted)] = key(c.name);
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            const char name[2] = {c, 0};
            keys[int(c)] = keys[c - 'a' + 'A'] = key(name);
            // Ctrl-C arrives as 3, the letter's place in the alphabet. Codes 8, 9, 10 and 13
            // (Ctrl-H, I, J and M) are left out because they are also Backspace, Tab and Enter,
            // which keep them.
            if (c - 'a' + 1 != '\t' && c - 'a' + 1 != '\r' && c - 'a' + 1 != '\n' && c - 'a' + 1 != '\b')
                keys[c - 'a' + 1] = key(name);  // Ctrl and a letter
        }
        keys[0] = key("space");  // Ctrl-Space
    }
};

const key_info *ascii_key(unsigned c) {
    static const AsciiTable table;
    return c < 128 ? table.keys[c] : nullptr;
}

// Final bytes of CSI and SS3 key sequences.
const key_info *letter_key(char final) {
    switch (final) {
    case 'A': return key("grey-up");
    case 'B': return key("grey-down");
    case 'C': return key("grey-right");
    case 'D': return key("grey-left");
    case 'H': return key("grey-home");
    case 'F': return key("grey-end");
    case 'E': return key("kp5");
    case 'P': return key("f1");
    case 'Q': return key("f2");
    case 'R': return key("f3");
    case 'S': return key("f4");
    case 'Z': return key("tab");      // Shift-Tab
    case 'M': return key("kpenter");  // SS3
    default: return nullptr;
    }
}

// CSI number ~ keys.
const key_info *tilde_key(long number) {
    switch (number) {
    case 1: case 7: return key("grey-home");
    case 2: return key("grey-insert");
    case 3: return key("grey-delete");
    case 4: case 8: return key("grey-end");
    case 5: return key("grey-pgup");
    case 6: return key("grey-pgdn");
    case 11: return key("f1");
    case 12: return key("f2");
    case 13: return key("f3");
    case 14: return key("f4");
    case 15: return key("f5");
    case 17: return key("f6");
    case 18: return key("f7");
    case 19: return key("f8");
    case 20: return key("f9");
    case 21: return key("f10");
    case 23: return key("f11");
    case 24: return key("f12");
    default: return nullptr;
    }
}

// The kitty protocol's codes for keys with no character, from its private-use
// table: the lock keys, the keypad, the modifiers. Null where a PC has none.
constexpr long KITTY_CAPS_LOCK = 57358, KITTY_KP_0 = 57399, KITTY_LEFT_SHIFT = 57441;
const char *const KITTY_LOCKS[] = {"capslock", "scrolllock", "numlock", "printscreen", "pause"};
// Indexed by code minus KITTY_KP_0, so the order matters and the null entries must stay: code
// 57417 is index 18, the first of the NumLock-off names, kp4.
const char *const KITTY_KEYPAD[] = {
    "kp0", "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9",
    "kp.", "kp/", "kp*", "kp-", "kp+", "kpenter", nullptr, nullptr,  // = and separator
    "kp4", "kp6", "kp8", "kp2", "kp9", "kp3", "kp7", "kp1", "kp0", "kp.", "kp5",  // with NumLock off
};
const char *const KITTY_MODIFIERS[] = {"lshift", "lctrl", "lalt", nullptr, nullptr, nullptr,
                                       "rshift", "rctrl", "ralt"};

template <size_t N>
const key_info *from_range(const char *const (&names)[N], long first, long code) {
    // Null both for a code outside the table and for a null entry inside it, so kitty_key() can
    // try one table after another.
    if (code < first || code >= first + long(N) || !names[code - first]) return nullptr;
    return key(names[code - first]);
}

const key_info *kitty_key(long code) {
    if (code < 128) return ascii_key(unsigned(code));
    if (const key_info *k = from_range(KITTY_LOCKS, KITTY_CAPS_LOCK, code)) return k;
    if (const key_info *k = from_range(KITTY_KEYPAD, KITTY_KP_0, code)) return k;
    return from_range(KITTY_MODIFIERS, KITTY_LEFT_SHIFT, code);
}

// A CSI sequence's parameters: "key[:alternates];modifiers[:event];text".
struct Params {
    long key = 1, mods = 1, event = 0;  // event 0: not given
};

// Reads a decimal number and moves pos past it. Without digits pos stays put and fallback is
// returned, which is how an omitted parameter gets its default.
long number_at(const std::string &s, size_t &pos, long fallback) {
    const char *begin = s.c_str() + pos;
    char *end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    pos += size_t(end - begin);
    return end == begin ? fallback : v;
}

// Stops on the stop character, not after it; the caller steps over it.
void skip_past(const std::string &s, size_t &pos, char stop, char limit) {
    while (pos < s.size() && s[pos] != stop && s[pos] != limit) ++pos;
}

// For "97:65;5:3" the key is 97, the alternate 65 is skipped, the modifiers are 5 and the event is
// 3. Any text field after that is ignored.
Params parse_params(const std::string &body) {
    Params p;
    size_t pos = 0;
    p.key = number_at(body, pos, 1);
    skip_past(body, pos, ';', '\0');
    if (pos < body.size()) {
        ++pos;
        p.mods = number_at(body, pos, 1);
        if (pos < body.size() && body[pos] == ':') {
            ++pos;
            p.event = number_at(body, pos, 0);
        }
    }
    return p;
}

// An explicit event type counts whether or not kitty mode is on; the mode only settles what a
// report without one means.
TermEvent::Kind kind_of(long event, bool kitty) {
    switch (event) {
    case 2: return TermEvent::REPEAT;
    case 3: return TermEvent::RELEASE;
    case 1: return TermEvent::PRESS;
    default: return kitty ? TermEvent::PRESS : TermEvent::TAP;
    }
}

// The parameter is one more than the modifier bits: 5 gives 4, MOD_CTRL. The mask drops modifiers
// beyond Shift, Alt and Ctrl.
uint8_t mods_of(long param) { return param > 1 ? uint8_t((param - 1) & 0x07) : 0; }

}  // namespace

void TermInput::feed(const uint8_t *bytes, size_t count, std::vector<TermEvent> &out) {
    for (size_t i = 0; i < count; ++i) byte(bytes[i], out);
}

void TermInput::flush(std::vector<TermEvent> &out) {
    if (held_.size() == 1) out.push_back({TermEvent::TAP, key("esc")});
    held_.clear();
}

void TermInput::single(uint8_t b, uint8_t mods, std::vector<TermEvent> &out) {
    if (const key_info *k = ascii_key(b)) out.push_back({TermEvent::TAP, k, mods});
}

void TermInput::byte(uint8_t b, std::vector<TermEvent> &out) {
    if (held_.empty()) {
        if (b == ESC) held_.assign(1, char(ESC));
        else single(b, 0, out);
        return;
    }
    if (held_.size() == 1) {
        // Only these two bytes open a sequence; after ESC, any other byte except a second ESC is a
        // key typed with Alt.
        if (b == '[' || b == 'O') held_ += char(b);
        else if (b == ESC) out.push_back({TermEvent::TAP, key("esc")});
        else {
            held_.clear();
            single(b, MOD_ALT, out);
        }
        return;
    }
    held_ += char(b);
    const bool csi = held_[1] == '[';
    // An SS3 sequence ends with the one byte after its O; a CSI sequence runs on to a final byte
    // from 0x40 to 0x7E.
    if (!csi || (b >= 0x40 && b <= 0x7E)) {
        sequence(out);
        held_.clear();
    } else if (held_.size() > MAX_SEQUENCE) {
        held_.clear();
    }
}

void TermInput::sequence(std::vector<TermEvent> &out) {
    const char final = held_.back();
    if (held_[1] == 'O') {
        if (const key_info *k = letter_key(final)) out.push_back({TermEvent::TAP, k});
        return;
    }
    // Drops ESC, the bracket and the final byte: for ESC [ 1 ; 5 A the body is "1;5", which gives
    // grey-up with MOD_CTRL.
    const std::string body = held_.substr(2, held_.size() - 3);
    if (!body.empty() && body[0] == '?') {
        if (final == 'u') out.push_back({TermEvent::KITTY_FLAGS});
        if (final == 'c') out.push_back({TermEvent::DEVICE_ATTRIBUTES});
        return;
    }
    // The range takes in the digits, the colon and the semicolon, so a body with its first number
    // omitted still passes.
    if (!body.empty() && (body[0] < '0' || body[0] > ';')) return;  // other private replies
    const Params p = parse_params(body);
    const key_info *k = final == 'u' ? kitty_key(p.key)
                        : final == '~' ? tilde_key(p.key)
                                       : letter_key(final);
    if (!k) return;
    uint8_t mods = mods_of(p.mods);
    // Shift is implied by the final byte here, not given as a parameter.
    if (final == 'Z') mods |= MOD_SHIFT;
    out.push_back({kind_of(p.event, kitty_), k, mods});
}

}  // namespace host
