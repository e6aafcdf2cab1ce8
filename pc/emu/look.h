// The look of text mode: the pixels of one line of one cell, as a pure
// function of the cell, the line and the VGA's state latched in a frame
// (cell_line); and the rules it rests on, which the terminal reads too: the
// blink phase of a frame, the cursor's phase and shape, the background with and
// without blink, an attribute colour through the palette registers and the DAC.
// Blinking follows the frame number (characters: 16 frames on, 16 off; the
// cursor: 8 on, 8 off), so a look depends on its frame alone.
// The glyphs are the two character maps latched from font memory (attribute
// bit 3 choosing between them), the cells 8 or 9 dots wide as the sequencer
// clocks them, and a colour's DAC index passes the colour select register and
// the PEL mask. A cell whose foreground's low three bits are 001 is
// underlined: the underline location's line shows its foreground across the
// whole cell, as DOSBox draws it (whatever the background).
#ifndef PC_EMU_LOOK_H
#define PC_EMU_LOOK_H

#include <cstdint>
#include <cstring>

#include "font.h"
#include "machine.h"

namespace emu {

constexpr int TEXT_LINES = 400;  // the lines of a text mode's picture
constexpr int COLOURS = 16;      // attribute colours
constexpr uint8_t ATTR_FOREGROUND = 0x0F, ATTR_BLINK = 0x80;
constexpr int ATTR_BACKGROUND_SHIFT = 4;
constexpr uint8_t BACKGROUND_UNDER_BLINK = 0x07;    // bit 7 blinks instead
constexpr uint8_t MODE_LINE_GRAPHICS = 0x04, MODE_BLINK = 0x08;  // attribute controller 10h
constexpr uint8_t PALETTE_MASK = 0x3F;              // a palette register's 6 bits index the DAC
constexpr uint8_t PANNING_MASK = 0x0F, PANNING_NONE = 8;  // attribute controller 13h in 9-dot text
constexpr uint8_t ROW_SCAN_MASK = 0x1F;             // CRTC 08h-0Bh: a line of the cell
constexpr uint8_t CURSOR_OFF = 0x20;                // CRTC 0Ah bit 5
constexpr uint64_t CHAR_BLINK_FRAMES = 16, CURSOR_BLINK_FRAMES = 8;
constexpr uint8_t LINE_GRAPHICS_FIRST = 0xC0, LINE_GRAPHICS_LAST = 0xDF;
constexpr int GLYPH_DOTS = 8;                       // a glyph row's bits
constexpr int NINE_DOTS = 9;                        // mode 3's cell width
constexpr int EIGHT_DOTS = 8;                       // with sequencer 01h bit 0
constexpr uint8_t CLOCKING_EIGHT_DOTS = 0x01;
constexpr uint8_t ATTR_CHAR_MAP = 0x08;             // attribute bit 3: map A (glyphs[1]) when set
constexpr uint8_t MODE_PALETTE_BITS_54 = 0x80;      // attribute controller 10h bit 7
constexpr uint8_t COLOUR_SELECT_54 = 0x03, COLOUR_SELECT_76 = 0x0C;  // attribute controller 14h
constexpr uint8_t DAC_INDEX_LOW = 0x0F;
constexpr uint8_t UNDERLINE_BITS = 0x07, UNDERLINED = 0x01;  // of the attribute
constexpr int DAC_INDEX_54_SHIFT = 4, DAC_INDEX_76_SHIFT = 4;
constexpr int MAX_CELL_WIDTH = 9;
// Rows that 400 lines of one-line cells reach under the largest preset row scan.
constexpr int MAX_SHOWN_ROWS = TEXT_LINES + ROW_SCAN_MASK;
constexpr uint8_t OPAQUE = 255;

// ---- The rules ----

// A text picture shows: the palette address source bit set, a text mode.
inline bool shows_text(const Frame &f) { return f.display_on && !f.graphics; }
inline int cell_height(const Frame &f) { return (f.max_scan_line & ROW_SCAN_MASK) + 1; }
inline bool eight_dots(const Frame &f) { return f.clocking_mode & CLOCKING_EIGHT_DOTS; }
inline int cell_width(const Frame &f) { return eight_dots(f) ? EIGHT_DOTS : NINE_DOTS; }
// The picture's width in pixels: 720 in 9-dot text, 640 in 8-dot text.
inline int picture_width(const Frame &f) { return TEXT_COLUMNS * cell_width(f); }
inline int preset_row_scan(const Frame &f) { return f.preset_row_scan & ROW_SCAN_MASK; }

// Leftward shift of the picture in pixels: in 9-dot text 8 is none and 0-7
// shift by 1-8; in 8-dot text the low three bits shift by 0-7.
inline int panning_shift(const Frame &f) {
    const int panning = f.pixel_panning & PANNING_MASK;
    if (eight_dots(f)) return panning & (EIGHT_DOTS - 1);
    return panning < PANNING_NONE ? panning + 1 : 0;
}

// Attribute bit 7 blinks (else it is the background's intensity).
inline bool blink_mode(const Frame &f) { return f.mode_control & MODE_BLINK; }
// The blink phase: blinking characters are hidden in this frame.
inline bool chars_hidden(const Frame &f) { return (f.number / CHAR_BLINK_FRAMES) % 2; }

inline uint8_t foreground(uint8_t attr) { return attr & ATTR_FOREGROUND; }
inline uint8_t background(uint8_t attr, bool blink) {
    return blink ? (attr >> ATTR_BACKGROUND_SHIFT) & BACKGROUND_UNDER_BLINK : attr >> ATTR_BACKGROUND_SHIFT;
}
// The character is blinked off: only its background shows.
inline bool blinked_off(uint8_t attr, bool blink, bool hidden) { return blink && hidden && (attr & ATTR_BLINK); }

// 8-bit DAC value of a 6-bit component, as a VGA's DAC drives the monitor.
inline uint8_t dac_to_8bit(uint8_t six_bit) {
    six_bit &= 0x3F;
    return uint8_t(six_bit << 2 | six_bit >> 4);
}

// The DAC index of attribute colour `colour` in this frame: its palette
// register, bits 5-4 from the colour select register when mode control bit 7
// says so, bits 7-6 from it always, through the PEL mask.
inline uint8_t dac_index(const Frame &f, uint8_t colour) {
    uint8_t index = f.palette[colour & ATTR_FOREGROUND] & PALETTE_MASK;
    if (f.mode_control & MODE_PALETTE_BITS_54)
        index = uint8_t((index & DAC_INDEX_LOW) | (f.colour_select & COLOUR_SELECT_54) << DAC_INDEX_54_SHIFT);
    index = uint8_t(index | (f.colour_select & COLOUR_SELECT_76) << DAC_INDEX_76_SHIFT);
    return index & f.pel_mask;
}

// The DAC entry of attribute colour `colour` in this frame: 6-bit components.
inline const uint8_t *attribute_dac(const Frame &f, uint8_t colour) { return f.dac[dac_index(f, colour)]; }

// The three 8-bit components of attribute colour `colour` in this frame.
inline void attribute_rgb(const Frame &f, uint8_t colour, uint8_t out[3]) {
    const uint8_t *c = attribute_dac(f, colour);
    for (int k = 0; k < 3; ++k) out[k] = dac_to_8bit(c[k]);
}

// The same as 0xRRGGBB.
inline uint32_t attribute_rgb24(const Frame &f, uint8_t colour) {
    uint8_t c[3];
    attribute_rgb(f, colour, c);
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

// A DAC entry as a pixel whose bytes in memory are red, green, blue (8 bits)
// and 255.
inline uint32_t dac_pixel(const uint8_t dac[3]) {
    const uint8_t bytes[4] = {dac_to_8bit(dac[0]), dac_to_8bit(dac[1]), dac_to_8bit(dac[2]), OPAQUE};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

// Where the cursor shows in a frame, in cells from the start address; row -1
// when it does not: switched off, blinked off (its phase), its start line
// below its end, or past any row a picture shows.
struct Cursor {
    int row = -1, col = 0, first = 0, last = 0;  // its lines first to last
    bool operator==(const Cursor &o) const {
        return row == o.row && col == o.col && first == o.first && last == o.last;
    }
};

inline Cursor cursor_of(const Frame &f) {
    Cursor c;
    if ((f.cursor_start & CURSOR_OFF) || (f.number / CURSOR_BLINK_FRAMES) % 2) return c;
    const int first = f.cursor_start & ROW_SCAN_MASK, last = f.cursor_end & ROW_SCAN_MASK;
    const int cell = int(f.cursor_location) - int(f.start_address), stride = f.row_cells ? f.row_cells : 1;
    if (first > last || cell < 0 || cell >= MAX_SHOWN_ROWS * stride || cell % stride > TEXT_COLUMNS) return c;
    return {cell / stride, cell % stride, first, last};
}

// ---- The look ----

struct TextCell {
    uint8_t character = 0, attr = 0;
    bool operator==(const TextCell &o) const { return character == o.character && attr == o.attr; }
};

// What the look of every cell reads, latched from one frame.
struct LookState {
    GlyphMap fonts[2];           // for attribute bit 3 clear and set
    int cell_width = NINE_DOTS, cell_height = GLYPH_LINES;
    bool blink = true, line_graphics = true;
    bool hidden = false;         // the blink phase: blinking characters hidden
    Cursor cursor;
    uint32_t cursor_lines = 0;   // bit l: the cursor shows on line l of its cell
    uint32_t underline_lines = 0;  // bit l: underlined cells show their foreground on line l
    uint32_t colours[COLOURS];   // each attribute colour as a pixel
};

inline LookState look_state(const Frame &f) {
    LookState s;
    s.cell_height = cell_height(f);
    s.cell_width = cell_width(f);
    for (int map = 0; map < 2; ++map) s.fonts[map] = {&f.glyphs[map][0][0], GLYPH_BYTES, s.cell_height};
    s.blink = blink_mode(f);
    s.line_graphics = f.mode_control & MODE_LINE_GRAPHICS;
    s.hidden = chars_hidden(f);
    s.cursor = cursor_of(f);
    if (s.cursor.row >= 0)  // lines first to last, any of the 32 a cell may have
        s.cursor_lines = uint32_t((uint64_t(2) << s.cursor.last) - (uint64_t(1) << s.cursor.first));
    s.underline_lines = uint32_t(1) << (f.underline_location & ROW_SCAN_MASK);
    for (int i = 0; i < COLOURS; ++i) s.colours[i] = dac_pixel(attribute_dac(f, uint8_t(i)));
    return s;
}

// Four pixels, so that a glyph row's eight take two vector operations; and
// the same stored at any pixel.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
using UnalignedPixels4 = uint32_t __attribute__((vector_size(16), aligned(alignof(uint32_t))));

// A cell ready for its lines: what its pixels read but the line.
struct CellLook {
    Pixels4 bg, fg_xor_bg;  // its colours in every lane
    const uint8_t *glyph;   // its glyph's first line
    int lines;              // of the glyph that show: none while blinked off
    uint32_t cursor_lines;  // bit l: the cursor shows on line l
    uint32_t underline_lines;  // bit l: the underline shows on line l
    int width;
    bool ninth;  // the ninth column repeats the eighth
};

inline CellLook cell_look(const LookState &s, TextCell cell, int row, int col) {
    const uint32_t fg = s.colours[foreground(cell.attr)], bg = s.colours[background(cell.attr, s.blink)];
    const bool cursor = s.cursor.row == row && s.cursor.col == col;
    const GlyphMap &font = s.fonts[(cell.attr & ATTR_CHAR_MAP) != 0];
    return {Pixels4{} + bg,
            Pixels4{} + (fg ^ bg),
            font.glyphs + cell.character * font.stride,
            blinked_off(cell.attr, s.blink, s.hidden) ? 0 : font.lines,
            cursor ? s.cursor_lines : 0,
            (cell.attr & UNDERLINE_BITS) == UNDERLINED ? s.underline_lines : 0,
            s.cell_width,
            s.line_graphics && cell.character >= LINE_GRAPHICS_FIRST && cell.character <= LINE_GRAPHICS_LAST};
}

constexpr int GLYPH_PATTERNS = 256;  // the rows of 8 dots a glyph can have
constexpr uint8_t ALL_DOTS = 0xFF;

// The pixels of each glyph row: all ones where the foreground shows. A table,
// since two loads are cheaper than making the lanes from the bits.
struct DotMasks {
    Pixels4 left[GLYPH_PATTERNS], right[GLYPH_PATTERNS];
};

inline DotMasks dot_masks() {
    DotMasks m;
    for (int bits = 0; bits < GLYPH_PATTERNS; ++bits) {
        uint32_t lanes[GLYPH_DOTS];
        for (int x = 0; x < GLYPH_DOTS; ++x) lanes[x] = (bits >> (GLYPH_DOTS - 1 - x)) & 1 ? ~0u : 0u;
        std::memcpy(&m.left[bits], lanes, sizeof m.left[bits]);
        std::memcpy(&m.right[bits], lanes + 4, sizeof m.right[bits]);
    }
    return m;
}

inline const DotMasks DOT_MASKS = dot_masks();

// A line of dots `glyph` (and, in a 9-dot cell, the ninth when `ninth`) in
// the cell's colours.
inline void dots_line(const CellLook &c, uint8_t glyph, bool ninth, bool nine_dots, uint32_t *out) {
    *reinterpret_cast<UnalignedPixels4 *>(out) = (DOT_MASKS.left[glyph] & c.fg_xor_bg) ^ c.bg;
    *reinterpret_cast<UnalignedPixels4 *>(out + 4) = (DOT_MASKS.right[glyph] & c.fg_xor_bg) ^ c.bg;
    if (nine_dots) out[GLYPH_DOTS] = c.bg[0] ^ (c.fg_xor_bg[0] & -uint32_t(ninth));
}

// The cell's pixels on `line` (0 to the cell height - 1), c.width of them into
// out: the glyph row's eight, then in 9-dot cells the ninth. The cursor's lines
// show the foreground whole, the ninth column as for a glyph.
inline void look_line(const CellLook &c, int line, uint32_t *out) {
    uint8_t glyph = line < c.lines ? c.glyph[line] : 0;
    bool ninth = c.ninth && (glyph & 1);
    if (c.cursor_lines >> line & 1) glyph = ALL_DOTS, ninth = c.ninth;
    if (c.underline_lines >> line & 1) glyph = ALL_DOTS, ninth = true;
    dots_line(c, glyph, ninth, c.width > GLYPH_DOTS, out);
}

// A cell that shows its glyph's lines alone: no cursor, no underline, not
// blinked off. Most cells are, and their lines take the shorter way below.
inline bool plain_cell(const CellLook &c) { return !c.cursor_lines && !c.underline_lines && c.lines; }

// look_line of a plain cell WIDTH dots wide.
template <int WIDTH>
inline void plain_line(const CellLook &c, int line, uint32_t *out) {
    const uint8_t glyph = c.glyph[line];
    dots_line(c, glyph, c.ninth && (glyph & 1), WIDTH > GLYPH_DOTS, out);
}

// The look: line `line` of `cell`, at (row, col) in cells from the start
// address, as s.cell_width pixels into out.
inline void cell_line(const LookState &s, TextCell cell, int row, int col, int line, uint32_t *out) {
    look_line(cell_look(s, cell, row, col), line, out);
}

}  // namespace emu

#endif
