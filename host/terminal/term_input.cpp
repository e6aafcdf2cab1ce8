#include "term_input.h"

#include <cstdlib>

namespace host {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t DEL = 0x7F;
constexpr size_t MAX_SEQUENCE = 64;  // longer is noise, not a key

constexpr Set1Key plain(uint8_t code) { return {0, code}; }
constexpr Set1Key grey(uint8_t code) { return {GREY_PREFIX, code}; }

constexpr Set1Key ESC_KEY = plain(0x01), BACKSPACE_KEY = plain(0x0E), TAB_KEY = plain(0x0F),
                  ENTER_KEY = plain(0x1C), SPACE_KEY = plain(0x39);

// One row of a US keyboard: its characters unshifted and shifted, from a code on.
struct KeyRow {
    uint8_t first_code;
    const char *plain_chars;
    const char *shifted_chars;
};
constexpr KeyRow ROWS[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct AsciiTable {
    Set1Key keys[128];
    constexpr AsciiTable() : keys() {
        for (const KeyRow &row : ROWS)
            for (int i = 0; row.plain_chars[i]; ++i) {
                keys[int(row.plain_chars[i])] = plain(uint8_t(row.first_code + i));
                keys[int(row.shifted_chars[i])] = plain(uint8_t(row.first_code + i));
            }
        for (int c = 1; c <= 26; ++c) keys[c] = keys['a' + c - 1];  // Ctrl and a letter
        keys[0] = SPACE_KEY;  // Ctrl-Space
        keys[' '] = SPACE_KEY;
        keys['\t'] = TAB_KEY;
        keys['\r'] = ENTER_KEY;
        keys['\n'] = ENTER_KEY;
        keys['\b'] = BACKSPACE_KEY;
        keys[DEL] = BACKSPACE_KEY;
        keys[ESC] = ESC_KEY;
    }
};
constexpr AsciiTable ASCII;

Set1Key ascii_key(unsigned c) { return c < 128 ? ASCII.keys[c] : Set1Key{}; }

// Final bytes of CSI and SS3 key sequences.
Set1Key letter_key(char final) {
    switch (final) {
    case 'A': return grey(0x48);  // Up
    case 'B': return grey(0x50);  // Down
    case 'C': return grey(0x4D);  // Right
    case 'D': return grey(0x4B);  // Left
    case 'H': return grey(0x47);  // Home
    case 'F': return grey(0x4F);  // End
    case 'E': return plain(0x4C);  // keypad 5
    case 'P': return plain(0x3B);  // F1 to F4
    case 'Q': return plain(0x3C);
    case 'R': return plain(0x3D);
    case 'S': return plain(0x3E);
    case 'Z': return TAB_KEY;  // Shift-Tab
    case 'M': return grey(0x1C);  // keypad Enter (SS3)
    default: return {};
    }
}

// CSI number ~ keys.
Set1Key tilde_key(long number) {
    switch (number) {
    case 1: case 7: return grey(0x47);  // Home
    case 2: return grey(0x52);          // Insert
    case 3: return grey(0x53);          // Delete
    case 4: case 8: return grey(0x4F);  // End
    case 5: return grey(0x49);          // PgUp
    case 6: return grey(0x51);          // PgDn
    case 11: return plain(0x3B);        // F1 to F5
    case 12: return plain(0x3C);
    case 13: return plain(0x3D);
    case 14: return plain(0x3E);
    case 15: return plain(0x3F);
    case 17: return plain(0x40);        // F6 to F10
    case 18: return plain(0x41);
    case 19: return plain(0x42);
    case 20: return plain(0x43);
    case 21: return plain(0x44);
    case 23: return plain(0x57);        // F11, F12
    case 24: return plain(0x58);
    default: return {};
    }
}

// The kitty protocol's codes for keys with no character: the keypad, the
// modifiers and the lock keys, from its private-use table.
constexpr long KITTY_CAPS_LOCK = 57358, KITTY_KP_0 = 57399, KITTY_LEFT_SHIFT = 57441;
constexpr Set1Key KITTY_LOCKS[] = {plain(0x3A), plain(0x46), plain(0x45), grey(0x37), PAUSE_KEY,
                                   grey(0x5D)};
constexpr Set1Key KITTY_KEYPAD[] = {
    plain(0x52), plain(0x4F), plain(0x50), plain(0x51), plain(0x4B), plain(0x4C),  // 0-5
    plain(0x4D), plain(0x47), plain(0x48), plain(0x49),                            // 6-9
    plain(0x53), grey(0x35), plain(0x37), plain(0x4A), plain(0x4E), grey(0x1C),    // . / * - + Enter
    {}, {},                                                                        // = ,
    plain(0x4B), plain(0x4D), plain(0x48), plain(0x50), plain(0x49), plain(0x51),  // arrows, pages
    plain(0x47), plain(0x4F), plain(0x52), plain(0x53), plain(0x4C),               // Home End Ins Del Begin
};
constexpr Set1Key KITTY_MODIFIERS[] = {
    plain(0x2A), plain(0x1D), plain(0x38), grey(0x5B), {}, {},  // left Shift Ctrl Alt Super Hyper Meta
    plain(0x36), grey(0x1D), grey(0x38), grey(0x5C),            // right Shift Ctrl Alt Super
};

template <size_t N>
Set1Key from_range(const Set1Key (&table)[N], long first, long code) {
    return code >= first && code < first + long(N) ? table[code - first] : Set1Key{};
}

Set1Key kitty_key(long code) {
    if (code < 128) return ascii_key(unsigned(code));
    Set1Key k = from_range(KITTY_LOCKS, KITTY_CAPS_LOCK, code);
    if (!k.valid()) k = from_range(KITTY_KEYPAD, KITTY_KP_0, code);
    if (!k.valid()) k = from_range(KITTY_MODIFIERS, KITTY_LEFT_SHIFT, code);
    return k;
}

// A CSI sequence's parameters: "key[:alternates];modifiers[:event];text".
struct Params {
    long key = 1, mods = 1, event = 0;  // event 0: not given
};

long number_at(const std::string &s, size_t &pos, long fallback) {
    const char *begin = s.c_str() + pos;
    char *end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    pos += size_t(end - begin);
    return end == begin ? fallback : v;
}

void skip_past(const std::string &s, size_t &pos, char stop, char limit) {
    while (pos < s.size() && s[pos] != stop && s[pos] != limit) ++pos;
}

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

TermEvent::Kind kind_of(long event, bool kitty) {
    switch (event) {
    case 2: return TermEvent::REPEAT;
    case 3: return TermEvent::RELEASE;
    case 1: return TermEvent::PRESS;
    default: return kitty ? TermEvent::PRESS : TermEvent::TAP;
    }
}

uint8_t mods_of(long param) { return param > 1 ? uint8_t((param - 1) & 0x07) : 0; }

}  // namespace

void TermInput::feed(const uint8_t *bytes, size_t count, std::vector<TermEvent> &out) {
    for (size_t i = 0; i < count; ++i) byte(bytes[i], out);
}

void TermInput::flush(std::vector<TermEvent> &out) {
    if (held_.size() == 1) out.push_back({TermEvent::TAP, ESC_KEY});
    held_.clear();
}

void TermInput::single(uint8_t b, uint8_t mods, std::vector<TermEvent> &out) {
    const Set1Key key = ascii_key(b);
    if (!key.valid()) return;
    out.push_back({TermEvent::TAP, key, mods});
}

void TermInput::byte(uint8_t b, std::vector<TermEvent> &out) {
    if (held_.empty()) {
        if (b == ESC) held_.assign(1, char(ESC));
        else single(b, 0, out);
        return;
    }
    if (held_.size() == 1) {
        if (b == '[' || b == 'O') held_ += char(b);
        else if (b == ESC) out.push_back({TermEvent::TAP, ESC_KEY});
        else {
            held_.clear();
            single(b, MOD_ALT, out);
        }
        return;
    }
    held_ += char(b);
    const bool csi = held_[1] == '[';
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
        const Set1Key key = letter_key(final);
        if (key.valid()) out.push_back({TermEvent::TAP, key});
        return;
    }
    const std::string body = held_.substr(2, held_.size() - 3);
    if (!body.empty() && body[0] == '?') {
        if (final == 'u') out.push_back({TermEvent::KITTY_FLAGS, {}});
        if (final == 'c') out.push_back({TermEvent::DEVICE_ATTRIBUTES, {}});
        return;
    }
    if (!body.empty() && (body[0] < '0' || body[0] > ';')) return;  // other private replies
    const Params p = parse_params(body);
    Set1Key key;
    if (final == 'u') key = kitty_key(p.key);
    else if (final == '~') key = tilde_key(p.key);
    else key = letter_key(final);
    if (!key.valid()) return;
    uint8_t mods = mods_of(p.mods);
    if (final == 'Z') mods |= MOD_SHIFT;
    out.push_back({kind_of(p.event, kitty_), key, mods});
}

}  // namespace host
