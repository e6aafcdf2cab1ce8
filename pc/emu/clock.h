// The clock of the emulated PC: what each thing the program does costs in dots
// (1/28.322 MHz, the mode 3 dot clock), and where the frames and the vertical
// retrace lie in that time.
//
// The virtual clock is the sum of these costs, so a scripted run is the same
// every time. They stand for a 386 with a fast local-bus VGA:
//   - a port access is one ISA I/O cycle, about 0.56 us (16 dots), a 16-bit
//     OUT included (one bus cycle);
//   - a text-buffer write is one posted write (1 dot); a word copy moves two
//     cells a dot, so a whole 2,000-cell screen takes 1,000 dots, well inside the
//     1,800 dots of a vertical retrace;
//   - an interrupt window is the memory read and test of a spin loop (4 dots);
//   - entering and leaving an interrupt handler costs about 2 us (56 dots);
//   - a BIOS video call about 100 us, a mode set 1 ms, a DOS call 10 us;
//   - the keyboard sends a byte in about 1 ms (11 bits at ~10 kHz).
// A front end on a real clock (host/run) replaces the sum by the wall clock
// through FrontEnd::now; the costs then only order events inside one instant.
#ifndef PC_EMU_CLOCK_H
#define PC_EMU_CLOCK_H

#include <cstdint>

#include "machine.h"

namespace emu {

constexpr uint64_t PORT_ACCESS_DOTS = 16;
constexpr uint64_t VIDEO_WRITE_DOTS = 1;
constexpr uint64_t VIDEO_COPY_CELLS_PER_DOT = 2;
constexpr uint64_t BIOS_DATA_READ_DOTS = 1;
constexpr uint64_t INTERRUPT_WINDOW_DOTS = 4;
constexpr uint64_t IRQ_ENTRY_DOTS = 56;
constexpr uint64_t INT10_DOTS = DOT_CLOCK_HZ / 10000;
constexpr uint64_t MODE_SET_DOTS = DOT_CLOCK_HZ / 1000;
constexpr uint64_t DOS_CALL_DOTS = DOT_CLOCK_HZ / 100000;
constexpr uint64_t KEYBOARD_BYTE_DOTS = DOT_CLOCK_HZ / 1000;

constexpr uint64_t NEVER = UINT64_MAX;

// Mode 3's vertical timing, in lines from the start of a frame's display
// (CRTC 0x12 = 0x8F: 400 lines shown; 0x10 = 0x9C, 0x11 = 0x8E: retrace from
// line 412 to line 414).
constexpr uint64_t RETRACE_START_LINE = 412;
constexpr uint64_t RETRACE_END_LINE = 414;

inline uint64_t frame_of(uint64_t dots) { return dots / DOTS_PER_FRAME; }
inline uint64_t frame_start(uint64_t frame) { return frame * DOTS_PER_FRAME; }
inline uint64_t dots_in_frame(uint64_t dots) { return dots % DOTS_PER_FRAME; }

}  // namespace emu

#endif
