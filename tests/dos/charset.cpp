// The character chart: all 256 characters in attribute 07h, 32 to a row in
// every second column of rows 0 to 7, until Esc is pressed and released.
// DOSBox's font and the emulated PC's differ in a few glyphs; the picture test
// finds which by comparing this chart in both.
#include "pc/pc.h"
#include "tests/dos/esc_key.h"

static const uint16_t ROW_BYTES = 160;
static const uint8_t PER_ROW = 32;
static const uint8_t CHART_ATTR = 0x07;
static const uint16_t BLANK_CELL = 0x0720;
static const uint16_t SCREEN_CELLS = 2000;

int pc_main(void)
{
    for (uint16_t cell = 0; cell < SCREEN_CELLS; cell++) {
        pc_video_write_byte((uint16_t)(2 * cell), (uint8_t)BLANK_CELL);
        pc_video_write_byte((uint16_t)(2 * cell + 1), (uint8_t)(BLANK_CELL >> 8));
    }
    for (uint16_t c = 0; c < 256; c++) {
        uint16_t at = (uint16_t)(c / PER_ROW * ROW_BYTES + c % PER_ROW * 4);
        pc_video_write_byte(at, (uint8_t)c);
        pc_video_write_byte((uint16_t)(at + 1), CHART_ATTR);
    }
    hook_keyboard();
    wait_for_esc();
    unhook_keyboard();
    return 0;
}
