// The BIOS video services: clearing, the cursor and the choice of mode.
#include "display/display.h"

// Each operation packs its arguments into register pairs and goes through bios_video to interrupt
// 10h. ensure_text_mode has to run before clear_screen, whose fill attribute it records. The row,
// cell and panning globals describe the current screen to the other display code, and
// set_text_mode returns them to mode 3's values.
static const uint8_t SET_MODE = 0x00;
static const uint8_t SET_CURSOR_SHAPE = 0x01;
static const uint8_t SET_CURSOR_POSITION = 0x02;
static const uint8_t SCROLL_UP = 0x06;
static const uint8_t READ_CHAR_ATTR = 0x08;
static const uint8_t GET_MODE = 0x0F;

static const uint8_t TEXT_MODE_3 = 0x03;
static const uint8_t ATTR_MASK = 0x7F;          // bit 7 is blink, never kept
static const uint16_t BIOS_ROWS_LESS_ONE = 0x84; // data area byte: rows on screen less one
static const uint8_t MODE_3_CELL_LINES = 16;

uint8_t startup_attr;
uint8_t text_rows = SCREEN_ROWS;
uint16_t row_cells = SCREEN_COLUMNS;
uint8_t cell_lines = MODE_3_CELL_LINES;
uint16_t pan_unshifted = PAN_UNSHIFTED;

static uint16_t word(uint8_t high, uint8_t low)
{
    return (uint16_t)((high << 8) | low);
}

static struct pc_regs bios_video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx)
{
    struct pc_regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    pc_int10(&regs);
    return regs;
}

void clear_screen(void)
{
    // A scroll count of 0 blanks the whole window; with 25 rows its bottom right corner is 0x184F.
    bios_video(word(SCROLL_UP, 0), word(startup_attr, 0), word(0, 0),
               word((uint8_t)(text_rows - 1), SCREEN_COLUMNS - 1));
    // The scroll leaves the cursor where it was.
    bios_video(word(SET_CURSOR_POSITION, 0), 0, 0, word(0, 0));
}

void set_cursor_shape(uint8_t start, uint8_t end)
{
    bios_video(word(SET_CURSOR_SHAPE, 0), 0, word(start, end), 0);
}

void set_text_mode(void)
{
    bios_video(word(SET_MODE, TEXT_MODE_3), 0, 0, 0);
    text_rows = SCREEN_ROWS;
    row_cells = SCREEN_COLUMNS;
    cell_lines = MODE_3_CELL_LINES;
    pan_unshifted = PAN_UNSHIFTED;
}

void ensure_text_mode(void)
{
    // Read before any mode set, which would wipe the cell; 0x9F is kept as 0x1F.
    struct pc_regs cell = bios_video(word(READ_CHAR_ATTR, 0), 0, 0, 0);
    startup_attr = (uint8_t)((cell.ax >> 8) & ATTR_MASK);
    struct pc_regs mode = bios_video(word(GET_MODE, 0), 0, 0, 0);
    // Mode 3 can also show 43 or 50 rows, so the row count is checked too.
    if ((mode.ax & 0xFF) == TEXT_MODE_3 && pc_bios_data_byte(BIOS_ROWS_LESS_ONE) == SCREEN_ROWS - 1)
        return;
    set_text_mode();
}
