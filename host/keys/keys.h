// The keys of a 102-key PC keyboard by name, with the scan code set 1 bytes
// the keyboard sends when each is pressed (make) and released (break).
//
// Names are lower case: letters and digits as themselves, f1-f12, esc, tab,
// enter, backspace, space, lshift rshift lctrl rctrl lalt ralt, capslock
// numlock scrolllock, punctuation by name (minus equals lbracket rbracket
// semicolon apostrophe grave backslash comma period slash oem102), the keypad
// by its own names (kp0-kp9, kp. kp+ kp- kp* kp/ kpenter), the grey keys by
// theirs (grey-insert grey-delete grey-home grey-end grey-pgup grey-pgdn
// grey-up grey-down grey-left grey-right), and printscreen, sysrq (Alt with
// Print Screen), pause (E1 1D 45 E1 9D C5 at the press, nothing at the
// release) and break (Ctrl with Pause: E0 46 E0 C6 at the press, nothing at
// the release).
#ifndef HOST_KEYS_KEYS_H
#define HOST_KEYS_KEYS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

constexpr int MAX_KEY_BYTES = 6;

struct key_info {
    const char *name;
    uint8_t make[MAX_KEY_BYTES];
    uint8_t make_length;
    uint8_t break_codes[MAX_KEY_BYTES];
    uint8_t break_length;  // 0: the key sends nothing when released
};

// The key of that name (case does not matter), or nullptr.
const key_info *find_key(const char *name);
// The whole table, key_count() entries.
const key_info *key_table();
size_t key_count();

// Appends the bytes the keyboard sends when key is pressed, or released.
void append_key_bytes(const key_info *key, bool release, std::vector<uint8_t> &bytes);

}  // namespace host

#endif
