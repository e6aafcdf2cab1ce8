// A latched frame as a VGA shows it in text mode: 9-dot cells, colours through
// the palette registers and the DAC, preset row scan, pixel panning, blink and
// the cursor. Blinking follows the frame number (characters: 16 frames on, 16
// off; the cursor: 8 on, 8 off), so a picture depends on its frame alone.
// Not modelled: the colour select register and mode control bit 7 (DAC
// indices 64-255 from the palette), the PEL mask, the overscan border,
// underline, split screen (line compare), fonts other than 8x16 (cells of
// other heights show the 8x16 glyphs' top lines, blank below line 16).
#include "picture.h"

#include <cstring>

#include "font.h"

namespace emu {
namespace {

constexpr int CELL_WIDTH = 9;
constexpr int LINE_CELLS = TEXT_COLUMNS + 1;  // panning brings in one more cell
constexpr uint8_t MODE_LINE_GRAPHICS = 0x04, MODE_BLINK = 0x08;
constexpr uint8_t CURSOR_OFF = 0x20;
constexpr uint8_t LINE_GRAPHICS_FIRST = 0xC0, LINE_GRAPHICS_LAST = 0xDF;
constexpr uint8_t PANNING_NONE = 8;
constexpr uint64_t CHAR_BLINK_FRAMES = 16, CURSOR_BLINK_FRAMES = 8;

// Leftward shift in pixels of a pixel panning value in 9-dot text.
int panning_shift(uint8_t panning) {
    panning &= 0x0F;
    return panning < PANNING_NONE ? panning + 1 : 0;
}

// The 9 pixels of one cell's line, bit 8 leftmost.
unsigned cell_pixels(const Font &font, uint8_t character, int line, bool line_graphics) {
    uint8_t bits = line < GLYPH_LINES ? font.glyph[character][line] : 0;
    unsigned ninth = (line_graphics && character >= LINE_GRAPHICS_FIRST && character <= LINE_GRAPHICS_LAST)
                         ? (bits & 1) : 0;
    return unsigned(bits) << 1 | ninth;
}

struct Colours {
    uint8_t rgb[16][3];
};

Colours colours_of(const Frame &frame) {
    Colours c;
    for (int i = 0; i < 16; ++i) {
        const uint8_t *dac = frame.dac[frame.palette[i] & 0x3F];
        for (int k = 0; k < 3; ++k) c.rgb[i][k] = dac_to_8bit(dac[k]);
    }
    return c;
}

bool cursor_shows(const Frame &frame, int row, int col, int line) {
    if (frame.cursor_start & CURSOR_OFF) return false;
    if ((frame.number / CURSOR_BLINK_FRAMES) % 2) return false;
    int start = frame.cursor_start & 0x1F, end = frame.cursor_end & 0x1F;
    if (line < start || line > end) return false;
    int cell = int(frame.cursor_location) - int(frame.start_address);
    return cell == row * TEXT_COLUMNS + col;
}

void render_line(const Frame &frame, const Font &font, const Colours &colours, int y, uint8_t *out) {
    int height = (frame.max_scan_line & 0x1F) + 1;
    int scan = y + (frame.preset_row_scan & 0x1F);
    int row = scan / height, line = scan % height;
    bool line_graphics = frame.mode_control & MODE_LINE_GRAPHICS;
    bool blink_mode = frame.mode_control & MODE_BLINK;
    bool blink_off = (frame.number / CHAR_BLINK_FRAMES) % 2;
    int shift = panning_shift(frame.pixel_panning);
    uint8_t pixels[LINE_CELLS * CELL_WIDTH][3];
    for (int col = 0; col < LINE_CELLS; ++col) {
        int index = row * TEXT_COLUMNS + col;
        uint8_t character = 0, attr = 0;
        if (row < FRAME_ROWS && index < FRAME_ROWS * TEXT_COLUMNS) {
            character = frame.text[index * 2];
            attr = frame.text[index * 2 + 1];
        }
        int fg = attr & 0x0F, bg = blink_mode ? (attr >> 4) & 7 : attr >> 4;
        unsigned bits = cell_pixels(font, character, line, line_graphics);
        if (blink_mode && (attr & 0x80) && blink_off) bits = 0;
        if (col < TEXT_COLUMNS && cursor_shows(frame, row, col, line)) bits = 0x1FF;
        for (int x = 0; x < CELL_WIDTH; ++x) {
            const uint8_t *rgb = colours.rgb[(bits >> (CELL_WIDTH - 1 - x)) & 1 ? fg : bg];
            std::memcpy(pixels[col * CELL_WIDTH + x], rgb, 3);
        }
    }
    std::memcpy(out, pixels[shift], PICTURE_WIDTH * 3);
}

}  // namespace

uint8_t dac_to_8bit(uint8_t six_bit) {
    six_bit &= 0x3F;
    return uint8_t(six_bit << 2 | six_bit >> 4);
}

void render(const Frame &frame, Picture &out) {
    const Font *font = load_font() ? vga_font() : nullptr;
    if (!font || frame.graphics || !frame.display_on) {
        std::memset(out.rgb, 0, sizeof out.rgb);
        return;
    }
    Colours colours = colours_of(frame);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) render_line(frame, *font, colours, y, &out.rgb[y][0][0]);
}

}  // namespace emu
