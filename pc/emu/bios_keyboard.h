// The BIOS's keyboard handler, the one vector 9 leads to at power-on: it takes
// one byte at a time from the keyboard, as INT 9 does, and keeps the keyboard
// buffer, the shift and lock state and the lights in the data area.
//
// Modelled (scan code set 1):
//   - the keyboard buffer (16 words at 0x1E, head 0x1A, tail 0x1C): scan code
//     in the high byte, ASCII in the low; letters, digits and punctuation with
//     Shift and Caps Lock, Ctrl with letters (1-26), Enter, Backspace and Esc,
//     Alt with letters and digits (ASCII 0), F1-F12 with Shift, Ctrl and Alt,
//     the keypad by Num Lock xor Shift, grey keys with ASCII 0xE0
//   - shift state (0x17, 0x18, 0x96) and lock state with the lights (0x97);
//     the E0 prefix (0x96 bit 1); the extra shift codes around grey keys ignored
//   - Ctrl-Alt-Del: a warm boot (0x72 = 0x1234), the machine restarts
//   - Ctrl-Break (Ctrl with E0 46, or with Scroll Lock): buffer emptied, a 0000h
//     word put in it, 0x71 bit 7 set
//   - Pause (E1 1D 45): the pause loop (0x18 bit 3) until the next make code of
//     a key that is not a shift or lock key, which is then discarded
//   - Print Screen (E0 37 without Alt): counted as a print-screen request
// Not modelled: the beep of a full buffer (the key is lost silently), INT 15h
// hooks, SysRq, Ctrl and Alt with keys other than those above (discarded),
// typematic repeat (the keyboard sends repeats as bytes), INT 16h.
#ifndef PC_EMU_BIOS_KEYBOARD_H
#define PC_EMU_BIOS_KEYBOARD_H

#include <cstdint>
#include <vector>

namespace emu {

struct BiosKeyboard {
    bool rebooted, break_seen;
    int print_screens;
    int pause_bytes_left;  // bytes still to come of an E1 sequence
};

void bios_keyboard_init(BiosKeyboard &kb, uint8_t *bda);
// One byte from port 0x60, as the BIOS's INT 9 handler treats it.
void bios_keyboard_byte(BiosKeyboard &kb, uint8_t *bda, uint8_t byte);
bool bios_keyboard_paused(const uint8_t *bda);
// Puts a key word into the buffer; false when it is full.
bool bios_buffer_put(uint8_t *bda, uint16_t key);
// The key words waiting, oldest first.
std::vector<uint16_t> bios_buffer_keys(const uint8_t *bda);
// The key word a typed ASCII character makes (scan code found by the key that types it).
uint16_t bios_key_for_ascii(uint8_t ascii);

}  // namespace emu

#endif
