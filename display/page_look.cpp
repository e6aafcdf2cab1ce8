// A page's look where it is not mode 3's: its font and cell height, 8-dot
// cells, bright backgrounds in place of blink, its palette, rows wider than
// the screen and where the screen starts in them. The next mode set gives
// all of it back.
#include "display/display.h"

static const uint8_t CHARACTER_GENERATOR = 0x11;
static const uint8_t LOAD_USER_FONT = 0x10;  // and the cells to its height
static const uint8_t LOAD_ROM_8X14 = 0x11;
static const uint8_t LOAD_ROM_8X8 = 0x12;
static const uint8_t SELECT_CHAR_MAPS = 0x03;
static const uint8_t MAP_A_IS_BLOCK_1 = 0x04;  // attribute bit 3 set: glyphs 256-511
static const uint16_t MAP_GLYPHS = 256;  // a font of 512 fills two maps
static const uint8_t ROM_8X8_LINES = 8;
static const uint8_t ROM_8X14_LINES = 14;
static const uint8_t PALETTE_SERVICES = 0x10;
static const uint8_t TOGGLE_BLINK = 0x03;
static const uint8_t BLINK_OFF = 0x00;
static const uint16_t BIOS_ROWS_LESS_ONE = 0x84;

// 8-dot cells: the sequencer's clocking mode with its 8-dot bit, and mode 3's
// misc output with the 25 MHz dot clock in place of the 28 MHz one.
static const uint16_t SEQUENCER_INDEX = 0x3C4;
static const uint16_t MISC_OUTPUT_WRITE = 0x3C2;
static const uint8_t CLOCKING_MODE = 0x01;
static const uint8_t CLOCKING_EIGHT_DOTS = 0x01;
static const uint8_t MISC_OUTPUT_25_MHZ = 0x63;
static const uint16_t PAN_UNSHIFTED_EIGHT_DOTS = 1;

// The CRTC's offset register counts a row in pairs of cells; the start
// address is two registers, high byte first.
static const uint16_t CRTC_INDEX = 0x3D4;
static const uint8_t CRTC_OFFSET = 0x13;
static const uint8_t CRTC_START_HIGH = 0x0C;
static const uint8_t CRTC_START_LOW = 0x0D;
static const uint16_t CELLS_AN_OFFSET = 2;

// The DAC entries through which mode 3's palette registers show colours 0-15.
static const uint16_t DAC_WRITE_INDEX = 0x3C8;
static const uint16_t DAC_DATA = 0x3C9;
static const uint8_t COLOUR_DAC_INDEX[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
static const uint8_t COLOURS = 16;
static const uint8_t RGB = 3;

static uint16_t word(uint8_t high, uint8_t low)
{
    return (uint16_t)((high << 8) | low);
}

static void character_generator(uint8_t function, uint16_t bx, uint16_t cx, far_ref table)
{
    struct pc_regs regs;
    regs.ax = word(CHARACTER_GENERATOR, function);
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = 0;
    pc_int10_table(&regs, table);
}

void load_font(far_ref glyphs, uint8_t lines, uint16_t characters)
{
    if (glyphs == 0) {
        character_generator(lines == ROM_8X8_LINES ? LOAD_ROM_8X8 : LOAD_ROM_8X14, 0, 0, 0);
    } else {
        uint16_t first = characters > MAP_GLYPHS ? MAP_GLYPHS : characters;
        character_generator(LOAD_USER_FONT, word(lines, 0), first, glyphs);
        if (characters > MAP_GLYPHS) {
            character_generator(LOAD_USER_FONT, word(lines, 1), (uint16_t)(characters - MAP_GLYPHS),
                                pc_far_add(glyphs, (uint32_t)MAP_GLYPHS * lines));
            character_generator(SELECT_CHAR_MAPS, MAP_A_IS_BLOCK_1, 0, 0);
        }
    }
    uint8_t rows = (uint8_t)(pc_bios_data_byte(BIOS_ROWS_LESS_ONE) + 1);
    text_rows = rows > MAX_TEXT_ROWS ? MAX_TEXT_ROWS : rows;
    cell_lines = lines;
}

void set_eight_dot_cells(void)
{
    pc_outw(SEQUENCER_INDEX, word(CLOCKING_EIGHT_DOTS, CLOCKING_MODE));
    pc_outb(MISC_OUTPUT_WRITE, MISC_OUTPUT_25_MHZ);
    pan_unshifted = PAN_UNSHIFTED_EIGHT_DOTS;
}

void set_bright_backgrounds(void)
{
    struct pc_regs regs;
    regs.ax = word(PALETTE_SERVICES, TOGGLE_BLINK);
    regs.bx = word(0, BLINK_OFF);
    regs.cx = 0;
    regs.dx = 0;
    pc_int10(&regs);
}

void set_row_cells(uint16_t cells)
{
    pc_outw(CRTC_INDEX, word((uint8_t)(cells / CELLS_AN_OFFSET), CRTC_OFFSET));
    row_cells = cells;
}

void set_start_address(uint16_t cell)
{
    pc_outw(CRTC_INDEX, word((uint8_t)(cell >> 8), CRTC_START_HIGH));
    pc_outw(CRTC_INDEX, word((uint8_t)cell, CRTC_START_LOW));
}

void load_palette(const uint8_t *rgb)
{
    for (uint8_t colour = 0; colour < COLOURS; colour++) {
        pc_outb(DAC_WRITE_INDEX, COLOUR_DAC_INDEX[colour]);
        for (uint8_t c = 0; c < RGB; c++)
            pc_outb(DAC_DATA, rgb[colour * RGB + c]);
    }
}
