#include "bios_video.h"

#include <algorithm>
#include <cstring>

#include "bios_data.h"
#include "font.h"

namespace emu {
namespace {

constexpr uint8_t TEXT_COLUMNS_80 = 80;
constexpr uint16_t PAGE_ALIGN = 4096;
constexpr uint8_t DEFAULT_CURSOR_START = 6, DEFAULT_CURSOR_END = 7;
constexpr uint8_t GRAPHICS_ROWS = 30;
constexpr uint8_t ROW_SCAN_BITS = 0x1F;
constexpr int TEXT_LINES = 400;
// AL of AH=11h: the character generator's loads; 10h-14h also set the cells to the font's height.
enum : uint8_t {
    LOAD_USER_FONT = 0x00, LOAD_8X14_FONT = 0x01, LOAD_8X8_FONT = 0x02, SELECT_CHAR_MAPS = 0x03,
    LOAD_8X16_FONT = 0x04, LOAD_AND_SET_HEIGHT = 0x10,
};
constexpr uint8_t CHAR_MAP_NUMBER_BITS = 0x07;
constexpr uint8_t MODE3_MODE_SELECT = 0x29;  // data area 0x65: 80 columns, video on, blink
constexpr uint8_t MODE_SELECT_BLINK = 0x20;
constexpr uint8_t ATTR_MODE_BLINK = 0x08;    // attribute mode control bit 3
constexpr uint8_t TOGGLE_BLINK = 0x03;       // AL of AH=10h
// Cursor start bits 5-6: 01 is the CGA's invisible cursor, which the VGA BIOS
// writes as a start below any cell (emulation on or off). Bits 5-7 of either
// value are options, which the emulation leaves alone.
constexpr uint8_t CURSOR_BLINK_BITS = 0x60, CURSOR_INVISIBLE = 0x20, CURSOR_INVISIBLE_START = 0x1E;
constexpr uint8_t CURSOR_OPTION_BITS = 0xE0;
constexpr uint8_t CGA_TOP_LINES_LAST = 3;    // a cursor ending on lines 0-3 is not scaled
constexpr uint8_t CGA_THIN_CURSOR_SPAN = 2;  // end - start of a cursor of at most 3 lines
constexpr uint8_t CGA_TOP_START_LAST = 2;    // a taller one starting on lines 0-2 keeps its start
constexpr uint8_t TALL_CELL_LINES = 13;      // taller cells keep their last line clear
constexpr uint8_t CURSOR_EMULATION_OFF = 0x01;
// 0x87 after a mode set: 256 KB of video memory, the VGA active; bit 7 when
// the mode set kept the buffer.
constexpr uint8_t VIDEO_CONTROL_MODE_SET = 0x60, BUFFER_KEPT = 0x80;

uint16_t lo_hi(uint8_t hi, uint8_t lo) { return uint16_t(hi << 8 | lo); }
uint8_t hi(uint16_t v) { return uint8_t(v >> 8); }
uint8_t lo(uint16_t v) { return uint8_t(v); }

struct CursorLines {
    uint8_t start, end;
};

// A CGA program's cursor lines, counted in an 8-line cell, as the VGA BIOS's
// cursor emulation scales them to cells `height` lines tall. A shape with
// option bits, or one that ends on the cell's top lines, stays as it is.
CursorLines emulated_cursor(uint8_t start, uint8_t end, uint8_t height) {
    uint8_t bottom = uint8_t(height - 1);
    if ((start | end) & CURSOR_OPTION_BITS) return {start, end};
    if (end < start) return end ? CursorLines{end, bottom} : CursorLines{start, end};
    if (end <= CGA_TOP_LINES_LAST) return {start, end};
    if (end - start > CGA_THIN_CURSOR_SPAN) {
        // A tall cursor: to the bottom, from its start near the top or else from the middle.
        return {start <= CGA_TOP_START_LAST ? start : uint8_t(height / 2), bottom};
    }
    // A thin one keeps its height at the bottom; in tall cells one line up,
    // over the line that the underline attribute takes.
    uint8_t last = height > TALL_CELL_LINES ? uint8_t(bottom - 1) : bottom;
    return {uint8_t(last - (end - start)), last};
}

void write_cursor_lines(Vga &vga, CursorLines lines) {
    vga.crtc[CRTC_CURSOR_START] = lines.start & 0x3F;
    vga.crtc[CRTC_CURSOR_END] = lines.end & 0x1F;
}

// INT 10h AH=01h: the data area keeps the shape as given, the CRTC gets it
// scaled unless the data area turns the emulation off.
void set_cursor_shape(Vga &vga, uint8_t *bda, uint8_t start, uint8_t end) {
    bda[BDA_CURSOR_START] = start;
    bda[BDA_CURSOR_END] = end;
    CursorLines lines{start, end};
    if ((start & CURSOR_BLINK_BITS) == CURSOR_INVISIBLE) {
        lines = {CURSOR_INVISIBLE_START, 0};
    } else if (!(bda[BDA_VIDEO_CONTROL] & CURSOR_EMULATION_OFF)) {
        lines = emulated_cursor(start, end, uint8_t(bda_word(bda, BDA_CHAR_HEIGHT)));
    }
    write_cursor_lines(vga, lines);
}

uint32_t cell_offset(const uint8_t *bda, uint8_t page, uint8_t row, uint8_t col) {
    uint32_t columns = bda_word(bda, BDA_COLUMNS);
    uint32_t page_start = uint32_t(bda_word(bda, BDA_PAGE_SIZE)) * page;
    return (page_start + (row * columns + col) * 2) % TEXT_BUFFER_BYTES;
}

void scroll_up(Vga &vga, const uint8_t *bda, const pc_regs &regs) {
    uint8_t lines = lo(regs.ax), attr = hi(regs.bx);
    int top = hi(regs.cx), left = lo(regs.cx), bottom = hi(regs.dx), right = lo(regs.dx);
    int last_row = bda[BDA_ROWS_LESS_ONE], last_col = bda_word(bda, BDA_COLUMNS) - 1;
    if (bottom > last_row) bottom = last_row;
    if (right > last_col) right = last_col;
    int height = bottom - top + 1;
    if (top > bottom || left > right) return;
    if (lines == 0 || lines >= height) lines = uint8_t(height);
    for (int row = top; row <= bottom; ++row) {
        int from = row + lines;
        for (int col = left; col <= right; ++col) {
            uint32_t dst = cell_offset(bda, 0, uint8_t(row), uint8_t(col));
            if (from <= bottom) {
                uint32_t src = cell_offset(bda, 0, uint8_t(from), uint8_t(col));
                vga.text[dst] = vga.text[src];
                vga.text[dst + 1] = vga.text[src + 1];
            } else {
                vga.text[dst] = ' ';
                vga.text[dst + 1] = attr;
            }
        }
    }
}

void read_cell(const Vga &vga, const uint8_t *bda, pc_regs &regs) {
    uint8_t page = hi(regs.bx) & 7;
    uint8_t col = bda[BDA_CURSOR_POSITIONS + 2 * page], row = bda[BDA_CURSOR_POSITIONS + 2 * page + 1];
    uint32_t at = cell_offset(bda, page, row, col);
    regs.ax = lo_hi(vga.text[at + 1], vga.text[at]);
}

void clear_text(Vga &vga) {
    for (uint32_t i = 0; i < TEXT_BUFFER_BYTES; i += 2) {
        vga.text[i] = lo(BLANK_CELL);
        vga.text[i + 1] = hi(BLANK_CELL);
    }
}

// The data area's rows, cell height and page size.
void set_rows(uint8_t *bda, uint8_t rows, uint8_t char_height) {
    uint16_t page_bytes = uint16_t(rows * TEXT_COLUMNS_80 * 2);
    bda_set_word(bda, BDA_PAGE_SIZE, uint16_t((page_bytes + PAGE_ALIGN - 1) / PAGE_ALIGN * PAGE_ALIGN));
    bda[BDA_ROWS_LESS_ONE] = uint8_t(rows - 1);
    bda_set_word(bda, BDA_CHAR_HEIGHT, char_height);
}

// `count` glyphs of `height` bytes each from `glyphs` into character map `map`
// from character `first` on, 32 bytes a glyph, plane 2 wrapping at 64 KB.
void load_glyphs(Vga &vga, uint8_t map, const uint8_t *glyphs, uint16_t first, uint16_t count, uint8_t height) {
    const uint32_t base = char_map_offset(map & CHAR_MAP_NUMBER_BITS);
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t line = 0; line < height; ++line)
            vga.font[(base + (first + i) * GLYPH_BYTES + line) % FONT_PLANE_BYTES] = glyphs[i * height + line];
    font_changed(vga);
}

// Cells `height` lines tall, as many rows as the 400 lines hold. The
// vertical display end and the cursor registers stay as they were, as
// DOSBox's VGA BIOS leaves them: a partial last row shows.
void set_cell_height(Vga &vga, uint8_t *bda, uint8_t height) {
    vga.crtc[CRTC_MAX_SCAN_LINE] = uint8_t((vga.crtc[CRTC_MAX_SCAN_LINE] & ~ROW_SCAN_BITS) | ((height - 1) & ROW_SCAN_BITS));
    set_rows(bda, uint8_t(TEXT_LINES / height), height);
}

// The ROM's font of `height` lines (8, 14 or 16) into a character map; none
// when console-data's fonts cannot be read (load_font says why).
void load_rom_font(Vga &vga, uint8_t map, uint8_t height) {
    if (!load_font()) return;
    const Font &rom = *vga_font();
    const uint8_t *glyphs = height == SHORT_GLYPH_LINES    ? &rom.short_glyph[0][0]
                            : height == MIDDLE_GLYPH_LINES ? &rom.middle_glyph[0][0]
                                                           : &rom.glyph[0][0];
    load_glyphs(vga, map, glyphs, 0, GLYPHS, height);
}

// AH=11h: AL 00h/10h a font from ES:BP (CX glyphs from DX, BH bytes each);
// 01h/11h, 02h/12h, 04h/14h the ROM's 8x14, 8x8 and 8x16 fonts; BL the map.
// 03h: BL into the character map select register.
void character_generator(Vga &vga, uint8_t *bda, const pc_regs &regs, const uint8_t *table) {
    const uint8_t function = lo(regs.ax), map = lo(regs.bx);
    uint8_t height;
    switch (function & ~LOAD_AND_SET_HEIGHT) {
    case SELECT_CHAR_MAPS:
        if (function == SELECT_CHAR_MAPS) vga.seq[SEQ_CHAR_MAP_SELECT] = map;
        font_changed(vga);  // even when unchanged: a new serial is always safe
        return;
    case LOAD_USER_FONT:
        height = hi(regs.bx);
        if (!table || height == 0) return;
        load_glyphs(vga, map, table, regs.dx, regs.cx, height);
        break;
    case LOAD_8X14_FONT: load_rom_font(vga, map, height = MIDDLE_GLYPH_LINES); break;
    case LOAD_8X8_FONT: load_rom_font(vga, map, height = SHORT_GLYPH_LINES); break;
    case LOAD_8X16_FONT: load_rom_font(vga, map, height = GLYPH_LINES); break;
    default: return;
    }
    if (function & LOAD_AND_SET_HEIGHT) set_cell_height(vga, bda, uint8_t(std::min<int>(height, GLYPH_BYTES)));
}

// AX=1003h: BL 0 gives the attribute's bit 7 to the background's intensity,
// 1 to blinking. The BIOS leaves the flip-flop in its index state, the display on.
void toggle_blink(Vga &vga, uint8_t *bda, uint8_t blink) {
    if (blink > 1) return;
    uint8_t &mode = vga.attr[ATTR_MODE_CONTROL];
    mode = uint8_t(blink ? mode | ATTR_MODE_BLINK : mode & ~ATTR_MODE_BLINK);
    bda[BDA_MODE_SELECT] = uint8_t(blink ? bda[BDA_MODE_SELECT] | MODE_SELECT_BLINK
                                         : bda[BDA_MODE_SELECT] & ~MODE_SELECT_BLINK);
    vga.attr_index |= PALETTE_ADDRESS_SOURCE;
    vga.attr_data_next = false;
}

}  // namespace

void bios_set_mode(Vga &vga, uint8_t *bda, uint8_t mode, bool clear, uint8_t rows, uint8_t char_height) {
    bool text = mode == 2 || mode == TEXT_MODE;
    if (!text) rows = GRAPHICS_ROWS;
    vga_load_mode3(vga, uint8_t(char_height - 1));
    load_rom_font(vga, 0, char_height);
    vga.graphics = !text;
    if (clear) clear_text(vga);
    bda[BDA_VIDEO_MODE] = mode;
    bda[BDA_MODE_SELECT] = MODE3_MODE_SELECT;
    bda_set_word(bda, BDA_COLUMNS, TEXT_COLUMNS_80);
    set_rows(bda, rows, char_height);
    bda_set_word(bda, BDA_PAGE_START, 0);
    std::memset(bda + BDA_CURSOR_POSITIONS, 0, 16);
    bda[BDA_ACTIVE_PAGE] = 0;
    bda_set_word(bda, BDA_CRTC_BASE, 0x3D4);
    bda[BDA_VIDEO_CONTROL] = uint8_t(VIDEO_CONTROL_MODE_SET | (clear ? 0 : BUFFER_KEPT) |
                                     (bda[BDA_VIDEO_CONTROL] & CURSOR_EMULATION_OFF));
    // The mode's own cursor, the underline scaled to its cells, whatever the emulation bit says.
    bda[BDA_CURSOR_START] = DEFAULT_CURSOR_START;
    bda[BDA_CURSOR_END] = DEFAULT_CURSOR_END;
    write_cursor_lines(vga, emulated_cursor(DEFAULT_CURSOR_START, DEFAULT_CURSOR_END, char_height));
    bios_set_cursor_position(vga, bda, 0, 0, 0);
}

void bios_set_cursor_position(Vga &vga, uint8_t *bda, uint8_t page, uint8_t row, uint8_t col) {
    page &= 7;
    bda[BDA_CURSOR_POSITIONS + 2 * page] = col;
    bda[BDA_CURSOR_POSITIONS + 2 * page + 1] = row;
    if (page != bda[BDA_ACTIVE_PAGE]) return;
    uint16_t cell = uint16_t(cell_offset(bda, page, row, col) / 2);
    vga.crtc[CRTC_CURSOR_HIGH] = hi(cell);
    vga.crtc[CRTC_CURSOR_LOW] = lo(cell);
}

bool bios_int10(Vga &vga, uint8_t *bda, pc_regs &regs, const uint8_t *table) {
    switch (hi(regs.ax)) {
    case 0x00:
        bios_set_mode(vga, bda, lo(regs.ax) & 0x7F, !(regs.ax & 0x80));
        return true;
    case 0x01: set_cursor_shape(vga, bda, hi(regs.cx), lo(regs.cx)); break;
    case 0x02: bios_set_cursor_position(vga, bda, hi(regs.bx), hi(regs.dx), lo(regs.dx)); break;
    case 0x06: scroll_up(vga, bda, regs); break;
    case 0x08: read_cell(vga, bda, regs); break;
    case 0x10:
        if (lo(regs.ax) == TOGGLE_BLINK) toggle_blink(vga, bda, lo(regs.bx));
        break;
    case 0x11: character_generator(vga, bda, regs, table); break;
    case 0x0F:
        regs.ax = lo_hi(uint8_t(bda_word(bda, BDA_COLUMNS)), bda[BDA_VIDEO_MODE]);
        regs.bx = lo_hi(bda[BDA_ACTIVE_PAGE], lo(regs.bx));
        break;
    default: break;
    }
    return false;
}

}  // namespace emu
