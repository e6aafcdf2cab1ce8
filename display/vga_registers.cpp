// The VGA registers the system writes: DAC entry 60 and the fine scroll.
#include "display/display.h"

static const uint16_t DAC_WRITE_INDEX = 0x3C8;
static const uint16_t DAC_DATA = 0x3C9;
static const uint16_t ATTRIBUTE_CONTROLLER = 0x3C0;
static const uint16_t CRTC_INDEX = 0x3D4;

// Attribute index 0x13 (Horizontal Pixel Panning) with the palette address
// source bit, which keeps the display on.
static const uint8_t PALETTE_ADDRESS_SOURCE = 0x20;
static const uint8_t HORIZONTAL_PIXEL_PANNING = 0x13;
static const uint8_t PRESET_ROW_SCAN = 0x08;
// Cells of up to 16 lines take the row scan's low 4 bits; taller ones need the
// register's fifth.
static const uint8_t ROW_SCAN_MASK = 0x0F;
static const uint8_t TALL_ROW_SCAN_MASK = 0x1F;
static const uint8_t ROW_SCAN_MASK_LINES = 16;
static const uint16_t DOTS_PER_CELL = 9;

void set_highlight_rgb(uint8_t r, uint8_t g, uint8_t b)
{
    pc_outb(DAC_WRITE_INDEX, HIGHLIGHT_DAC_INDEX);
    pc_outb(DAC_DATA, r);
    pc_outb(DAC_DATA, g);
    pc_outb(DAC_DATA, b);
}

void set_fine_scroll(uint16_t pan, uint16_t row_scan)
{
    uint8_t v = (uint8_t)((pan - 1) % DOTS_PER_CELL);
    pc_outb(ATTRIBUTE_CONTROLLER, HORIZONTAL_PIXEL_PANNING | PALETTE_ADDRESS_SOURCE);
    pc_outb(ATTRIBUTE_CONTROLLER, v | PALETTE_ADDRESS_SOURCE);
    uint8_t mask = cell_lines > ROW_SCAN_MASK_LINES ? TALL_ROW_SCAN_MASK : ROW_SCAN_MASK;
    pc_outw(CRTC_INDEX, (uint16_t)(((row_scan & mask) << 8) | PRESET_ROW_SCAN));
}
