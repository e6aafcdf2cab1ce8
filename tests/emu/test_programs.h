// Small programs written against pc/pc.h, in the way the viewer uses the
// machine, for the tests and benchmarks of the emulated PC.
#ifndef TESTS_EMU_TEST_PROGRAMS_H
#define TESTS_EMU_TEST_PROGRAMS_H

#include <cstdint>
#include <cstring>

#include "pc/pc.h"

namespace test_programs {

constexpr uint16_t STATUS = 0x3DA;
constexpr uint8_t RETRACE = 0x08;
constexpr uint8_t KEYBOARD_VECTOR = 9;

inline void wait_retrace_start() {
    while (!(pc_inb(STATUS) & RETRACE)) {
    }
}
inline void wait_retrace_end() {
    while (pc_inb(STATUS) & RETRACE) {
    }
}
inline void wait_retrace() {
    wait_retrace_end();
    wait_retrace_start();
}

inline void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc_outb(0x3C8, index);
    pc_outb(0x3C9, r);
    pc_outb(0x3C9, g);
    pc_outb(0x3C9, b);
}

inline void set_fine_scroll(uint8_t panning, uint8_t row_scan) {
    pc_outb(0x3C0, 0x33);
    pc_outb(0x3C0, uint8_t(panning | 0x20));
    pc_outw(0x3D4, uint16_t(0x08 | (row_scan & 0x0F) << 8));
}

// The keyboard hook: a table of held keys kept by a handler of our own.
inline volatile uint8_t key_down[128];
inline uint8_t received[256];
inline int received_count;

inline void keyboard_isr() {
    uint8_t byte = pc_inb(0x60);
    key_down[byte & 0x7F] = (byte & 0x80) ? 0 : 1;
    if (received_count < 256) received[received_count++] = byte;
    uint8_t b = pc_inb(0x61);
    pc_outb(0x61, uint8_t(b | 0x80));
    pc_outb(0x61, b);
    pc_outb(0x20, 0x20);
}

inline pc_vector saved_vector;

inline void hook_keyboard() {
    std::memset(const_cast<uint8_t *>(key_down), 0, sizeof key_down);
    received_count = 0;
    saved_vector = pc_get_vector(KEYBOARD_VECTOR);
    pc_set_vector(KEYBOARD_VECTOR, pc_handler_vector(keyboard_isr));
}

inline void unhook_keyboard() { pc_set_vector(KEYBOARD_VECTOR, saved_vector); }

inline uint8_t held(uint8_t code) {
    pc_interrupt_window();
    return key_down[code];
}

// A screen's worth of cells to copy.
inline uint16_t screen_cells[2000];

}  // namespace test_programs

#endif
