// The character chart: all 256 characters in attribute 07h, 32 to a row in
// every second column of rows 0 to 7, the rest of the screen blank and the
// cursor below the chart. It shows the chart in 16-line cells until Esc is
// pressed and released, then loads the BIOS's 8x8 font (50 rows of 8-line
// cells) and shows it again until the next Esc. The picture test compares
// DOSBox's screenshots of both with the emulated PC's pictures.
#include "pc/pc.h"
#include "tests/dos/esc_key.h"

static const uint16_t ROW_BYTES = 160;
static const uint8_t PER_ROW = 32;
static const uint8_t CHART_ATTR = 0x07;
static const uint16_t BLANK_CELL = 0x0720;
static const uint16_t SCREEN_CELLS_50_ROWS = 4000;
static const uint8_t CURSOR_ROW = 20;
// INT 10h: set cursor position; character generator, load the ROM's 8x8 font
// into block 0 and recompute the rows.
static const uint16_t SET_CURSOR_POSITION = 0x0200;
static const uint16_t LOAD_ROM_8X8_FONT = 0x1112;

static void bios_video(uint16_t ax, uint16_t bx, uint16_t dx)
{
    struct pc_regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = 0;
    regs.dx = dx;
    pc_int10(&regs);
}

static void draw_chart(void)
{
    for (uint16_t cell = 0; cell < SCREEN_CELLS_50_ROWS; cell++) {
        pc_video_write_byte((uint16_t)(2 * cell), (uint8_t)BLANK_CELL);
        pc_video_write_byte((uint16_t)(2 * cell + 1), (uint8_t)(BLANK_CELL >> 8));
    }
    for (uint16_t c = 0; c < 256; c++) {
        uint16_t at = (uint16_t)(c / PER_ROW * ROW_BYTES + c % PER_ROW * 4);
        pc_video_write_byte(at, (uint8_t)c);
        pc_video_write_byte((uint16_t)(at + 1), CHART_ATTR);
    }
    bios_video(SET_CURSOR_POSITION, 0, (uint16_t)(CURSOR_ROW << 8));
}

int pc_main(void)
{
    hook_keyboard();
    draw_chart();
    wait_for_esc();
    bios_video(LOAD_ROM_8X8_FONT, 0, 0);
    draw_chart();
    wait_for_esc();
    unhook_keyboard();
    return 0;
}
