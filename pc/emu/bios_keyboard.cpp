/*
 * Turns the keyboard's scan code bytes into key words in a ring buffer in the BIOS data area.
 * bios_keyboard_byte first handles prefixes, then offers the byte to track_shift, the pause test,
 * system_key and translate in that order, and the first that claims it ends the work. The shift,
 * lock, E0 and pause states lie in the data area, while BiosKeyboard holds the events for the
 * caller and the count of an unfinished E1 sequence. bios_keyboard_init must run first, since the
 * buffer code relies on the head and tail it sets.
 */
#include "bios_keyboard.h"

#include "bios_data.h"

namespace emu {
namespace {

// BUFFER_END is one past the last word: 0x1E + 32 = 0x3E.
constexpr uint16_t BUFFER_START = BDA_KEYBOARD_BUFFER, BUFFER_END = BDA_KEYBOARD_BUFFER + 32;
constexpr uint8_t PREFIX_E0 = 0xE0, PREFIX_E1 = 0xE1;
constexpr uint8_t BREAK_BIT = 0x80;
constexpr uint16_t WARM_BOOT = 0x1234;

enum : uint8_t {  // shift flags, 0x17
    RIGHT_SHIFT = 0x01, LEFT_SHIFT = 0x02, CTRL = 0x04, ALT = 0x08,
    SCROLL_ON = 0x10, NUM_ON = 0x20, CAPS_ON = 0x40, INSERT_ON = 0x80,
};
enum : uint8_t {  // shift flags 2, 0x18
    LEFT_CTRL = 0x01, LEFT_ALT = 0x02, PAUSED = 0x08, SCROLL_HELD = 0x10, NUM_HELD = 0x20,
    CAPS_HELD = 0x40,
};
enum : uint8_t {  // keyboard flags 3, 0x96
    LAST_E1 = 0x01, LAST_E0 = 0x02, RIGHT_CTRL = 0x04, RIGHT_ALT = 0x08, ENHANCED = 0x10,
};

enum : uint8_t {
    SC_ESC = 0x01, SC_BACKSPACE = 0x0E, SC_ENTER = 0x1C, SC_CTRL = 0x1D, SC_LSHIFT = 0x2A,
    SC_SLASH = 0x35, SC_RSHIFT = 0x36, SC_KP_STAR = 0x37, SC_ALT = 0x38, SC_CAPS = 0x3A,
    SC_F1 = 0x3B, SC_F10 = 0x44, SC_NUM = 0x45, SC_SCROLL = 0x46, SC_KP7 = 0x47, SC_KP_MINUS = 0x4A,
    SC_KP5 = 0x4C, SC_KP_PLUS = 0x4E, SC_INSERT = 0x52, SC_DELETE = 0x53, SC_OEM102 = 0x56,
    SC_F11 = 0x57, SC_F12 = 0x58, SC_PAUSE_CODE = 0x45,
};

// ASCII of scan codes 0x00-0x39, plain and shifted (0: none).
const char PLAIN[] = "\0\x1b" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
// Must stay index for index with PLAIN. Tab's place holds 0 because translate answers Shift-Tab
// before it looks here.
const char SHIFTED[] = "\0\x1b" "!@#$%^&*()_+\b\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";
constexpr uint8_t TABLE_CODES = 0x3A;
// Indexed by scan code less SC_KP7, so 0x53 gives entry 12, the point.
const char KEYPAD[] = "789-456+1230.";
constexpr uint8_t SHIFT_TAB = 0x0F, ALT_DIGIT_BASE = 0x78;
// Added to the scan code of F1-F10: F1 (0x3B) becomes 0x54 with Shift, 0x5E with Ctrl and 0x68
// with Alt.
constexpr uint8_t F_SHIFT = 0x19, F_CTRL = 0x23, F_ALT = 0x2D;
constexpr uint8_t F11_PLAIN = 0x85, F11_STEP = 2;
constexpr uint8_t GREY_ASCII = 0xE0;

uint16_t key(uint8_t scan, uint8_t ascii) { return uint16_t(scan << 8 | ascii); }

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

void update_lights(uint8_t *bda) {
    uint8_t flags = bda[BDA_SHIFT_FLAGS];
    // The lights use another bit order than the shift flags, so each is mapped by itself; the bits
    // above the three lights are kept.
    bda[BDA_KEYBOARD_LEDS] = uint8_t((bda[BDA_KEYBOARD_LEDS] & ~7) | (flags & SCROLL_ON ? 1 : 0) |
                                     (flags & NUM_ON ? 2 : 0) | (flags & CAPS_ON ? 4 : 0));
}

// Shift, Ctrl, Alt and the locks; true when the byte was one of them.
bool track_shift(uint8_t *bda, uint8_t code, bool released, bool extended) {
    uint8_t &f1 = bda[BDA_SHIFT_FLAGS], &f2 = bda[BDA_SHIFT_FLAGS_2], &f3 = bda[BDA_KEYBOARD_FLAGS_3];
    auto hold = [&](uint8_t &flags, uint8_t bit) {
        flags = released ? uint8_t(flags & ~bit) : uint8_t(flags | bit);
    };
    switch (code) {
    // Extra shift codes still return true, so that they are swallowed without changing the shift
    // state or reaching translate.
    case SC_LSHIFT: if (!extended) hold(f1, LEFT_SHIFT); return true;  // E0 2A: an extra shift code
    case SC_RSHIFT: if (!extended) hold(f1, RIGHT_SHIFT); return true;
    case SC_CTRL:
        hold(extended ? f3 : f2, extended ? uint8_t(RIGHT_CTRL) : uint8_t(LEFT_CTRL));
        // The common Ctrl bit is worked out from both sides, so releasing one Ctrl while the other
        // is down leaves it set. Alt below works the same way.
        f1 = ((f2 & LEFT_CTRL) || (f3 & RIGHT_CTRL)) ? uint8_t(f1 | CTRL) : uint8_t(f1 & ~CTRL);
        return true;
    case SC_ALT:
        hold(extended ? f3 : f2, extended ? uint8_t(RIGHT_ALT) : uint8_t(LEFT_ALT));
        f1 = ((f2 & LEFT_ALT) || (f3 & RIGHT_ALT)) ? uint8_t(f1 | ALT) : uint8_t(f1 & ~ALT);
        return true;
    default: break;
    }
    // Scroll Lock with Ctrl, or after E0, is no lock here: it returns false so that system_key can
    // see Ctrl-Break.
    uint8_t lock = code == SC_CAPS ? CAPS_ON : code == SC_NUM && !extended ? NUM_ON
                 : code == SC_SCROLL && !extended && !(f1 & CTRL) ? SCROLL_ON : 0;
    if (!lock) return false;
    uint8_t held = lock == CAPS_ON ? CAPS_HELD : lock == NUM_ON ? NUM_HELD : SCROLL_HELD;
    // The held bit must be tested before hold sets it: typematic repeats of the make code then
    // find it set, and the lock flips once per press.
    if (!released && !(f2 & held)) f1 ^= lock;
    hold(f2, held);
    update_lights(bda);
    return true;
}

// Alt wins over Ctrl, and Ctrl over Shift. F11 and F12 go up in steps of two: Ctrl-F12 is 0x85 + 1
// + 2 * 2 = 0x8A.
uint16_t function_key(uint8_t code, uint8_t f1) {
    if (code >= SC_F1 && code <= SC_F10) {
        uint8_t scan = code;
        if (f1 & ALT) scan += F_ALT;
        else if (f1 & CTRL) scan += F_CTRL;
        else if (f1 & (LEFT_SHIFT | RIGHT_SHIFT)) scan += F_SHIFT;
        return key(scan, 0);
    }
    uint8_t offset = code == SC_F11 ? 0 : 1;
    uint8_t step = (f1 & ALT) ? 3 : (f1 & CTRL) ? 2 : (f1 & (LEFT_SHIFT | RIGHT_SHIFT)) ? 1 : 0;
    return key(uint8_t(F11_PLAIN + offset + step * F11_STEP), 0);
}

// The key word of a make code, or 0 when the BIOS stores nothing for it.
uint16_t translate(uint8_t *bda, uint8_t code, bool extended) {
    uint8_t f1 = bda[BDA_SHIFT_FLAGS];
    bool shift = f1 & (LEFT_SHIFT | RIGHT_SHIFT);
    // Grey Enter and slash carry 0xE0 in the scan byte, the cursor block in the ASCII byte: E0 48
    // gives 0x48E0. This comes first because the same codes without E0 mean main or keypad keys.
    if (extended) {
        if (code == SC_ENTER) return key(GREY_ASCII, '\r');
        if (code == SC_SLASH) return key(GREY_ASCII, '/');
        if (code >= SC_KP7 && code <= SC_DELETE) return key(code, GREY_ASCII);
        return 0;
    }
    if ((code >= SC_F1 && code <= SC_F10) || code == SC_F11 || code == SC_F12) return function_key(code, f1);
    if (code >= SC_KP7 && code <= SC_DELETE) {
        char c = KEYPAD[code - SC_KP7];
        if (code == SC_KP_MINUS || code == SC_KP_PLUS) return key(code, uint8_t(c));
        // Shift reverses Num Lock: code 0x48 gives 0x4838 ('8') when just one of them is on, else
        // 0x4800. Minus and plus have already returned, as they ignore both.
        if (bool(f1 & NUM_ON) != shift) return key(code, uint8_t(c));
        if (code == SC_INSERT) bda[BDA_SHIFT_FLAGS] ^= INSERT_ON;
        return code == SC_KP5 ? 0 : key(code, 0);
    }
    // SC_OEM102 lies beyond the tables, so its two characters are given here; other codes past the
    // end count as no key.
    char plain = code == SC_OEM102 ? '\\' : code < TABLE_CODES ? PLAIN[code] : 0;
    char shifted = code == SC_OEM102 ? '|' : code < TABLE_CODES ? SHIFTED[code] : 0;
    if (!plain) return 0;
    // Tested before Ctrl, so Alt decides when both are down. The number row is renumbered from
    // 0x78: Alt-1 (code 0x02) gives 0x7800.
    if (f1 & ALT) {
        if (is_letter(plain)) return key(code, 0);
        if (code >= 0x02 && code <= 0x0D) return key(uint8_t(ALT_DIGIT_BASE + code - 0x02), 0);
        return 0;
    }
    if (f1 & CTRL) {
        // Letters become 1 to 26: Ctrl-C gives 'c' - 'a' + 1 = 3, the word 0x2E03.
        if (is_letter(plain)) return key(code, uint8_t(plain - 'a' + 1));
        if (code == SC_ENTER) return key(code, '\n');
        if (code == SC_BACKSPACE) return key(code, 0x7F);
        if (code == SC_ESC) return key(code, 0x1B);
        return 0;
    }
    if (shift && plain == '\t') return key(SHIFT_TAB, 0);
    // Caps Lock counts for letters alone and cancels Shift there: with both on, A gives 'a', while
    // 1 still gives '!'.
    bool upper = shift != (is_letter(plain) && (f1 & CAPS_ON));
    return key(code, uint8_t(upper ? shifted : plain));
}

// Head equal to tail means empty. The old words stay in memory but are no longer reachable.
void empty_buffer(uint8_t *bda) { bda_set_word(bda, BDA_KEYBOARD_TAIL, bda_word(bda, BDA_KEYBOARD_HEAD)); }

// A make code with Ctrl and Alt, Ctrl-Break or Print Screen; true when it was one.
bool system_key(BiosKeyboard &kb, uint8_t *bda, uint8_t code, bool extended) {
    uint8_t f1 = bda[BDA_SHIFT_FLAGS];
    // The E0 prefix is not tested, so the grey and the keypad Delete both work.
    if (code == SC_DELETE && (f1 & CTRL) && (f1 & ALT)) {
        kb.rebooted = true;
        bda_set_word(bda, BDA_RESET_FLAG, WARM_BOOT);
        return true;
    }
    if (code == SC_SCROLL && (f1 & CTRL)) {
        kb.break_seen = true;
        bda[BDA_BREAK_FLAG] |= 0x80;
        empty_buffer(bda);
        // Put in directly, because bios_keyboard_byte takes a 0 from translate as no key. The
        // buffer was just emptied, so there is room.
        bios_buffer_put(bda, 0);
        return true;
    }
    if (code == SC_KP_STAR && extended && !(f1 & ALT)) {
        ++kb.print_screens;
        return true;
    }
    return false;
}

}  // namespace

void bios_keyboard_init(BiosKeyboard &kb, uint8_t *bda) {
    kb.rebooted = kb.break_seen = false;
    kb.print_screens = 0;
    kb.pause_bytes_left = 0;
    bda_set_word(bda, BDA_KEYBOARD_HEAD, BUFFER_START);
    bda_set_word(bda, BDA_KEYBOARD_TAIL, BUFFER_START);
    bda_set_word(bda, BDA_BUFFER_START, BUFFER_START);
    bda_set_word(bda, BDA_BUFFER_END, BUFFER_END);
    bda[BDA_SHIFT_FLAGS] = bda[BDA_SHIFT_FLAGS_2] = 0;
    bda[BDA_KEYBOARD_FLAGS_3] = ENHANCED;
    bda[BDA_KEYBOARD_LEDS] = 0;
}

void bios_keyboard_byte(BiosKeyboard &kb, uint8_t *bda, uint8_t byte) {
    uint8_t &f3 = bda[BDA_KEYBOARD_FLAGS_3];
    if (byte == PREFIX_E1) {
        // Pause sends E1 1D 45, then E1 9D C5. Both groups are counted off here, but only the
        // first ends in SC_PAUSE_CODE and sets PAUSED.
        kb.pause_bytes_left = 2;
        f3 |= LAST_E1;
        return;
    }
    // Must come before the normal decoding, or the 1D inside the sequence would be taken for Ctrl.
    if (kb.pause_bytes_left) {
        if (--kb.pause_bytes_left == 0) {
            f3 &= uint8_t(~LAST_E1);
            if (byte == SC_PAUSE_CODE) bda[BDA_SHIFT_FLAGS_2] |= PAUSED;
        }
        return;
    }
    if (byte == PREFIX_E0) {
        f3 |= LAST_E0;
        return;
    }
    bool extended = f3 & LAST_E0;
    // The prefix holds for one byte only, so it is cleared before any of the returns below.
    f3 &= uint8_t(~LAST_E0);
    uint8_t code = byte & 0x7F;
    bool released = byte & BREAK_BIT;
    // Shift and lock keys are followed even during a pause; the release of another key has no
    // effect.
    if (track_shift(bda, code, released, extended) || released) return;
    // Ahead of system_key, so the key that ends the pause does nothing else.
    if (bda[BDA_SHIFT_FLAGS_2] & PAUSED) {
        bda[BDA_SHIFT_FLAGS_2] &= uint8_t(~PAUSED);
        return;
    }
    if (system_key(kb, bda, code, extended)) return;
    uint16_t word = translate(bda, code, extended);
    if (word) bios_buffer_put(bda, word);
}

bool bios_keyboard_paused(const uint8_t *bda) { return bda[BDA_SHIFT_FLAGS_2] & PAUSED; }

bool bios_buffer_put(uint8_t *bda, uint16_t key_word) {
    uint16_t tail = bda_word(bda, BDA_KEYBOARD_TAIL);
    // The tail wraps from 0x3C to 0x1E. One word always stays free, because a full ring would
    // otherwise look empty, so 15 keys fit.
    uint16_t next = uint16_t(tail + 2 == BUFFER_END ? BUFFER_START : tail + 2);
    if (next == bda_word(bda, BDA_KEYBOARD_HEAD)) return false;
    bda_set_word(bda, tail, key_word);
    bda_set_word(bda, BDA_KEYBOARD_TAIL, next);
    return true;
}

// The head is not moved, so the keys stay waiting. A head outside the ring gives an empty list.
std::vector<uint16_t> bios_buffer_keys(const uint8_t *bda) {
    std::vector<uint16_t> keys;
    uint16_t at = bda_word(bda, BDA_KEYBOARD_HEAD), tail = bda_word(bda, BDA_KEYBOARD_TAIL);
    while (at != tail && at >= BUFFER_START && at < BUFFER_END) {
        keys.push_back(bda_word(bda, at));
        at = uint16_t(at + 2 == BUFFER_END ? BUFFER_START : at + 2);
    }
    return keys;
}

// The lowest matching code wins: '*' is found on the 8 key (0x09), not on the keypad (0x37). A
// character in neither table gets scan code 0.
uint16_t bios_key_for_ascii(uint8_t ascii) {
    for (uint8_t code = 1; code < TABLE_CODES; ++code) {
        if (uint8_t(PLAIN[code]) == ascii || uint8_t(SHIFTED[code]) == ascii) return key(code, ascii);
    }
    return key(0, ascii);
}

}  // namespace emu
