// A latched frame as a VGA shows it in text mode: 9-dot cells, colours through
// the palette registers and the DAC, preset row scan, pixel panning, blink and
// the cursor. Blinking follows the frame number (characters: 16 frames on, 16
// off; the cursor: 8 on, 8 off), so a picture depends on its frame alone.
// A glyph row is expanded by a table of pixel masks straight into 32-bit
// pixels, only the cells whose look changed since the last frame are painted
// again, and a scroll step moves where the picture starts, not its pixels.
// Not modelled: the colour select register and mode control bit 7 (DAC
// indices 64-255 from the palette), the PEL mask, the overscan border,
// underline, split screen (line compare), fonts a program loads (cells of up
// to 8 lines show the 8x8 font, taller ones the 8x16 font: glyph_row).
#include "picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "font.h"

namespace emu {
namespace {

constexpr int W = PICTURE_WIDTH, H = PICTURE_HEIGHT;
constexpr int CELL_WIDTH = 9;
constexpr int LINE_CELLS = TEXT_COLUMNS + 1;  // panning brings in one more cell
constexpr int FRAME_CELLS = FRAME_ROWS * TEXT_COLUMNS;
constexpr int CELL_BYTES = 2;  // the character, then the attribute
constexpr int COLOURS = 16;
constexpr uint8_t ROW_SCAN_MASK = 0x1F;
// Rows that 400 lines of one-line cells reach under the largest preset row scan.
constexpr int MAX_ROWS = H + ROW_SCAN_MASK;
constexpr uint8_t MODE_LINE_GRAPHICS = 0x04, MODE_BLINK = 0x08;
constexpr uint8_t ATTR_BLINK = 0x80, ATTR_FOREGROUND = 0x0F;
constexpr uint8_t CURSOR_OFF = 0x20;
constexpr uint8_t LINE_GRAPHICS_FIRST = 0xC0, LINE_GRAPHICS_LAST = 0xDF;
constexpr uint8_t PANNING_NONE = 8, PANNING_MASK = 0x0F;
constexpr uint8_t PALETTE_MASK = 0x3F;
constexpr uint64_t CHAR_BLINK_FRAMES = 16, CURSOR_BLINK_FRAMES = 8;
constexpr uint8_t OPAQUE = 255;
constexpr RowRange ALL_LINES = {0, H};
constexpr int GLYPH_PATTERNS = 256;
constexpr int MASK_WORD_BITS = 64;
constexpr uint64_t ALL_CELLS[2] = {~uint64_t(0), (uint64_t(1) << (LINE_CELLS - MASK_WORD_BITS)) - 1};

// Four pixels, so that a glyph row's eight take two vector operations.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// The pixels of one glyph row of 8 bits: all ones where the foreground shows.
struct GlyphMasks {
    Pixels4 left, right;
};

// Leftward shift in pixels of a pixel panning value in 9-dot text.
int panning_shift(uint8_t panning) {
    panning &= PANNING_MASK;
    return panning < PANNING_NONE ? panning + 1 : 0;
}

uint32_t rgba(const uint8_t dac[3]) {
    const uint8_t bytes[4] = {dac_to_8bit(dac[0]), dac_to_8bit(dac[1]), dac_to_8bit(dac[2]), OPAQUE};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

const uint8_t BLACK_DAC[3] = {0, 0, 0};

struct Cell {
    uint8_t character = 0, attr = 0;
    bool operator==(const Cell &o) const { return character == o.character && attr == o.attr; }
};

// The cell in column col (0-80: 80 is the next row's first) of a row; blank
// past the latched rows.
Cell cell_at(const Frame &f, int row, int col) {
    const int index = row * TEXT_COLUMNS + col;
    if (row >= FRAME_ROWS || index >= FRAME_CELLS) return {};
    return {f.text[2 * index], f.text[2 * index + 1]};
}

// Row a_row of a holds the cells of row b_row of b (81 cells, as panning shows them).
bool same_row_text(const Frame &a, int a_row, const Frame &b, int b_row) {
    if (a_row < 0 || b_row < 0 || a_row >= FRAME_ROWS || b_row >= FRAME_ROWS) return a_row == b_row;
    const int a_first = a_row * TEXT_COLUMNS, b_first = b_row * TEXT_COLUMNS;
    const int cells = std::min({LINE_CELLS, FRAME_CELLS - a_first, FRAME_CELLS - b_first});
    return cells == LINE_CELLS &&
           std::memcmp(a.text + 2 * a_first, b.text + 2 * b_first, size_t(2 * LINE_CELLS)) == 0;
}

// What every pixel depends on besides its cell and the colours.
struct Look {
    bool blank = true;  // display off, a graphics mode, or no font
    int height = 16, preset = 0, shift = 0;
    uint8_t mode = 0;  // line graphics and blink bits of the mode control
    bool operator==(const Look &o) const {
        return blank == o.blank && height == o.height && preset == o.preset && shift == o.shift && mode == o.mode;
    }
};

Look look_of(const Frame &f, const Font *font) {
    Look look;
    look.blank = !font || f.graphics || !f.display_on;
    look.height = (f.max_scan_line & ROW_SCAN_MASK) + 1;
    look.preset = f.preset_row_scan & ROW_SCAN_MASK;
    look.shift = panning_shift(f.pixel_panning);
    look.mode = f.mode_control & (MODE_LINE_GRAPHICS | MODE_BLINK);
    return look;
}

// Where the cursor shows in this frame; row -1 when it does not.
struct Cursor {
    int row = -1, col = 0, first = 0, last = 0;  // its lines first to last
    bool operator==(const Cursor &o) const {
        return row == o.row && col == o.col && first == o.first && last == o.last;
    }
};

Cursor cursor_of(const Frame &f) {
    Cursor c;
    if ((f.cursor_start & CURSOR_OFF) || (f.number / CURSOR_BLINK_FRAMES) % 2) return c;
    const int first = f.cursor_start & ROW_SCAN_MASK, last = f.cursor_end & ROW_SCAN_MASK;
    const int cell = int(f.cursor_location) - int(f.start_address);
    if (first > last || cell < 0 || cell >= MAX_ROWS * TEXT_COLUMNS) return c;
    return {cell / TEXT_COLUMNS, cell % TEXT_COLUMNS, first, last};
}

bool chars_hidden(const Frame &f) { return (f.number / CHAR_BLINK_FRAMES) % 2; }

int background(uint8_t attr, bool blink_mode) { return blink_mode ? (attr >> 4) & 7 : attr >> 4; }

// What a cell's pixels depend on besides its character: bit c, colour c shows
// as its foreground or background; BLINKING, its blink bit.
constexpr uint32_t BLINKING = uint32_t(1) << COLOURS;

uint32_t uses_of(Cell cell, bool blink_mode) {
    return uint32_t(1) << (cell.attr & ATTR_FOREGROUND) | uint32_t(1) << background(cell.attr, blink_mode) |
           (cell.attr & ATTR_BLINK ? BLINKING : 0);
}

// A cell ready for its lines: its colours in every lane, its character.
struct PaintCell {
    Pixels4 bg, fg_xor_bg;
    uint8_t character;
    bool hidden;  // blinked off
    bool ninth;   // the ninth column repeats the eighth
};

// Nine pixels of one cell's line: the glyph row's eight, then the ninth.
inline void expand(uint32_t *out, const GlyphMasks &masks, bool ninth, const PaintCell &cell) {
    const Pixels4 left = (masks.left & cell.fg_xor_bg) ^ cell.bg;
    const Pixels4 right = (masks.right & cell.fg_xor_bg) ^ cell.bg;
    std::memcpy(out, &left, sizeof left);
    std::memcpy(out + 4, &right, sizeof right);
    out[8] = cell.bg[0] ^ (cell.fg_xor_bg[0] & -uint32_t(ninth));
}

}  // namespace

struct PicturePainter::State {
    // The picture: lines top to top + H - 1 of `lines`, which holds each line
    // twice, H apart, so that the picture is whole from any top 0 to H. Only
    // the copy that shows is painted; the other is brought up to date when a
    // move makes it show.
    uint32_t lines[2 * H * W];
    uint32_t *pixels = lines;
    bool copy_behind[H] = {};  // line q's copy that does not show differs from the one that does
    GlyphMasks masks[GLYPH_PATTERNS];
    bool painted = false;  // pixels show `last`
    Frame last;
    Look look;
    Cursor cursor;
    uint32_t colours[COLOURS];
    bool hidden = false;  // blinking characters hidden in `last`
    uint64_t dirty[MAX_ROWS][2] = {};  // bit c: cell c of the row is to be painted
    bool row_dirty[MAX_ROWS] = {};
    RowRange row_lines[MAX_ROWS];  // the lines of each row that are to be painted
    int marked_rows[MAX_ROWS];     // the rows with row_dirty set, in the order marked
    int marked = 0;
    uint32_t row_uses[MAX_ROWS];   // of each row that shows, the uses_of all its cells as painted
    Change change;

    State() {
        for (int bits = 0; bits < GLYPH_PATTERNS; ++bits) {
            uint32_t lanes[8];
            for (int x = 0; x < 8; ++x) lanes[x] = (bits >> (7 - x)) & 1 ? ~0u : 0u;
            std::memcpy(&masks[bits].left, lanes, sizeof masks[bits].left);
            std::memcpy(&masks[bits].right, lanes + 4, sizeof masks[bits].right);
        }
        std::fill(lines, lines + 2 * H * W, rgba(BLACK_DAC));
        std::fill(std::begin(row_lines), std::end(row_lines), ALL_LINES);
    }

    RowRange update(const Frame &f) {
        const Font *font = vga_font();
        const Look now = look_of(f, font);
        if (now.blank) return black(f, now);
        uint32_t colours_now[COLOURS];
        for (int i = 0; i < COLOURS; ++i) colours_now[i] = rgba(f.dac[f.palette[i] & PALETTE_MASK]);
        unmark();
        const bool text_stayed = painted && !look.blank && same_shown_text(f);
        const Step step = scroll_step(f, now, colours_now, text_stayed);
        if (step.lines) move(f, now, step);
        else if (!painted || !(now == look)) mark_all(f, now);
        else mark_changes(f, now, colours_now, text_stayed);
        change = {step.lines, {}, W, 0, {}};  // paint widens the columns
        change.rows = paint(f, now, *font, colours_now);
        if (change.rows.empty()) change.left = change.right = 0;
        const RowRange rows = step.lines ? RowRange{0, H} : change.rows;
        painted = true;
        last = f;
        look = now;
        cursor = cursor_of(f);
        hidden = chars_hidden(f);
        std::memcpy(colours, colours_now, sizeof colours);
        return rows;
    }

private:
    RowRange black(const Frame &f, const Look &now) {
        change = {};
        last = f;
        if (painted && look.blank) return {};
        std::fill(lines, lines + 2 * H * W, rgba(BLACK_DAC));
        std::fill(std::begin(copy_behind), std::end(copy_behind), false);
        painted = true;
        look = now;
        change.rows = change.bands[0] = {0, H};
        return change.rows;
    }

    // A move of the picture that makes most of the new one: the preset row
    // scan stepped, the text stayed or moved a whole row, nothing else changed.
    struct Step {
        int lines = 0;    // up, or down when negative; 0: no move
        int rows_up = 0;  // the text's move
    };

    Step scroll_step(const Frame &f, const Look &now, const uint32_t colours_now[COLOURS], bool text_stayed) {
        Look unscrolled = now;
        unscrolled.preset = look.preset;
        if (!painted || look.blank || !(unscrolled == look)) return {};
        if (std::memcmp(colours_now, colours, sizeof colours) != 0) return {};
        if (cursor_of(f).row >= 0 || cursor.row >= 0) return {};
        if ((now.mode & MODE_BLINK) && chars_hidden(f) != hidden && any_blinking()) return {};
        if (now.preset == look.preset && text_stayed) return {};
        Step best;
        int fewest = (last_row(now) - first_row(now) + 1) * LINE_CELLS / 2;  // more, and a repaint is as cheap
        for (int rows_up : {0, 1, -1}) {
            const int lines = now.preset - look.preset + rows_up * now.height;
            if (lines == 0 || std::abs(lines) >= H) continue;
            const int differing = cells_differing(f, now, {lines, rows_up}, false, fewest);
            if (differing < fewest) fewest = differing, best = {lines, rows_up};
        }
        return best;
    }

    // A cell of the last picture blinks: a move keeps no cell that blinks
    // in the new frame but not in it.
    bool any_blinking() const {
        for (int row = first_row(look); row <= last_row(look); ++row)
            if (row_uses[row] & BLINKING) return true;
        return false;
    }

    // The rows that showed in the last picture hold the same text in `f`.
    bool same_shown_text(const Frame &f) const {
        const size_t from = std::min(sizeof f.text, size_t(first_row(look) * ROW_BYTES));
        const size_t to = std::min(sizeof f.text, size_t((last_row(look) + 1) * ROW_BYTES + CELL_BYTES));
        return std::memcmp(f.text + from, last.text + from, to - from) == 0;
    }

    // The cells in the lines kept that are not the old cell moved there
    // (`rows_up` rows below), counted row by row until `enough`; marked when
    // asked, their rows' uses taken anew.
    int cells_differing(const Frame &f, const Look &now, Step step, bool mark_them,
                        int enough = std::numeric_limits<int>::max()) {
        const int top = std::max(0, -step.lines), bottom = std::min(H, H - step.lines);
        int differing = 0;
        for (int row = (top + now.preset) / now.height; row <= (bottom - 1 + now.preset) / now.height; ++row) {
            if (same_row_text(f, row, last, row + step.rows_up)) continue;
            for (int col = 0; col < LINE_CELLS; ++col)
                if (!(cell_at(f, row, col) == cell_at(last, row + step.rows_up, col))) {
                    ++differing;
                    if (mark_them) mark(row, col);
                }
            if (mark_them) take_uses(f, row, now);
            if (differing >= enough) break;
        }
        return differing;
    }
    // The picture moved; marked, the rows that show in the lines brought in
    // and the cells that differ from what moved in.
    void move(const Frame &f, const Look &now, Step step) {
        move_uses(step.rows_up);
        cells_differing(f, now, step, true);
        const int lines = step.lines;
        const int old_top = top();
        int new_top = old_top + lines;
        if (new_top > H) new_top -= H;
        if (new_top < 0) new_top += H;
        const int first = lines > 0 ? H - lines : 0, end = lines > 0 ? H : -lines;
        catch_up(old_top, new_top, {first, end});
        pixels = this->lines + new_top * W;
        for (int row = (first + now.preset) / now.height; row <= (end - 1 + now.preset) / now.height; ++row) {
            // A row brought in only in part keeps the lines that moved, unless one of its cells differs.
            if (!row_dirty[row]) row_lines[row] = {first, end};
            mark_row(row);
            take_uses(f, row, now);
        }
    }

    // Each row's uses to the row that now shows its text.
    void move_uses(int rows_up) {
        if (rows_up > 0) std::memmove(row_uses, row_uses + rows_up, sizeof(uint32_t) * size_t(MAX_ROWS - rows_up));
        if (rows_up < 0) std::memmove(row_uses - rows_up, row_uses, sizeof(uint32_t) * size_t(MAX_ROWS + rows_up));
    }

    static int first_row(const Look &l) { return l.preset / l.height; }
    static int last_row(const Look &l) { return (H - 1 + l.preset) / l.height; }

    // Marks of the last update undone: only its rows are cleared.
    void unmark() {
        for (int i = 0; i < marked; ++i) {
            const int row = marked_rows[i];
            dirty[row][0] = dirty[row][1] = 0;
            row_dirty[row] = false;
            row_lines[row] = ALL_LINES;
        }
        marked = 0;
    }

    void mark_row_dirty(int row) {
        if (!row_dirty[row]) marked_rows[marked++] = row;
        row_dirty[row] = true;
    }

    void mark(int row, int col) {
        dirty[row][col / MASK_WORD_BITS] |= uint64_t(1) << (col % MASK_WORD_BITS);
        mark_row_dirty(row);
    }

    void mark_row(int row) {
        dirty[row][0] = ALL_CELLS[0];
        dirty[row][1] = ALL_CELLS[1];
        mark_row_dirty(row);
    }

    void mark_all(const Frame &f, const Look &now) {
        for (int row = first_row(now); row <= last_row(now); ++row) {
            mark_row(row);
            take_uses(f, row, now);
        }
    }

    void take_uses(const Frame &f, int row, const Look &now) {
        uint32_t uses = 0;
        for (int col = 0; col < LINE_CELLS; ++col) uses |= uses_of(cell_at(f, row, col), now.mode & MODE_BLINK);
        row_uses[row] = uses;
    }

    // The cells whose text, colours or blink changed, and the cursor's old and
    // new cells. Of the rows whose text stayed, only those that use a changed
    // colour, or blink as the blink turns, are looked at.
    void mark_changes(const Frame &f, const Look &now, const uint32_t colours_now[COLOURS], bool text_stayed) {
        const bool blink_mode = now.mode & MODE_BLINK;
        uint32_t changed = blink_mode && chars_hidden(f) != hidden ? BLINKING : 0;
        for (int i = 0; i < COLOURS; ++i)
            if (colours_now[i] != colours[i]) changed |= uint32_t(1) << i;
        for (int row = first_row(now); row <= last_row(now); ++row) {
            const bool same_text = text_stayed || same_row_text(f, row, last, row);
            if (same_text && !(row_uses[row] & changed)) continue;
            uint32_t uses = 0;
            for (int col = 0; col < LINE_CELLS; ++col) {
                const Cell cell = cell_at(f, row, col);
                const uint32_t cell_uses = uses_of(cell, blink_mode);
                uses |= cell_uses;
                if ((cell_uses & changed) || (!same_text && !(cell == cell_at(last, row, col)))) mark(row, col);
            }
            row_uses[row] = uses;
        }
        const Cursor cursor_now = cursor_of(f);
        if (cursor_now == cursor) return;
        if (cursor.row >= 0) mark(cursor.row, cursor.col);
        if (cursor_now.row >= 0) mark(cursor_now.row, cursor_now.col);
    }

    PaintCell paint_cell(const Look &now, const uint32_t colours_now[COLOURS], bool blinked_off, Cell cell) const {
        const bool blink_mode = now.mode & MODE_BLINK, line_graphics = now.mode & MODE_LINE_GRAPHICS;
        const uint32_t fg = colours_now[cell.attr & ATTR_FOREGROUND];
        const uint32_t bg = colours_now[background(cell.attr, blink_mode)];
        return {Pixels4{} + bg, Pixels4{} + (fg ^ bg), cell.character, blinked_off && (cell.attr & ATTR_BLINK),
                line_graphics && cell.character >= LINE_GRAPHICS_FIRST && cell.character <= LINE_GRAPHICS_LAST};
    }

    // The line of `lines` that shows the picture's first.
    int top() const { return int(pixels - lines) / W; }

    // Line q is kept at q and at q + H: the first shows while q >= top.
    uint32_t *copy_of(int q, bool second) { return lines + (second ? q + H : q) * W; }

    // The lines whose showing copy changes as the top moves get the other
    // copy brought up to date first, but for those the move brings in, which
    // are painted whole.
    void catch_up(int old_top, int new_top, RowRange brought_in) {
        for (int q = std::min(old_top, new_top); q < std::max(old_top, new_top); ++q) {
            const int y = (q - new_top + H) % H;
            if (!copy_behind[q] || (y >= brought_in.first && y < brought_in.last)) continue;
            const bool shown_second = q < old_top;
            std::memcpy(copy_of(q, !shown_second), copy_of(q, shown_second), sizeof(uint32_t) * W);
            copy_behind[q] = false;
        }
    }

    // Lines y0 to y1 - 1 of the picture painted in the copy that shows.
    void leave_behind(int y0, int y1) {
        for (int y = y0, q = (top() + y0) % H; y < y1; ++y, q = q + 1 == H ? 0 : q + 1) copy_behind[q] = true;
    }

    // Lines y0 to y1 - 1 painted, after any painted before: to the first
    // band while they join it, else to the second.
    void add_band(int y0, int y1) {
        RowRange *bands = change.bands;
        if (bands[0].empty()) bands[0] = {y0, y1};
        else if (bands[1].empty() && y0 <= bands[0].last) bands[0].last = y1;
        else bands[1] = {bands[1].empty() ? y0 : bands[1].first, y1};
    }

    // Row by row, cell by cell down the lines of the row that show.
    RowRange paint(const Frame &f, const Look &now, const Font &font, const uint32_t colours_now[COLOURS]) {
        const Cursor cursor_now = cursor_of(f);
        const bool blinked_off = (now.mode & MODE_BLINK) && chars_hidden(f);
        RowRange rows{H, 0};
        for (int row = first_row(now); row <= last_row(now); ++row) {
            if (!row_dirty[row]) continue;
            const int top = row * now.height - now.preset;
            const int y0 = std::max({0, top, row_lines[row].first});
            const int y1 = std::min({H, top + now.height, row_lines[row].last});
            rows.first = std::min(rows.first, y0);
            rows.last = y1;
            add_band(y0, y1);
            leave_behind(y0, y1);
            for (int word = 0; word < 2; ++word) {
                for (uint64_t bits = dirty[row][word]; bits; bits &= bits - 1) {
                    const int col = word * MASK_WORD_BITS + __builtin_ctzll(bits);
                    const PaintCell cell = paint_cell(now, colours_now, blinked_off, cell_at(f, row, col));
                    const bool cursor = cursor_now.row == row && cursor_now.col == col;
                    const int x = col * CELL_WIDTH - now.shift;
                    if (x < W && x + CELL_WIDTH > 0) {
                        change.left = std::min(change.left, std::max(0, x));
                        change.right = std::max(change.right, std::min(W, x + CELL_WIDTH));
                    }
                    if (!cursor && !cell.hidden && x >= 0 && x + CELL_WIDTH <= W) {
                        for (int y = y0; y < y1; ++y) {  // the usual cell, in a loop of its own
                            const uint8_t glyph = glyph_row(font, cell.character, y - top, now.height);
                            uint32_t *out = pixels + y * W + x;
                            expand(out, masks[glyph], cell.ninth && (glyph & 1), cell);
                        }
                        continue;
                    }
                    for (int y = y0; y < y1; ++y) {
                        const int line = y - top;
                        uint8_t glyph = cell.hidden ? 0 : glyph_row(font, cell.character, line, now.height);
                        bool ninth = cell.ninth && (glyph & 1);
                        if (cursor && line >= cursor_now.first && line <= cursor_now.last) glyph = 0xFF, ninth = cell.ninth;  // the ninth as for a glyph
                        paint_at(pixels + y * W, x, masks[glyph], ninth, cell);
                    }
                }
            }
        }
        return rows.empty() ? RowRange{} : rows;
    }

    // A cell's line at x, clipped to the picture's width.
    static void paint_at(uint32_t *line, int x, const GlyphMasks &glyph, bool ninth, const PaintCell &cell) {
        if (x >= 0 && x + CELL_WIDTH <= W) {
            expand(line + x, glyph, ninth, cell);
            return;
        }
        uint32_t clipped[CELL_WIDTH];
        expand(clipped, glyph, ninth, cell);
        const int from = std::max(0, -x), to = std::min(CELL_WIDTH, W - x);
        if (from < to) std::memcpy(line + x + from, clipped + from, sizeof(uint32_t) * size_t(to - from));
    }
};

PicturePainter::PicturePainter() : state_(new State) {}
PicturePainter::~PicturePainter() = default;

RowRange PicturePainter::update(const Frame &frame) { return state_->update(frame); }

const uint32_t *PicturePainter::pixels() const { return state_->pixels; }

const PicturePainter::Change &PicturePainter::last_change() const { return state_->change; }

const Frame &PicturePainter::frame() const { return state_->last; }

namespace {

bool same_registers_and_text(const Frame &a, const Frame &b) {
    return std::memcmp(a.text, b.text, sizeof a.text) == 0 && std::memcmp(a.dac, b.dac, sizeof a.dac) == 0 &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0 && a.mode_control == b.mode_control &&
           a.pixel_panning == b.pixel_panning && a.display_on == b.display_on && a.graphics == b.graphics &&
           a.preset_row_scan == b.preset_row_scan && a.max_scan_line == b.max_scan_line &&
           a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end &&
           a.cursor_location == b.cursor_location && a.start_address == b.start_address;
}

bool any_blink_bit(const Frame &f) {
    for (int cell = 0; cell < FRAME_CELLS; ++cell)
        if (f.text[2 * cell + 1] & ATTR_BLINK) return true;
    return false;
}

}  // namespace

// With the same registers and text, only a blink can differ: the cursor's where
// it shows, the characters' where blinking is on and a cell has its blink bit.
bool same_picture(const Frame &a, const Frame &b) {
    if (!same_registers_and_text(a, b) || !(cursor_of(a) == cursor_of(b))) return false;
    return chars_hidden(a) == chars_hidden(b) || !(a.mode_control & MODE_BLINK) || !any_blink_bit(a);
}

uint8_t dac_to_8bit(uint8_t six_bit) {
    six_bit &= 0x3F;
    return uint8_t(six_bit << 2 | six_bit >> 4);
}

void render(const Frame &frame, Picture &out) {
    load_font();
    PicturePainter painter;
    painter.update(frame);
    const uint8_t *rgba_bytes = reinterpret_cast<const uint8_t *>(painter.pixels());
    uint8_t *rgb = &out.rgb[0][0][0];
    for (int i = 0; i < W * H; ++i) std::memcpy(rgb + 3 * i, rgba_bytes + 4 * i, 3);
}

}  // namespace emu
