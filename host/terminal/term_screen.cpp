/*
 * Turns a frame's text memory into character cells, and those into the escape sequences that
 * update a terminal. frame_to_screen() settles colours, blinking and the row offset, so
 * Painter::paint() has only to compare cells with shown_, its copy of what the terminal holds. A
 * blinking character thus reaches the terminal as a cell whose colour changed.
 */
#include "term_screen.h"

#include <cstring>

#include "common/text/cp437.h"
#include "pc/emu/look.h"

namespace host {

namespace {

// The text row the terminal's top row shows: the nearer whole row, ties up,
// so that a half-row position shows rows 0 to 24, all of them the program's.
int first_row(const emu::Frame &f) { return 2 * emu::preset_row_scan(f) > emu::cell_height(f) ? 1 : 0; }

Cell cell_of(const emu::Frame &f, const uint8_t *text, bool blink, bool hidden) {
    const uint8_t attr = text[1];
    Cell c;
    c.ch = common::cp437_to_unicode(text[0]);
    c.bg = emu::attribute_rgb24(f, emu::background(attr, blink));
    // A character in its blinked-off phase takes the background's colour; the cell still holds the
    // character.
    c.fg = emu::blinked_off(attr, blink, hidden) ? c.bg : emu::attribute_rgb24(f, emu::foreground(attr));
    return c;
}

void append_number(std::string &out, int n) { out += std::to_string(n); }

// Takes a 0-based position; the terminal counts from 1, so (0, 0) is sent as 1;1.
void move_to(std::string &out, int row, int col) {
    out += "\x1b[";
    append_number(out, row + 1);
    out += ';';
    append_number(out, col + 1);
    out += 'H';
}

}  // namespace

bool shows_own_font(const emu::Frame &frame, const emu::Font &rom) {
    if (frame.max_scan_line != emu::GLYPH_LINES - 1) return true;
    for (const auto &map : frame.glyphs)
        for (int c = 0; c < emu::GLYPHS; ++c)
            if (std::memcmp(map[c], rom.glyph[c], emu::GLYPH_LINES) != 0) return true;
    return false;
}

void frame_to_screen(const emu::Frame &frame, Screen &out) {
    if (!emu::shows_text(frame)) {
        out = Screen();
        return;
    }
    const int first = first_row(frame);
    const bool blink = emu::blink_mode(frame), hidden = emu::chars_hidden(frame);
    // A cell is two bytes, character then attribute. With first at 1, screen row 24 reads buffer
    // row 25.
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c)
            out.cells[r][c] = cell_of(frame, frame.text + (r + first) * emu::ROW_BYTES + 2 * c, blink, hidden);
}

void Painter::paint(const Screen &screen, int top, int left, std::string &out) {
    // shown_ is relative to the picture's corner, so once the corner moves it says nothing about
    // the terminal.
    if (top != top_ || left != left_) valid_ = false;
    top_ = top;
    left_ = left;
    const size_t start = out.size();
    // Every paint that draws ends in a colour reset, so the next starts with no known pen and its
    // first cell sends both colours.
    bool have_pen = false;
    uint32_t fg = 0, bg = 0;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        int next_col = -1;  // where the terminal's cursor is in this row, if known
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            const Cell &cell = screen.cells[r][c];
            if (valid_ && cell == shown_.cells[r][c]) continue;
            if (c != next_col) move_to(out, top + r, left + c);
            if (!have_pen || cell.fg != fg) common::append_colour(depth_, cell.fg, false, out);
            if (!have_pen || cell.bg != bg) common::append_colour(depth_, cell.bg, true, out);
            have_pen = true;
            fg = cell.fg;
            bg = cell.bg;
            char utf8[4];
            out.append(utf8, common::utf8_encode(cell.ch, utf8));
            // Writing a cell leaves the cursor on the next one, so a run of changed cells needs a
            // single move. After the last column its place counts as unknown.
            next_col = c + 1 < SCREEN_COLUMNS ? c + 1 : -1;
        }
    }
    if (out.size() != start) out += "\x1b[0m";
    shown_ = screen;
    valid_ = true;
}

}  // namespace host
