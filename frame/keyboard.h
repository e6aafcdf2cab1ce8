// The keyboard: the program's own interrupt 9 handler and the table of held keys.
#ifndef FRAME_KEYBOARD_H
#define FRAME_KEYBOARD_H

#include <stdint.h>

// Make codes of scan code set 1 for the keys the system reads. The grey keys
// send 0xE0 and then the same code as their keypad twin.
const uint8_t SCAN_ESC = 0x01;
const uint8_t SCAN_TAB = 0x0F;
const uint8_t SCAN_ENTER = 0x1C;
const uint8_t SCAN_HOME = 0x47;
const uint8_t SCAN_UP = 0x48;
const uint8_t SCAN_PGUP = 0x49;
const uint8_t SCAN_LEFT = 0x4B;
const uint8_t SCAN_RIGHT = 0x4D;
const uint8_t SCAN_END = 0x4F;
const uint8_t SCAN_DOWN = 0x50;
const uint8_t SCAN_PGDN = 0x51;
const uint8_t SCAN_I = 0x17;
const uint8_t SCAN_F1 = 0x3B;

const uint8_t KEY_COUNT = 128;

// 1 after a make code, 0 after a break code or before any byte for the key.
// Written only by keyboard_isr once the keyboard is hooked.
extern volatile uint8_t key_down[KEY_COUNT];

// The one way the main line reads key_down: a fresh read from memory at the
// moment of the test (and, on the emulated PC, a point where a key may arrive).
uint8_t key_held(uint8_t scan);

// Whether any key is held, every entry read afresh after one interrupt window.
bool any_key_held(void);

// Sets every entry of key_down to 0. Only before the keyboard is hooked.
void clear_key_down(void);

// A run unwound before remove_keyboard (the PC switched off under it) leaves
// its hook recorded; a new run on a new machine starts with nothing hooked,
// as a fresh load does. Only before install_keyboard.
void forget_keyboard_hook(void);

// Puts keyboard_isr on interrupt vector 9, unless it is there already.
void install_keyboard(void);
// Puts the saved vector back, if the keyboard is hooked.
void remove_keyboard(void);

// The body of the interrupt 9 handler: entered by the hardware interrupt only.
void keyboard_isr(void);

#endif
