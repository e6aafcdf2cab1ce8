/*
 * Keeps the registers and memory of a VGA in one Vga struct that port and memory writes change and
 * vga_latch copies into a Frame. Port writes go through vga_out, which applies the index
 * registers, the attribute flip-flop and the CRTC write protection; memory writes are steered to
 * planes by the sequencer and graphics controller settings. Vertical retrace is not stored but
 * worked out from the dot time passed in. Changes to font memory or the character map select take
 * a new font serial, which the latch hands on with the glyphs. vga_init has to run before the
 * other calls on a Vga.
 */
#include "vga.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "clock.h"
#include "font.h"

namespace emu {
namespace {

// Mode 3's register sets, as a VGA BIOS loads them.
const uint8_t MODE3_CRTC[CRTC_REGISTERS] = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
const uint8_t MODE3_SEQ[SEQ_REGISTERS] = {0x03, 0x00, 0x03, 0x00, 0x02};
// Misc 0x0E has bits 2-3 set, window 3 at 0xB8000. With map mask 0x03 and memory mode 0x02 above,
// a mode 3 load leaves vga_text_writes_plain true.
const uint8_t MODE3_GC[GC_REGISTERS] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
constexpr uint8_t MODE3_MISC_OUTPUT = 0x67;  // colour ports, 28 MHz clock, RAM on, high page
const uint8_t MODE3_ATTR[ATTR_REGISTERS] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

constexpr uint8_t CRTC_PROTECT = 0x80;
constexpr uint8_t CRTC_OVERFLOW = 0x07;
constexpr uint8_t CRTC_LAST_PROTECTED = CRTC_OVERFLOW;
constexpr uint8_t LINE_COMPARE_BIT8 = 0x10;  // CRTC 0x07 bit 4, writable under protection
constexpr uint8_t ATTR_INDEX_BITS = 0x1F;     // the register number; bit 5 is the source bit
constexpr uint8_t ATTR_INDEX_WRITTEN = 0x3F;  // bits 6-7 of an index write are unused
constexpr uint8_t DAC_COMPONENT_BITS = 0x3F;
constexpr uint8_t SCAN_LINE_BITS = 0x1F;      // of CRTC 0x08 and 0x09
constexpr uint8_t PANNING_BITS = 0x0F;        // bits 4-7 are unused
constexpr uint8_t MODE3_CHAR_HEIGHT = 16;
constexpr uint8_t DAC_LOW_BITS = 42, DAC_HIGH_BITS = 21;
constexpr int TEXT_DAC_ENTRIES = 64;
// DAC state (port 0x3C7 read): which index register was written last.
constexpr uint8_t DAC_STATE_WRITING = 0x00, DAC_STATE_READING = 0x03;
constexpr uint8_t ATTR_COLOUR_SELECT = 0x14;
constexpr uint8_t ATTR_PALETTE_REGISTERS = 0x10;
constexpr uint8_t CRTC_OFFSET = 0x13;
constexpr uint16_t OFFSET_CELLS = 2;  // a row is the offset register's count of words, twice, in cells
constexpr uint8_t SEQ_SEQUENTIAL = 0x04;        // memory mode bit 2: odd/even off
constexpr uint8_t MAP_MASK_BITS = 0x0F;
constexpr uint8_t PLANES_EVEN = 0x05, PLANES_ODD = 0x0A;  // the planes odd/even sends each byte to
constexpr uint8_t PLANE_0 = 0x01, PLANE_1 = 0x02, PLANE_2 = 0x04;
constexpr uint8_t TEXT_PLANES = PLANE_0 | PLANE_1;
constexpr uint8_t GC_WINDOW_SHIFT = 2, GC_WINDOW_BITS = 0x03, WINDOW_B8000 = 3;
// The memory window of each setting of the graphics controller's misc bits 2-3.
struct Window {
    uint32_t base, bytes;
};
const Window WINDOWS[4] = {{0xA0000, 0x20000}, {0xA0000, 0x10000}, {0xB0000, 0x8000}, {0xB8000, 0x8000}};
constexpr uint32_t CHAR_MAP_STEP = 0x4000, CHAR_MAP_HIGH_HALF = 0x2000;  // maps 0-3, and 4-7 above them
constexpr uint8_t CHAR_MAP_LOW_BITS = 0x03;
// Character map select: map A from bits 5, 3-2, map B from bits 4, 1-0.
constexpr uint8_t MAP_A_HIGH = 0x20, MAP_B_HIGH = 0x10;

uint8_t attr_read(const Vga &vga) {
    uint8_t index = vga.attr_index & ATTR_INDEX_BITS;
    return index < ATTR_REGISTERS ? vga.attr[index] : 0xFF;
}

// The palette registers take a write only while the palette address source
// bit is 0, the display blanked (IBM's VGA; DOSBox too).
void attr_write(Vga &vga, uint8_t value) {
    const uint8_t index = vga.attr_index & ATTR_INDEX_BITS;
    // In the index state the byte also carries the palette address source bit: writing 0x00 blanks
    // the display and opens the palette registers, writing 0x20 shows the picture again and closes
    // them.
    if (!vga.attr_data_next) {
        vga.attr_index = value & ATTR_INDEX_WRITTEN;
    } else if (index < ATTR_REGISTERS && !(index < ATTR_PALETTE_REGISTERS && (vga.attr_index & PALETTE_ADDRESS_SOURCE))) {
        vga.attr[index] = value;
    }
    // The flip-flop turns even when the data was refused, so the next write is taken as an index
    // either way.
    vga.attr_data_next = !vga.attr_data_next;
}

void crtc_write(Vga &vga, uint8_t value) {
    uint8_t index = vga.crtc_index;
    if (index >= CRTC_REGISTERS) return;
    // Mode 3 loads 0x8E into register 0x11, so after a mode set registers 0x00-0x07 are locked
    // until a program clears bit 7 there.
    bool locked = (vga.crtc[CRTC_VRETRACE_END] & CRTC_PROTECT) && index <= CRTC_LAST_PROTECTED;
    if (!locked) {
        vga.crtc[index] = value;
    } else if (index == CRTC_OVERFLOW) {
        vga.crtc[index] = (vga.crtc[index] & ~LINE_COMPARE_BIT8) | (value & LINE_COMPARE_BIT8);
    }
}

void dac_write(Vga &vga, uint8_t value) {
    // The component stays 0-2, since it wraps below and a write to 0x3C8 zeroes it. The 8-bit
    // index runs from 255 on to 0, within the 256 entries.
    vga.dac[vga.dac_write_index][vga.dac_component] = value & DAC_COMPONENT_BITS;
    if (++vga.dac_component == 3) {
        vga.dac_component = 0;
        ++vga.dac_write_index;
    }
}

// Reading steps its own index and component, so it leaves a colour being written undisturbed.
uint8_t dac_read(Vga &vga) {
    uint8_t value = vga.dac[vga.dac_read_index][vga.dac_read_component];
    if (++vga.dac_read_component == 3) {
        vga.dac_read_component = 0;
        ++vga.dac_read_index;
    }
    return value;
}

// Entry n of the text palette is rgbRGB: bits 2-0 add 42, bits 5-3 add 21.
void load_text_dac(Vga &vga) {
    std::memset(vga.dac, 0, sizeof vga.dac);
    for (int n = 0; n < TEXT_DAC_ENTRIES; ++n) {
        for (int c = 0; c < 3; ++c) {
            int primary = 2 - c;  // red is bit 2, green bit 1, blue bit 0
            // Entry 0x14 (binary 010 100) has bit 2 for red at 42 and bit 4 for green at 21,
            // giving 42, 21, 0: the brown that palette register 6 selects in mode 3.
            vga.dac[n][c] = ((n >> primary) & 1) * DAC_LOW_BITS +
                            ((n >> (primary + 3)) & 1) * DAC_HIGH_BITS;
        }
    }
}

Window window(const Vga &vga) { return WINDOWS[(vga.gc[GC_MISC] >> GC_WINDOW_SHIFT) & GC_WINDOW_BITS]; }

bool odd_even(const Vga &vga) { return !(vga.seq[SEQ_MEMORY_MODE] & SEQ_SEQUENTIAL); }

// The byte of planes 0 and 1 at an even plane address lives at text[address + plane].
void write_text_plane(Vga &vga, uint32_t address, uint8_t plane, uint8_t value) {
    // The wider windows reach past the 32 KB text buffer; bytes beyond its end are dropped here.
    if (address + plane < TEXT_BUFFER_BYTES) vga.text[address + plane] = value;
}

uint8_t map_a(uint8_t select) {
    // Select 0x04 gives map A 1 and map B 0; select 0x20 gives map A 4.
    return uint8_t((select & MAP_A_HIGH ? 4 : 0) | ((select >> 2) & CHAR_MAP_LOW_BITS));
}
uint8_t map_b(uint8_t select) { return uint8_t((select & MAP_B_HIGH ? 4 : 0) | (select & CHAR_MAP_LOW_BITS)); }

void latch_char_map(const Vga &vga, uint8_t map, uint8_t (&glyphs)[CHAR_MAP_GLYPHS][GLYPH_BYTES]) {
    std::memcpy(glyphs, vga.font + char_map_offset(map), sizeof glyphs);
}

}  // namespace

uint64_t new_font_serial() {
    // One counter serves all VGAs of the process, so two of them never share a serial; atomic, as
    // they may run on different threads.
    static std::atomic<uint64_t> last{0};  // 0 stays a default frame's, whose glyphs are all clear
    return ++last;
}

void font_changed(Vga &vga) { vga.font_serial = new_font_serial(); }

uint32_t char_map_offset(uint8_t map) {
    // Map 5 starts at 0x4000 + 0x2000 = 0x6000. Map 7 starts at 0xE000, and its 8 KB end exactly
    // at the end of the 64 KB plane.
    return (map & CHAR_MAP_LOW_BITS) * CHAR_MAP_STEP + (map > CHAR_MAP_LOW_BITS ? CHAR_MAP_HIGH_HALF : 0);
}

bool vga_write_memory(Vga &vga, uint32_t address, uint8_t value) {
    const Window w = window(vga);
    if (address < w.base || address >= w.base + w.bytes) return false;
    uint32_t offset = address - w.base;
    uint8_t planes = vga.seq[SEQ_MAP_MASK] & MAP_MASK_BITS;
    if (odd_even(vga)) {
        const bool odd = offset & 1;
        // With map mask 0x03 a write to 0xB8001 keeps plane 1 alone and its offset drops to 0, so
        // the byte lands in text[1], the attribute of the first cell. Planes 0 and 1 cannot both
        // remain after this mask.
        planes &= odd ? PLANES_ODD : PLANES_EVEN;
        offset &= ~uint32_t(1);
        if (planes & TEXT_PLANES) write_text_plane(vga, offset, odd, value);
    } else {
        if ((planes & PLANE_0) && !(offset & 1)) write_text_plane(vga, offset, 0, value);
        if ((planes & PLANE_1) && !(offset & 1)) write_text_plane(vga, offset, 1, value);
    }
    // The offset test matters for the 128 KB window, which is twice the size of the font plane.
    if ((planes & PLANE_2) && offset < FONT_PLANE_BYTES) {
        vga.font[offset] = value;
        // Each byte written takes a new serial, even when it equals the old one.
        font_changed(vga);
    }
    return true;
}

bool vga_text_writes_plain(const Vga &vga) {
    return ((vga.gc[GC_MISC] >> GC_WINDOW_SHIFT) & GC_WINDOW_BITS) == WINDOW_B8000 && odd_even(vga) &&
           (vga.seq[SEQ_MAP_MASK] & MAP_MASK_BITS) == TEXT_PLANES;
}

void vga_init(Vga &vga) {
    std::memset(&vga, 0, sizeof vga);
    font_changed(vga);  // not the cleared serial of a frame that never saw this VGA
    vga_load_mode3(vga, MODE3_CHAR_HEIGHT - 1);
    // Without a font the VGA still works in mode 3, but its glyphs stay clear.
    if (!load_font()) return;
    // Glyphs sit GLYPH_BYTES apart whatever their height; the bytes after the GLYPH_LINES copied
    // stay zero from the memset.
    for (int c = 0; c < GLYPHS; ++c) std::memcpy(vga.font + c * GLYPH_BYTES, vga_font()->glyph[c], GLYPH_LINES);
}

void vga_load_mode3(Vga &vga, uint8_t max_scan_line) {
    // Copied straight into the array, because crtc_write would refuse registers 0x00-0x07 while
    // protection is on. Text and font memory are left as they are.
    std::memcpy(vga.crtc, MODE3_CRTC, sizeof vga.crtc);
    // Bits 5-7 keep mode 3's value: a max_scan_line of 7 turns 0x4F into 0x47.
    vga.crtc[CRTC_MAX_SCAN_LINE] = (MODE3_CRTC[CRTC_MAX_SCAN_LINE] & ~SCAN_LINE_BITS) | (max_scan_line & SCAN_LINE_BITS);
    std::memcpy(vga.attr, MODE3_ATTR, sizeof vga.attr);
    std::memcpy(vga.seq, MODE3_SEQ, sizeof vga.seq);
    font_changed(vga);  // the character map select
    std::memcpy(vga.gc, MODE3_GC, sizeof vga.gc);
    vga.misc_output = MODE3_MISC_OUTPUT;
    vga.seq_index = vga.gc_index = 0;
    // Index 0 with the source bit set: the display is on and the palette registers are closed to
    // writes.
    vga.attr_index = PALETTE_ADDRESS_SOURCE;
    vga.attr_data_next = false;
    load_text_dac(vga);
    vga.dac_write_index = vga.dac_read_index = 0;
    vga.dac_component = vga.dac_read_component = 0;
    vga.pel_mask = 0xFF;
    vga.crtc_index = 0;
    vga.graphics = false;
}

uint8_t vga_status(uint64_t now) {
    uint64_t line = dots_in_frame(now) / DOTS_PER_LINE;
    return line >= RETRACE_START_LINE && line < RETRACE_END_LINE ? STATUS_RETRACE : 0;
}

uint64_t vga_next_status_edge(uint64_t now) {
    const uint64_t in_frame = dots_in_frame(now), frame = now - in_frame;
    const uint64_t retrace_start = RETRACE_START_LINE * DOTS_PER_LINE, retrace_end = RETRACE_END_LINE * DOTS_PER_LINE;
    // The comparisons are strict, so a time exactly on an edge yields the following one, and a
    // caller that waits from edge to edge moves forward. Past the retrace, the next edge is the
    // start of the next frame's.
    if (in_frame < retrace_start) return frame + retrace_start;
    if (in_frame < retrace_end) return frame + retrace_end;
    return frame + DOTS_PER_FRAME + retrace_start;
}

// Two reads change state: 0x3C9 steps the DAC read position and 0x3DA resets the attribute
// flip-flop. An index past the last register reads 0xFF; on a foreign port value is left
// untouched.
bool vga_in(Vga &vga, uint16_t port, uint64_t now, uint8_t &value) {
    switch (port) {
    case 0x3C0: value = vga.attr_index; return true;
    case 0x3C1: value = attr_read(vga); return true;
    case 0x3C4: value = vga.seq_index; return true;
    case 0x3C5: value = vga.seq_index < SEQ_REGISTERS ? vga.seq[vga.seq_index] : 0xFF; return true;
    case 0x3C6: value = vga.pel_mask; return true;
    case 0x3C7: value = vga.dac_reading ? DAC_STATE_READING : DAC_STATE_WRITING; return true;
    case 0x3C8: value = vga.dac_write_index; return true;
    case 0x3C9: value = dac_read(vga); return true;
    case 0x3CC: value = vga.misc_output; return true;
    case 0x3CE: value = vga.gc_index; return true;
    case 0x3CF: value = vga.gc_index < GC_REGISTERS ? vga.gc[vga.gc_index] : 0xFF; return true;
    case 0x3D4: value = vga.crtc_index; return true;
    case 0x3D5: value = vga.crtc_index < CRTC_REGISTERS ? vga.crtc[vga.crtc_index] : 0xFF; return true;
    case 0x3DA:
        // Programs read this port before 0x3C0 to be sure that their next write there is taken as
        // an index.
        vga.attr_data_next = false;
        value = vga_status(now);
        return true;
    default: return false;
    }
}

// True means the port is the VGA's, not that the write took effect: data for an index out of range
// or a locked register is dropped and still returns true.
bool vga_out(Vga &vga, uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C0: attr_write(vga, value); return true;
    case 0x3C2: vga.misc_output = value; return true;
    case 0x3C4: vga.seq_index = value; return true;
    case 0x3C5:
        if (vga.seq_index < SEQ_REGISTERS) vga.seq[vga.seq_index] = value;
        // Plane 2 is unchanged, but the latch now copies its glyphs from other maps.
        if (vga.seq_index == SEQ_CHAR_MAP_SELECT) font_changed(vga);
        return true;
    case 0x3C6: vga.pel_mask = value; return true;
    case 0x3C7:
        vga.dac_read_index = value;
        // Setting either DAC index starts again at red, even if the previous colour was left half
        // done.
        vga.dac_read_component = 0;
        vga.dac_reading = true;
        return true;
    case 0x3C8:
        vga.dac_write_index = value;
        vga.dac_component = 0;
        vga.dac_reading = false;
        return true;
    case 0x3C9: dac_write(vga, value); return true;
    case 0x3CE: vga.gc_index = value; return true;
    case 0x3CF:
        if (vga.gc_index < GC_REGISTERS) vga.gc[vga.gc_index] = value;
        return true;
    case 0x3D4: vga.crtc_index = value; return true;
    case 0x3D5: crtc_write(vga, value); return true;
    default: return false;
    }
}

void vga_latch(const Vga &vga, Frame &frame) {
    frame.start_address = uint16_t(vga.crtc[CRTC_START_HIGH] << 8 | vga.crtc[CRTC_START_LOW]);
    // Mode 3's offset 0x28 gives 40 * 2 = 80 cells, rows without a gap; a larger value leaves
    // cells between rows that do not show.
    frame.row_cells = uint16_t(vga.crtc[CRTC_OFFSET] * OFFSET_CELLS);
    for (int row = 0; row < FRAME_ROWS; ++row) {
        const uint32_t first = frame.start_address + uint32_t(row) * frame.row_cells;
        // One cell more than the screen is wide: the extra one goes to beyond, for the strip that
        // pixel panning uncovers at the right edge.
        for (int col = 0; col <= TEXT_COLUMNS; ++col) {
            // Addresses count cells of two bytes: cell 16383 is at byte 32766 and cell 16384 is
            // back at 0. The result is even, so at + 1 stays inside the buffer.
            const uint32_t at = (first + uint32_t(col)) * 2 % TEXT_BUFFER_BYTES;  // wraps at 32 KB
            uint8_t *to = col < TEXT_COLUMNS ? frame.text + row * ROW_BYTES + 2 * col : frame.beyond[row];
            to[0] = vga.text[at];
            to[1] = vga.text[at + 1];
        }
    }
    std::memcpy(frame.dac, vga.dac, sizeof frame.dac);
    std::memcpy(frame.palette, vga.attr, sizeof frame.palette);
    frame.mode_control = vga.attr[ATTR_MODE_CONTROL];
    frame.pixel_panning = vga.attr[ATTR_PIXEL_PANNING] & PANNING_BITS;
    frame.display_on = (vga.attr_index & PALETTE_ADDRESS_SOURCE) != 0;
    frame.graphics = vga.graphics;
    frame.preset_row_scan = vga.crtc[CRTC_PRESET_ROW_SCAN] & SCAN_LINE_BITS;
    frame.max_scan_line = vga.crtc[CRTC_MAX_SCAN_LINE] & SCAN_LINE_BITS;
    frame.cursor_start = vga.crtc[CRTC_CURSOR_START];
    frame.cursor_end = vga.crtc[CRTC_CURSOR_END];
    frame.cursor_location = uint16_t(vga.crtc[CRTC_CURSOR_HIGH] << 8 | vga.crtc[CRTC_CURSOR_LOW]);
    frame.clocking_mode = vga.seq[SEQ_CLOCKING_MODE];
    frame.colour_select = vga.attr[ATTR_COLOUR_SELECT];
    frame.pel_mask = vga.pel_mask;
    frame.underline_location = vga.crtc[CRTC_UNDERLINE_LOCATION] & SCAN_LINE_BITS;
    frame.font_serial = vga.font_serial;
    // Map B comes first because a VGA uses it for characters whose attribute bit 3 is 0, and map A
    // for those with it set; the glyphs index is thus that bit.
    latch_char_map(vga, map_b(vga.seq[SEQ_CHAR_MAP_SELECT]), frame.glyphs[0]);
    latch_char_map(vga, map_a(vga.seq[SEQ_CHAR_MAP_SELECT]), frame.glyphs[1]);
}

}  // namespace emu
