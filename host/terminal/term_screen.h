// A latched frame as the 80x25 character cells a terminal can show, and the
// escape sequences that bring a terminal from one such screen to the next.
#ifndef HOST_TERMINAL_TERM_SCREEN_H
#define HOST_TERMINAL_TERM_SCREEN_H

#include <cstdint>
#include <string>

#include "common/text/sgr_colour.h"
#include "pc/emu/font.h"
#include "pc/emu/machine.h"

namespace host {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

struct Cell {
    char32_t ch = U' ';
    uint32_t fg = 0, bg = 0;  // 0xRRGGBB, 8 bits a component
    bool operator==(const Cell &o) const { return ch == o.ch && fg == o.fg && bg == o.bg; }
    bool operator!=(const Cell &o) const { return !(*this == o); }
};

struct Screen {
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];
};

// The cells the frame shows: characters as Unicode, colours through the palette
// registers and the DAC. A terminal has no half rows, so under a preset row
// scan the screen shows the nearer whole row, a tie going up: at a half-row
// position that is text-buffer rows 0 to 24, never the row 25 that only the
// monitor's bottom strip shows there. Blank (black) while the display is off
// or in a graphics mode.
void frame_to_screen(const emu::Frame &frame, Screen &out);

// Whether the frame's characters are drawn in another font than the VGA's own
// 8x16 (`rom`), which a terminal cannot show: cells of another height, or other
// glyphs in either character map.
bool shows_own_font(const emu::Frame &frame, const emu::Font &rom);

// Draws screens on a terminal, sending only the cells that changed.
class Painter {
public:
    explicit Painter(common::ColourDepth depth) : depth_(depth) {}
    // Appends to out what brings the terminal to `screen`, placed with its top
    // left cell at (top, left), 0-based; nothing when nothing changed.
    void paint(const Screen &screen, int top, int left, std::string &out);
    // The terminal's contents are unknown (after a resize or a message): the
    // next paint draws every cell.
    void invalidate() { valid_ = false; }

private:
    common::ColourDepth depth_;
    Screen shown_;
    bool valid_ = false;
    int top_ = 0, left_ = 0;
};

}  // namespace host

#endif
