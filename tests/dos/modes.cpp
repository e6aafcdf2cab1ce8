// The art modes probe: the VGA states that text art is drawn for, one screen
// each, shown until Esc is pressed and released, then the next. The same
// source runs as MODES.EXE in DOSBox and on the emulated PC (emu-modes), and
// the picture test compares the two screen by screen (test_modes.py, which
// holds the list of the states' names in this order).
//
// Each state starts from a mode set, makes its changes through the BIOS and
// the ports as an art viewer would, and draws the test card: the 256
// characters, the 256 attributes (blinking ones among them), line-drawing
// characters, and rows of mixed cells below, as many rows as the cells give.
#include "pc/pc.h"
#include "tests/dos/data_ref.h"
#include "tests/dos/esc_key.h"

static const uint16_t SET_MODE_3 = 0x0003, SET_CURSOR_SHAPE = 0x0100, TOGGLE_BLINK = 0x1003;
static const uint16_t LOAD_FONT = 0x1100, LOAD_FONT_SET_HEIGHT = 0x1110, LOAD_ROM_8X14 = 0x1111;
static const uint16_t SELECT_CHAR_MAPS = 0x1103;
static const uint16_t CURSOR_OFF = 0x2000;
static const uint16_t ATTR_PORT = 0x3C0, STATUS_PORT = 0x3DA, SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5;
static const uint16_t MISC_WRITE = 0x3C2, MISC_READ = 0x3CC, CRTC_INDEX = 0x3D4;
static const uint16_t DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9, PEL_MASK = 0x3C6;
static const uint8_t PALETTE_ADDRESS_SOURCE = 0x20, ATTR_PIXEL_PANNING = 0x13;
static const uint8_t SEQ_RESET = 0x00, SEQ_CLOCKING_MODE = 0x01, CLOCKING_8_DOT = 0x01, SYNC_RESET = 0x01;
static const uint8_t SEQ_RUN = 0x03, MISC_CLOCK_BITS = 0x0C;  // 00: 25 MHz, 01: 28 MHz
static const uint8_t CRTC_MAX_SCAN_LINE = 0x09, CRTC_START_LOW = 0x0D, CRTC_OFFSET = 0x13;
static const uint8_t SCAN_LINE_BITS = 0x1F;
static const uint8_t CARD_ROWS = 51, COLUMNS = 80;
static const uint8_t MAX_GLYPH_LINES = 32;
static const uint16_t GLYPHS = 256;

static uint8_t font_table[GLYPHS * MAX_GLYPH_LINES];

static void bios_video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx)
{
    struct pc_regs regs = {ax, bx, cx, dx};
    pc_int10(&regs);
}

static void attr_write(uint8_t index, uint8_t value)
{
    pc_inb(STATUS_PORT);
    pc_outb(ATTR_PORT, (uint8_t)(index | PALETTE_ADDRESS_SOURCE));
    pc_outb(ATTR_PORT, value);
}

static void crtc_write(uint8_t index, uint8_t value)
{
    pc_outw(CRTC_INDEX, (uint16_t)(value << 8 | index));
}

// The cell of the card at (row, col): characters, attributes, line drawing,
// then mixed cells.
static uint16_t card_cell(uint8_t row, uint8_t col)
{
    static const uint8_t ATTR_CELL[5] = {'g', 0xC4, 0xB1, 0xDF, 'W'};
    if (row < 8) {
        uint8_t c = (uint8_t)(row * 32 + col / 2 % 32);
        return (uint16_t)((col % 2 ? ' ' : c) | (row % 2 ? 0x0F : 0x07) << 8);
    }
    if (row < 24) {
        uint8_t attr = (uint8_t)((row - 8) << 4 | col / 5 % 16);
        return (uint16_t)(ATTR_CELL[col % 5] | attr << 8);
    }
    if (row == 24)
        return (uint16_t)((0xC0 + col % 32) | (col < 32 ? 0x1E : col < 64 ? 0x4F : 0x2A) << 8);
    return (uint16_t)((uint8_t)(row * 7 + col * 3) | (uint8_t)(row * 13 + col * 5) << 8);
}

static void draw_card(uint8_t columns)
{
    for (uint8_t row = 0; row < CARD_ROWS; row++) {
        for (uint8_t col = 0; col < columns; col++) {
            uint16_t cell = card_cell(row, (uint8_t)(col % COLUMNS + col / COLUMNS * 3));
            uint16_t at = (uint16_t)(2 * (row * columns + col));
            pc_video_write_byte(at, (uint8_t)cell);
            pc_video_write_byte((uint16_t)(at + 1), (uint8_t)(cell >> 8));
        }
    }
}

static void fresh_mode(void)
{
    bios_video(SET_MODE_3, 0, 0, 0);
    bios_video(SET_CURSOR_SHAPE, 0, CURSOR_OFF, 0);
}

static void show(uint8_t columns)
{
    draw_card(columns);
    wait_for_esc();
}

// 8-dot cells as art viewers set them: the 25 MHz clock, the sequencer's
// clocking mode under a synchronous reset, and no panning.
static void set_8_dot(void)
{
    pc_outb(MISC_WRITE, (uint8_t)(pc_inb(MISC_READ) & ~MISC_CLOCK_BITS));
    pc_outb(SEQ_INDEX, SEQ_CLOCKING_MODE);
    uint8_t clocking = pc_inb(SEQ_DATA);
    pc_outw(SEQ_INDEX, SEQ_RESET | SYNC_RESET << 8);
    pc_outw(SEQ_INDEX, (uint16_t)(SEQ_CLOCKING_MODE | (clocking | CLOCKING_8_DOT) << 8));
    pc_outw(SEQ_INDEX, SEQ_RESET | SEQ_RUN << 8);
    attr_write(ATTR_PIXEL_PANNING, 0);
}

// A font of its own for each height: every line of every glyph differs, so
// that a line shown from the wrong place shows.
static void make_font(uint8_t height, uint8_t salt)
{
    for (uint16_t c = 0; c < GLYPHS; c++) {
        for (uint8_t line = 0; line < height; line++) {
            uint8_t turn = (uint8_t)(line % 8);
            uint8_t bits = (uint8_t)(c << turn | c >> (8 - turn));
            font_table[c * height + line] = (uint8_t)(bits ^ (line * 0x11) ^ salt);
        }
    }
}

static void load_font(uint16_t ax, uint8_t height, uint8_t map)
{
    struct pc_regs regs;
    regs.ax = ax;
    regs.bx = (uint16_t)(height << 8 | map);
    regs.cx = GLYPHS;
    regs.dx = 0;
    pc_int10_table(&regs, data_ref(font_table));
}

static void user_font_state(uint8_t height)
{
    fresh_mode();
    make_font(height, height);
    load_font(LOAD_FONT_SET_HEIGHT, height, 0);
    show(COLUMNS);
}

// Palette register i at (i * step + first) mod 64 (written with the display
// off, as they must be), the 64 DAC entries of text mode a ramp.
static void change_palette(uint8_t step, uint8_t first)
{
    for (uint8_t i = 0; i < 16; i++) {
        pc_inb(STATUS_PORT);
        pc_outb(ATTR_PORT, i);
        pc_outb(ATTR_PORT, (uint8_t)((i * step + first) % 64));
    }
    pc_inb(STATUS_PORT);
    pc_outb(ATTR_PORT, PALETTE_ADDRESS_SOURCE);
    pc_outb(DAC_WRITE_INDEX, 0);
    for (uint8_t n = 0; n < 64; n++) {
        pc_outb(DAC_DATA, (uint8_t)(n * 3 % 64));
        pc_outb(DAC_DATA, (uint8_t)(63 - n));
        pc_outb(DAC_DATA, (uint8_t)(n * 7 % 64));
    }
}

// Rows of 160 cells in memory, the display 3 cells in, at a panning.
static void wide_rows(uint8_t panning)
{
    crtc_write(CRTC_OFFSET, COLUMNS);
    crtc_write(CRTC_START_LOW, 3);
    attr_write(ATTR_PIXEL_PANNING, panning);
    show(2 * COLUMNS);
}

int pc_main(void)
{
    hook_keyboard();

    fresh_mode();  // 9-dot cells, blink on
    show(COLUMNS);

    fresh_mode();
    set_8_dot();
    show(COLUMNS);

    fresh_mode();  // iCE colours
    bios_video(TOGGLE_BLINK, 0, 0, 0);
    show(COLUMNS);

    fresh_mode();
    bios_video(TOGGLE_BLINK, 0, 0, 0);
    bios_video(TOGGLE_BLINK, 1, 0, 0);
    show(COLUMNS);

    fresh_mode();
    bios_video(LOAD_ROM_8X14, 0, 0, 0);
    show(COLUMNS);

    user_font_state(16);
    user_font_state(14);
    user_font_state(10);
    user_font_state(8);
    user_font_state(32);

    fresh_mode();  // 512 characters: attribute bit 3 set picks map 1, clear map 0
    make_font(16, 0x5A);
    load_font(LOAD_FONT, 16, 1);
    bios_video(SELECT_CHAR_MAPS, 0x04, 0, 0);
    show(COLUMNS);

    fresh_mode();  // 12-line cells straight through the CRTC: a partial last row
    pc_outb(CRTC_INDEX, CRTC_MAX_SCAN_LINE);
    pc_outb(CRTC_INDEX + 1, (uint8_t)((pc_inb(CRTC_INDEX + 1) & ~SCAN_LINE_BITS) | 11));
    show(COLUMNS);

    fresh_mode();
    change_palette(5, 3);
    show(COLUMNS);

    // The PEL mask over the palette registers at 0-15, as art viewers set
    // them for a file's palette: DOSBox masks the colour number where a VGA
    // masks the palette register's value, the same number here.
    fresh_mode();
    change_palette(1, 0);
    pc_outb(PEL_MASK, 0x2D);
    show(COLUMNS);

    // Unpanned only (8 in 9-dot cells, 0 in 8-dot cells): DOSBox pans unlike
    // a VGA at any row width. In 8-dot cells it ignores the panning; in 9-dot
    // cells it shifts the glyphs' eight dots and keeps the ninth column at
    // every ninth pixel of the screen, splitting each glyph around it.
    fresh_mode();
    wide_rows(8);

    fresh_mode();
    set_8_dot();
    wide_rows(0);

    unhook_keyboard();
    bios_video(SET_MODE_3, 0, 0, 0);
    return 0;
}
