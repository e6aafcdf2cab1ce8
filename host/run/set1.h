// A key as the keyboard sends it in scan-code set 1: an optional prefix byte
// and a make code; the break code is the make code with bit 7 set.
#ifndef HOST_RUN_SET1_H
#define HOST_RUN_SET1_H

#include <cstddef>
#include <cstdint>

namespace host {

constexpr uint8_t GREY_PREFIX = 0xE0;   // grey keys of an enhanced keyboard
constexpr uint8_t PAUSE_PREFIX = 0xE1;  // only the Pause key
constexpr size_t MAX_KEY_BYTES = 6;     // Pause: E1 1D 45 E1 9D C5

struct Set1Key {
    uint8_t prefix = 0;  // 0, GREY_PREFIX or PAUSE_PREFIX
    uint8_t code = 0;    // make code; 0 means no key
    bool valid() const { return code != 0; }
    bool operator==(const Set1Key &o) const { return prefix == o.prefix && code == o.code; }
    bool operator!=(const Set1Key &o) const { return !(*this == o); }
};

constexpr Set1Key PAUSE_KEY{PAUSE_PREFIX, 0x45};

// The power-off key of both front ends: Ctrl and F9, as DOSBox has it. Neither
// the program nor the PC's BIOS reads F9.
constexpr Set1Key POWER_OFF_KEY{0, 0x43};
inline bool is_power_off_key(Set1Key key, bool ctrl) { return ctrl && key == POWER_OFF_KEY; }

// Writes the bytes the keyboard sends when the key goes down (or repeats while
// held) or comes up; returns their count. Pause sends all six bytes on press and
// nothing on release, as the real key does.
size_t set1_bytes(Set1Key key, bool release, uint8_t out[MAX_KEY_BYTES]);

}  // namespace host

#endif
