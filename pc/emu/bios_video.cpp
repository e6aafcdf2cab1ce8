#include "bios_video.h"

#include <cstring>

#include "bios_data.h"

namespace emu {
namespace {

constexpr uint8_t TEXT_COLUMNS_80 = 80;
constexpr uint16_t PAGE_ALIGN = 4096;
constexpr uint8_t DEFAULT_CURSOR_START = 6, DEFAULT_CURSOR_END = 7;
constexpr uint8_t GRAPHICS_ROWS = 30;
constexpr uint8_t LOAD_8X8_FONT = 0x12;  // AL of AH=11h
constexpr uint8_t SHORT_CELL_LINES = 8, ROW_SCAN_BITS = 0x1F;
constexpr int TEXT_LINES = 400;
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

// AX=1112h: the 8x8 font in 8-line cells, as many rows as the 400 lines hold.
// The cursor registers stay as they were, as DOSBox's VGA BIOS leaves them.
void load_8x8_font(Vga &vga, uint8_t *bda) {
    vga.crtc[CRTC_MAX_SCAN_LINE] = uint8_t((vga.crtc[CRTC_MAX_SCAN_LINE] & ~ROW_SCAN_BITS) | (SHORT_CELL_LINES - 1));
    set_rows(bda, TEXT_LINES / SHORT_CELL_LINES, SHORT_CELL_LINES);
}

}  // namespace

void bios_set_mode(Vga &vga, uint8_t *bda, uint8_t mode, bool clear, uint8_t rows, uint8_t char_height) {
    bool text = mode == 2 || mode == TEXT_MODE;
    if (!text) rows = GRAPHICS_ROWS;
    vga_load_mode3(vga, uint8_t(char_height - 1));
    vga.graphics = !text;
    if (clear) clear_text(vga);
    bda[BDA_VIDEO_MODE] = mode;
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

bool bios_int10(Vga &vga, uint8_t *bda, pc_regs &regs) {
    switch (hi(regs.ax)) {
    case 0x00:
        bios_set_mode(vga, bda, lo(regs.ax) & 0x7F, !(regs.ax & 0x80));
        return true;
    case 0x01: set_cursor_shape(vga, bda, hi(regs.cx), lo(regs.cx)); break;
    case 0x02: bios_set_cursor_position(vga, bda, hi(regs.bx), hi(regs.dx), lo(regs.dx)); break;
    case 0x06: scroll_up(vga, bda, regs); break;
    case 0x08: read_cell(vga, bda, regs); break;
    case 0x11:
        if (lo(regs.ax) == LOAD_8X8_FONT) load_8x8_font(vga, bda);
        break;
    case 0x0F:
        regs.ax = lo_hi(uint8_t(bda_word(bda, BDA_COLUMNS)), bda[BDA_VIDEO_MODE]);
        regs.bx = lo_hi(bda[BDA_ACTIVE_PAGE], lo(regs.bx));
        break;
    default: break;
    }
    return false;
}

}  // namespace emu
