#include "term_screen.h"

#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "host/run/attribute_colour.h"
#include "host/run/blink.h"
#include "pc/emu/picture.h"

namespace host {

namespace {

uint32_t dac_colour(const emu::Frame &f, uint8_t colour) {
    uint8_t c[3];
    attribute_rgb(f, colour, c);
    return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
}

// The text row the terminal's top row shows: the nearer whole row, ties down.
int first_row(const emu::Frame &f) {
    const int cell_height = (f.max_scan_line & 0x1F) + 1;
    return 2 * (f.preset_row_scan & 0x1F) >= cell_height ? 1 : 0;
}

Cell cell_of(const emu::Frame &f, const uint8_t *text, bool blink_off) {
    const uint8_t attr = text[1];
    const bool blink = blink_enabled(f);
    const uint8_t background = blink ? (attr >> 4) & 0x07 : attr >> 4;
    Cell c;
    c.ch = cp437_to_unicode(text[0]);
    c.bg = dac_colour(f, background);
    c.fg = blink && (attr & ATTR_BLINK) && blink_off ? c.bg : dac_colour(f, attr & 0x0F);
    return c;
}

constexpr uint8_t CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};
constexpr int CUBE_BASE = 16, GREY_BASE = 232, GREYS = 24;

int nearest_level(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(CUBE_LEVELS[i] - v) < std::abs(CUBE_LEVELS[best] - v)) best = i;
    return best;
}

int distance(int r, int g, int b, int r2, int g2, int b2) {
    return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

void append_number(std::string &out, int n) { out += std::to_string(n); }

void move_to(std::string &out, int row, int col) {
    out += "\x1b[";
    append_number(out, row + 1);
    out += ';';
    append_number(out, col + 1);
    out += 'H';
}

}  // namespace

void frame_to_screen(const emu::Frame &frame, Screen &out) {
    if (!frame.display_on || frame.graphics) {
        out = Screen();
        return;
    }
    const int first = first_row(frame);
    const bool blink_off = chars_hidden(frame);
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLUMNS; ++c)
            out.cells[r][c] =
                cell_of(frame, frame.text + (r + first) * emu::ROW_BYTES + 2 * c, blink_off);
}

ColourDepth colour_depth_from(const char *colorterm) {
    if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit")))
        return ColourDepth::TRUE_COLOUR;
    return ColourDepth::PALETTE_256;
}

uint8_t nearest_256(uint32_t rgb) {
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    const int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
    int best = CUBE_BASE + 36 * ri + 6 * gi + bi;
    int best_distance = distance(r, g, b, CUBE_LEVELS[ri], CUBE_LEVELS[gi], CUBE_LEVELS[bi]);
    for (int i = 0; i < GREYS; ++i) {
        const int v = 8 + 10 * i;
        const int d = distance(r, g, b, v, v, v);
        if (d < best_distance) {
            best_distance = d;
            best = GREY_BASE + i;
        }
    }
    return uint8_t(best);
}

void Painter::colour(uint32_t rgb, bool background, std::string &out) const {
    out += background ? "\x1b[48;" : "\x1b[38;";
    if (depth_ == ColourDepth::TRUE_COLOUR) {
        out += "2;";
        append_number(out, int(rgb >> 16));
        out += ';';
        append_number(out, int((rgb >> 8) & 0xFF));
        out += ';';
        append_number(out, int(rgb & 0xFF));
    } else {
        out += "5;";
        append_number(out, nearest_256(rgb));
    }
    out += 'm';
}

void Painter::paint(const Screen &screen, int top, int left, std::string &out) {
    if (top != top_ || left != left_) valid_ = false;
    top_ = top;
    left_ = left;
    const size_t start = out.size();
    bool have_pen = false;
    uint32_t fg = 0, bg = 0;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        int next_col = -1;  // where the terminal's cursor is in this row, if known
        for (int c = 0; c < SCREEN_COLUMNS; ++c) {
            const Cell &cell = screen.cells[r][c];
            if (valid_ && cell == shown_.cells[r][c]) continue;
            if (c != next_col) move_to(out, top + r, left + c);
            if (!have_pen || cell.fg != fg) colour(cell.fg, false, out);
            if (!have_pen || cell.bg != bg) colour(cell.bg, true, out);
            have_pen = true;
            fg = cell.fg;
            bg = cell.bg;
            char utf8[4];
            out.append(utf8, utf8_encode(cell.ch, utf8));
            next_col = c + 1 < SCREEN_COLUMNS ? c + 1 : -1;
        }
    }
    if (out.size() != start) out += "\x1b[0m";
    shown_ = screen;
    valid_ = true;
}

}  // namespace host
