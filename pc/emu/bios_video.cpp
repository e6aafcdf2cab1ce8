#include "bios_video.h"

#include <cstring>

#include "bios_data.h"

namespace emu {
namespace {

constexpr uint8_t TEXT_COLUMNS_80 = 80;
constexpr uint16_t PAGE_ALIGN = 4096;
constexpr uint8_t DEFAULT_CURSOR_START = 6, DEFAULT_CURSOR_END = 7;
constexpr uint8_t GRAPHICS_ROWS = 30;

uint16_t lo_hi(uint8_t hi, uint8_t lo) { return uint16_t(hi << 8 | lo); }
uint8_t hi(uint16_t v) { return uint8_t(v >> 8); }
uint8_t lo(uint16_t v) { return uint8_t(v); }

void set_cursor_shape(Vga &vga, uint8_t *bda, uint8_t start, uint8_t end) {
    bda[BDA_CURSOR_START] = start;
    bda[BDA_CURSOR_END] = end;
    vga.crtc[CRTC_CURSOR_START] = start & 0x3F;
    vga.crtc[CRTC_CURSOR_END] = end & 0x1F;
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

}  // namespace

void bios_set_mode(Vga &vga, uint8_t *bda, uint8_t mode, bool clear, uint8_t rows, uint8_t char_height) {
    bool text = mode == 2 || mode == TEXT_MODE;
    if (!text) rows = GRAPHICS_ROWS;
    vga_load_mode3(vga, uint8_t(char_height - 1));
    vga.graphics = !text;
    if (clear) clear_text(vga);
    uint16_t page_bytes = uint16_t(rows * TEXT_COLUMNS_80 * 2);
    bda[BDA_VIDEO_MODE] = mode;
    bda_set_word(bda, BDA_COLUMNS, TEXT_COLUMNS_80);
    bda_set_word(bda, BDA_PAGE_SIZE, uint16_t((page_bytes + PAGE_ALIGN - 1) / PAGE_ALIGN * PAGE_ALIGN));
    bda_set_word(bda, BDA_PAGE_START, 0);
    std::memset(bda + BDA_CURSOR_POSITIONS, 0, 16);
    bda[BDA_ACTIVE_PAGE] = 0;
    bda_set_word(bda, BDA_CRTC_BASE, 0x3D4);
    bda[BDA_ROWS_LESS_ONE] = uint8_t(rows - 1);
    bda_set_word(bda, BDA_CHAR_HEIGHT, char_height);
    set_cursor_shape(vga, bda, DEFAULT_CURSOR_START, DEFAULT_CURSOR_END);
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
    case 0x0F:
        regs.ax = lo_hi(uint8_t(bda_word(bda, BDA_COLUMNS)), bda[BDA_VIDEO_MODE]);
        regs.bx = lo_hi(bda[BDA_ACTIVE_PAGE], lo(regs.bx));
        break;
    default: break;
    }
    return false;
}

}  // namespace emu
