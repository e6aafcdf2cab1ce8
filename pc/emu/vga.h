// The VGA in colour text mode: text buffer and font memory, misc output,
// sequencer, graphics controller, Input Status 1, attribute controller, DAC and
// CRT controller. The sequencer and the graphics controller live here with the
// rest: in text mode their one job is how the CPU's writes reach the planes.
//
// Ports modelled:
//   0x3C2  write: misc output (bits 2-3 the dot clock); read back at 0x3CC
//   0x3C4  sequencer index; 0x3C5 data of registers 00h-04h: 01h bit 0 8-dot
//          cells, 02h map mask, 03h character map select, 04h memory mode
//          (bit 2 clear: odd/even, bit 3 chain 4 ignored)
//   0x3CE  graphics controller index; 0x3CF data of registers 00h-08h: 04h
//          read map select, 05h mode, 06h misc (bits 2-3 the memory window)
//   0x3C0  write: attribute controller index (bit 5: palette address source)
//          and data, alternating on the index/data flip-flop (the palette
//          registers take data only while bit 5 is 0); read: the index
//   0x3C1  read: attribute controller data of the current index
//   0x3C6  PEL mask, ANDed into every DAC index the picture looks up
//   0x3C7  write: DAC read index; read: DAC state (0 after a write index, 3 after a read index)
//   0x3C8  write: DAC write index; read: the write index
//   0x3C9  DAC data: red, green, blue (6 bits), then the index moves on
//   0x3D4  CRTC index (a 16-bit OUT sets 0x3D5 in the same cycle)
//   0x3D5  CRTC data of registers 0x00-0x18; register 0x11 bit 7 protects 0x00-0x07;
//          13h (offset) sets how far apart rows lie in memory, 14h the underline's line
//   0x3DA  read: Input Status 1; bit 3 vertical retrace (lines 412-413), the
//          other bits 0; every read resets the flip-flop
// Memory: planes 0 and 1 as the 32 KB text buffer (characters and attributes
// interleaved, as odd/even addressing shows them at segment 0xB800), plane 2
// as 64 KB of font memory (eight character maps of 256 glyphs, 32 bytes each).
// A CPU write lands where the graphics controller's memory window and the
// sequencer's map mask and memory mode send it: odd/even (an even address to
// planes 0 and 2, an odd one to planes 1 and 3, at the address's even byte) or
// sequential (the byte to every plane the mask enables, at its address).
// Not modelled: plane 3 (its writes are lost); planes 0 and 1 at odd addresses
// in sequential mode (text shows only their even bytes, which odd/even writes
// fill); write modes 1-3, set/reset, rotate, the bit mask and the latches
// (write mode 0 with every bit written, as font loaders use it); memory reads
// (the program reads no video memory); the sequencer's reset and its other
// bits of register 01h; the misc output's timing (the clock is mode 3's
// whatever it selects, 70 frames a second either way at the BIOS's settings);
// the monochrome ports (all read 0xFF, as unknown ports); Input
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
constexpr int SEQ_REGISTERS = 0x05;
constexpr int GC_REGISTERS = 0x09;
constexpr uint32_t FONT_PLANE_BYTES = 65536;

constexpr uint8_t STATUS_RETRACE = 0x08;
constexpr uint8_t PALETTE_ADDRESS_SOURCE = 0x20;

// Attribute controller and CRTC register numbers used by the rest of the machine.
enum : uint8_t {
    ATTR_MODE_CONTROL = 0x10, ATTR_PIXEL_PANNING = 0x13,
    CRTC_PRESET_ROW_SCAN = 0x08, CRTC_MAX_SCAN_LINE = 0x09, CRTC_CURSOR_START = 0x0A,
    CRTC_CURSOR_END = 0x0B, CRTC_START_HIGH = 0x0C, CRTC_START_LOW = 0x0D,
    CRTC_CURSOR_HIGH = 0x0E, CRTC_CURSOR_LOW = 0x0F, CRTC_VRETRACE_END = 0x11, CRTC_UNDERLINE_LOCATION = 0x14,
    SEQ_CLOCKING_MODE = 0x01, SEQ_MAP_MASK = 0x02, SEQ_CHAR_MAP_SELECT = 0x03, SEQ_MEMORY_MODE = 0x04,
    GC_READ_MAP = 0x04, GC_MODE = 0x05, GC_MISC = 0x06,
};

constexpr uint8_t CLOCKING_8_DOT = 0x01;  // sequencer 01h bit 0
constexpr uint32_t VGA_MEMORY_BASE = 0xA0000;  // physical address of the widest window
constexpr uint32_t TEXT_BUFFER_ADDRESS = 0xB8000;

struct Vga {
    uint8_t text[TEXT_BUFFER_BYTES];
    uint8_t font[FONT_PLANE_BYTES];  // plane 2
    uint64_t font_serial;            // of what the latch copies from plane 2; new on each change
    uint8_t misc_output;
    uint8_t seq[SEQ_REGISTERS];
    uint8_t seq_index;
    uint8_t gc[GC_REGISTERS];
    uint8_t gc_index;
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

// Power-on state, as the BIOS's start leaves it: mode 3 registers and DAC, the
// ROM's 8x16 font in character map 0, text buffer untouched (zeros).
void vga_init(Vga &vga);

// After any change to what the latch copies into a frame's glyphs: plane 2 or
// the character map select.
void font_changed(Vga &vga);
// The registers and DAC of mode 3 with cells max_scan_line + 1 lines high.
void vga_load_mode3(Vga &vga, uint8_t max_scan_line);

// Where character map n (0-7, as the character map select register numbers
// them) starts in plane 2: maps 0-3 at 16 KB steps, 4-7 8 KB above them.
uint32_t char_map_offset(uint8_t map);

// A CPU write of one byte at a physical address; false when the address lies
// outside the graphics controller's memory window.
bool vga_write_memory(Vga &vga, uint32_t address, uint8_t value);
// Whether CPU writes at segment 0xB800 go straight to the text buffer (the
// window at 0xB8000, odd/even, planes 0 and 1 enabled and no other), so that a
// run of them may be copied in one go.
bool vga_text_writes_plain(const Vga &vga);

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
