// The VGA in colour text mode: text buffer, Input Status 1, attribute
// controller, DAC and CRT controller.
//
// Ports modelled:
//   0x3C0  write: attribute controller index (bit 5: palette address source)
//          and data, alternating on the index/data flip-flop; read: the index
//   0x3C1  read: attribute controller data of the current index
//   0x3C6  PEL mask (stored, read back; the picture does not apply it)
//   0x3C7  write: DAC read index; read: DAC state (0 after a write index, 3 after a read index)
//   0x3C8  write: DAC write index; read: the write index
//   0x3C9  DAC data: red, green, blue (6 bits), then the index moves on
//   0x3D4  CRTC index (a 16-bit OUT sets 0x3D5 in the same cycle)
//   0x3D5  CRTC data of registers 0x00-0x18; register 0x11 bit 7 protects 0x00-0x07
//   0x3DA  read: Input Status 1; bit 3 vertical retrace (lines 412-413), the
//          other bits 0; every read resets the flip-flop
// Memory: 32 KB text buffer (segment 0xB800).
// Not modelled: the sequencer, the graphics controller, the misc output
// register and the monochrome ports (all read 0xFF, as unknown ports); Input
// Status 1's bit 0, the display-disabled bit (nothing waits on it, and each of
// its two edges a frame would wake a host that idles through a spin on the
// status); timing from the CRTC timing registers (the timing
// is mode 3's whatever they hold); graphics-mode memory (the text buffer stands
// in for it); DAC reads of a colour half written.
#ifndef PC_EMU_VGA_H
#define PC_EMU_VGA_H

#include <cstdint>

#include "machine.h"

namespace emu {

constexpr int ATTR_REGISTERS = 0x15;
constexpr int CRTC_REGISTERS = 0x19;

constexpr uint8_t STATUS_RETRACE = 0x08;
constexpr uint8_t PALETTE_ADDRESS_SOURCE = 0x20;

// Attribute controller and CRTC register numbers used by the rest of the machine.
enum : uint8_t {
    ATTR_MODE_CONTROL = 0x10, ATTR_PIXEL_PANNING = 0x13,
    CRTC_PRESET_ROW_SCAN = 0x08, CRTC_MAX_SCAN_LINE = 0x09, CRTC_CURSOR_START = 0x0A,
    CRTC_CURSOR_END = 0x0B, CRTC_START_HIGH = 0x0C, CRTC_START_LOW = 0x0D,
    CRTC_CURSOR_HIGH = 0x0E, CRTC_CURSOR_LOW = 0x0F, CRTC_VRETRACE_END = 0x11,
};

struct Vga {
    uint8_t text[TEXT_BUFFER_BYTES];
    uint8_t attr[ATTR_REGISTERS];
    uint8_t attr_index;        // with the palette address source bit
    bool attr_data_next;       // the flip-flop: false = index state
    uint8_t dac[256][3];
    uint8_t dac_write_index, dac_read_index, dac_component;
    uint8_t dac_read_component;
    bool dac_reading;
    uint8_t pel_mask;
    uint8_t crtc[CRTC_REGISTERS];
    uint8_t crtc_index;
    bool graphics;             // a graphics mode is set
};

// Power-on state: mode 3 registers and DAC, text buffer untouched (zeros).
void vga_init(Vga &vga);
// The registers and DAC of mode 3 with cells max_scan_line + 1 lines high.
void vga_load_mode3(Vga &vga, uint8_t max_scan_line);

// Input Status 1 at dot time `now`.
uint8_t vga_status(uint64_t now);
// The first dot time after `now` at which Input Status 1 changes.
uint64_t vga_next_status_edge(uint64_t now);

// Port access; false when the port is not the VGA's.
bool vga_in(Vga &vga, uint16_t port, uint64_t now, uint8_t &value);
bool vga_out(Vga &vga, uint16_t port, uint8_t value);

// What the screen shows from now on, into a frame (all but its number).
void vga_latch(const Vga &vga, Frame &frame);

}  // namespace emu

#endif
