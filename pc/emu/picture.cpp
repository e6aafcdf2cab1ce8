// The picture's repaint cache: what changed since the last frame and what to
// repaint, the look (look.h) painting every pixel. Only the cells whose look
// changed since the last frame are painted again, and a scroll step moves
// where the picture starts, not its pixels.
// Not modelled: the overscan border, split screen (line compare).
#include "picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "font.h"
#include "look.h"

namespace emu {
namespace {

constexpr int W = PICTURE_WIDTH, H = PICTURE_HEIGHT;
constexpr int LINE_CELLS = TEXT_COLUMNS + 1;  // panning brings in one more cell
constexpr int FRAME_CELLS = FRAME_ROWS * TEXT_COLUMNS;
constexpr int MAX_ROWS = MAX_SHOWN_ROWS;
constexpr RowRange ALL_LINES = {0, H};
constexpr int MASK_WORD_BITS = 64;
constexpr uint64_t ALL_CELLS[2] = {~uint64_t(0), (uint64_t(1) << (LINE_CELLS - MASK_WORD_BITS)) - 1};
constexpr uint8_t BLACK_DAC[3] = {0, 0, 0};

// Rows of 80 cells follow each other in memory, so that the cell after a row
// is the next row's first (else it is latched apart, in `beyond`).
bool rows_follow(const Frame &f) { return f.row_cells == TEXT_COLUMNS; }

// The cell in column col (0-80: 80 is the one after the row in memory) of a
// row; blank past the latched rows.
TextCell cell_at(const Frame &f, int row, int col) {
    if (row >= FRAME_ROWS) return {};
    if (col == TEXT_COLUMNS && !rows_follow(f)) return {f.beyond[row][0], f.beyond[row][1]};
    const int index = row * TEXT_COLUMNS + col;
    if (index >= FRAME_CELLS) return {};
    return {f.text[2 * index], f.text[2 * index + 1]};
}

// Row a_row of a holds the cells of row b_row of b (81 cells, as panning shows them).
bool same_row_text(const Frame &a, int a_row, const Frame &b, int b_row) {
    if (a_row < 0 || b_row < 0 || a_row >= FRAME_ROWS || b_row >= FRAME_ROWS) return a_row == b_row;
    if (std::memcmp(a.text + a_row * ROW_BYTES, b.text + b_row * ROW_BYTES, ROW_BYTES) != 0) return false;
    return cell_at(a, a_row, TEXT_COLUMNS) == cell_at(b, b_row, TEXT_COLUMNS);
}

// Where the cells go, and what makes every cell look otherwise: when it
// changes, everything is repainted.
struct Layout {
    bool blank = true;  // display off or a graphics mode
    int width = NINE_DOTS, height = GLYPH_LINES, preset = 0, shift = 0;
    bool blink = false, line_graphics = false;
    uint32_t underline_lines = 0;
    bool operator==(const Layout &o) const {
        return blank == o.blank && width == o.width && height == o.height && preset == o.preset &&
               shift == o.shift && blink == o.blink && line_graphics == o.line_graphics &&
               underline_lines == o.underline_lines;
    }
};

Layout layout_of(const Frame &f, const LookState &look) {
    return {false, look.cell_width, look.cell_height, preset_row_scan(f), panning_shift(f), look.blink,
            look.line_graphics, look.underline_lines};
}

// The picture's width: 80 cells.
int width_of(const Layout &l) { return TEXT_COLUMNS * l.width; }

// By serial: whoever changes a frame's glyphs takes a new one. A new serial
// may still hold the same glyphs (a font loaded again).
bool same_glyphs(const Frame &a, const Frame &b) { return a.font_serial == b.font_serial; }
bool equal_glyphs(const Frame &a, const Frame &b) {
    return same_glyphs(a, b) || std::memcmp(a.glyphs, b.glyphs, sizeof a.glyphs) == 0;
}

// What a cell's pixels depend on besides its character: bit c, colour c shows
// as its foreground or background; BLINKING, its blink bit.
constexpr uint32_t BLINKING = uint32_t(1) << COLOURS;

uint32_t uses_of(TextCell cell, bool blink) {
    return uint32_t(1) << foreground(cell.attr) | uint32_t(1) << background(cell.attr, blink) |
           (cell.attr & ATTR_BLINK ? BLINKING : 0);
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
    bool painted = false;  // pixels show `last`
    Frame last;
    Layout layout;     // of `last`
    LookState shown;   // the look state of `last`; stale while blank
    uint64_t dirty[MAX_ROWS][2] = {};  // bit c: cell c of the row is to be painted
    bool row_dirty[MAX_ROWS] = {};
    RowRange row_lines[MAX_ROWS];  // the lines of each row that are to be painted
    int marked_rows[MAX_ROWS];     // the rows with row_dirty set, in the order marked
    int marked = 0;
    uint32_t row_uses[MAX_ROWS];   // of each row that shows, the uses_of all its cells as painted
    Change change;

    State() {
        std::fill(lines, lines + 2 * H * W, dac_pixel(BLACK_DAC));
        std::fill(std::begin(row_lines), std::end(row_lines), ALL_LINES);
    }

    RowRange update(const Frame &f) {
        if (!shows_text(f)) return black(f);
        const LookState look = look_state(f);
        const Layout now = layout_of(f, look);
        unmark();
        if (painted && !layout.blank && now.width != layout.width) clear();  // the columns a wider picture had
        const bool font_stayed = same_glyphs(f, last);
        const bool glyphs_stayed = painted && !layout.blank && font_stayed;
        const bool text_stayed = glyphs_stayed && same_shown_text(f);
        const Step step = glyphs_stayed ? scroll_step(f, now, look, text_stayed) : Step{};
        if (step.lines) move(f, now, step);
        else if (!glyphs_stayed || !(now == layout)) mark_all(f, now);
        else mark_changes(f, now, look, text_stayed);
        change = {step.lines, {}, W, 0, {}};  // paint widens the columns
        change.rows = paint(f, now, look);
        if (change.rows.empty()) change.left = change.right = 0;
        const RowRange rows = step.lines ? RowRange{0, H} : change.rows;
        painted = true;
        keep(f, font_stayed);
        layout = now;
        shown = look;
        return rows;
    }

private:
    RowRange black(const Frame &f) {
        change = {};
        last = f;
        if (painted && layout.blank) return {};
        clear();
        painted = true;
        layout = Layout();
        change.rows = change.bands[0] = {0, H};
        return change.rows;
    }

    // `last` made f; its glyphs, most of a frame and seldom changed, only
    // when they differ.
    void keep(const Frame &f, bool glyphs_same) {
        static_assert(offsetof(Frame, glyphs) + sizeof f.glyphs == sizeof(Frame), "the glyphs end a frame");
        std::memcpy(static_cast<void *>(&last), &f, glyphs_same ? offsetof(Frame, glyphs) : sizeof f);
    }

    void clear() {
        std::fill(lines, lines + 2 * H * W, dac_pixel(BLACK_DAC));
        std::fill(std::begin(copy_behind), std::end(copy_behind), false);
    }

    // A move of the picture that makes most of the new one: the preset row
    // scan stepped, the text stayed or moved a whole row, nothing else changed.
    struct Step {
        int lines = 0;    // up, or down when negative; 0: no move
        int rows_up = 0;  // the text's move
    };

    Step scroll_step(const Frame &f, const Layout &now, const LookState &look, bool text_stayed) {
        Layout unscrolled = now;
        unscrolled.preset = layout.preset;
        if (!painted || layout.blank || !(unscrolled == layout)) return {};
        if (std::memcmp(look.colours, shown.colours, sizeof look.colours) != 0) return {};
        if (look.cursor.row >= 0 || shown.cursor.row >= 0) return {};
        if (now.blink && look.hidden != shown.hidden && any_blinking()) return {};
        if (now.preset == layout.preset && text_stayed) return {};
        Step best;
        int fewest = (last_row(now) - first_row(now) + 1) * LINE_CELLS / 2;  // more, and a repaint is as cheap
        for (int rows_up : {0, 1, -1}) {
            const int lines = now.preset - layout.preset + rows_up * now.height;
            if (lines == 0 || std::abs(lines) >= H) continue;
            const int differing = cells_differing(f, now, {lines, rows_up}, false, fewest);
            if (differing < fewest) fewest = differing, best = {lines, rows_up};
        }
        return best;
    }

    // A cell of the last picture blinks: a move keeps no cell that blinks
    // in the new frame but not in it.
    bool any_blinking() const {
        for (int row = first_row(layout); row <= last_row(layout); ++row)
            if (row_uses[row] & BLINKING) return true;
        return false;
    }

    // The rows that showed in the last picture hold the same text in `f`
    // (their cells after them in memory included).
    bool same_shown_text(const Frame &f) const {
        const int first = std::min(FRAME_ROWS, first_row(layout)), end = std::min(FRAME_ROWS, last_row(layout) + 1);
        const size_t from = size_t(first * ROW_BYTES), to = std::min(sizeof f.text, size_t(end * ROW_BYTES + 2));
        if (f.row_cells != last.row_cells || std::memcmp(f.text + from, last.text + from, to - from) != 0) return false;
        return rows_follow(f) ||
               std::memcmp(f.beyond[first], last.beyond[first], sizeof f.beyond[0] * size_t(end - first)) == 0;
    }

    // The cells in the lines kept that are not the old cell moved there
    // (`rows_up` rows below), counted row by row until `enough`; marked when
    // asked, their rows' uses taken anew.
    int cells_differing(const Frame &f, const Layout &now, Step step, bool mark_them,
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
    void move(const Frame &f, const Layout &now, Step step) {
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

    static int first_row(const Layout &l) { return l.preset / l.height; }
    static int last_row(const Layout &l) { return (H - 1 + l.preset) / l.height; }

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

    void mark_all(const Frame &f, const Layout &now) {
        for (int row = first_row(now); row <= last_row(now); ++row) {
            mark_row(row);
            take_uses(f, row, now);
        }
    }

    void take_uses(const Frame &f, int row, const Layout &now) {
        uint32_t uses = 0;
        for (int col = 0; col < LINE_CELLS; ++col) uses |= uses_of(cell_at(f, row, col), now.blink);
        row_uses[row] = uses;
    }

    // The cells whose text, colours or blink changed, and the cursor's old and
    // new cells. Of the rows whose text stayed, only those that use a changed
    // colour, or blink as the blink turns, are looked at.
    void mark_changes(const Frame &f, const Layout &now, const LookState &look, bool text_stayed) {
        uint32_t changed = now.blink && look.hidden != shown.hidden ? BLINKING : 0;
        for (int i = 0; i < COLOURS; ++i)
            if (look.colours[i] != shown.colours[i]) changed |= uint32_t(1) << i;
        for (int row = first_row(now); row <= last_row(now); ++row) {
            const bool same_text = text_stayed || same_row_text(f, row, last, row);
            if (same_text && !(row_uses[row] & changed)) continue;
            uint32_t uses = 0;
            for (int col = 0; col < LINE_CELLS; ++col) {
                const TextCell cell = cell_at(f, row, col);
                const uint32_t cell_uses = uses_of(cell, now.blink);
                uses |= cell_uses;
                if ((cell_uses & changed) || (!same_text && !(cell == cell_at(last, row, col)))) mark(row, col);
            }
            row_uses[row] = uses;
        }
        const Cursor &was = shown.cursor, &is = look.cursor;
        if (is == was) return;
        if (was.row >= 0) mark(was.row, was.col);
        if (is.row >= 0) mark(is.row, is.col);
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
    RowRange paint(const Frame &f, const Layout &now, const LookState &look) {
        uint32_t *const picture = pixels;
        const int width = width_of(now);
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
                    const CellLook cell = cell_look(look, cell_at(f, row, col), row, col);
                    const int x = col * now.width - now.shift;
                    if (x < width && x + now.width > 0) {
                        change.left = std::min(change.left, std::max(0, x));
                        change.right = std::max(change.right, std::min(width, x + now.width));
                    }
                    if (x >= 0 && x + now.width <= width) {
                        paint_lines(cell, y0 - top, y1 - top, picture + y0 * W + x);
                        continue;
                    }
                    for (int y = y0; y < y1; ++y) paint_clipped(cell, y - top, picture + y * W, x, width);
                }
            }
        }
        return rows.empty() ? RowRange{} : rows;
    }

    // Lines first to last - 1 of a cell within the picture, the first at out.
    static void paint_lines(const CellLook &cell, int first, int last, uint32_t *out) {
        if (!plain_cell(cell)) {
            for (int line = first; line < last; ++line, out += W) look_line(cell, line, out);
        } else if (cell.width == NINE_DOTS) {
            for (int line = first; line < last; ++line, out += W) plain_line<NINE_DOTS>(cell, line, out);
        } else {
            for (int line = first; line < last; ++line, out += W) plain_line<EIGHT_DOTS>(cell, line, out);
        }
    }

    // A cell's line at x, in part outside the picture's width.
    static void paint_clipped(const CellLook &cell, int line, uint32_t *out, int x, int width) {
        uint32_t clipped[MAX_CELL_WIDTH];
        look_line(cell, line, clipped);
        const int from = std::max(0, -x), to = std::min(cell.width, width - x);
        if (from < to) std::memcpy(out + x + from, clipped + from, sizeof(uint32_t) * size_t(to - from));
    }
};

PicturePainter::PicturePainter() : state_(new State) {}
PicturePainter::~PicturePainter() = default;

RowRange PicturePainter::update(const Frame &frame) { return state_->update(frame); }

const uint32_t *PicturePainter::pixels() const { return state_->pixels; }

int PicturePainter::width() const { return state_->layout.blank ? PICTURE_WIDTH : width_of(state_->layout); }

const PicturePainter::Change &PicturePainter::last_change() const { return state_->change; }

const Frame &PicturePainter::frame() const { return state_->last; }

namespace {

bool same_registers_and_text(const Frame &a, const Frame &b) {
    return std::memcmp(a.text, b.text, sizeof a.text) == 0 && std::memcmp(a.beyond, b.beyond, sizeof a.beyond) == 0 &&
           a.row_cells == b.row_cells && std::memcmp(a.dac, b.dac, sizeof a.dac) == 0 &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0 && a.mode_control == b.mode_control &&
           a.pixel_panning == b.pixel_panning && a.display_on == b.display_on && a.graphics == b.graphics &&
           a.preset_row_scan == b.preset_row_scan && a.max_scan_line == b.max_scan_line &&
           a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end &&
           a.cursor_location == b.cursor_location && a.start_address == b.start_address &&
           a.clocking_mode == b.clocking_mode && a.colour_select == b.colour_select && a.pel_mask == b.pel_mask &&
           a.underline_location == b.underline_location && equal_glyphs(a, b);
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
    return chars_hidden(a) == chars_hidden(b) || !blink_mode(a) || !any_blink_bit(a);
}

void render(const Frame &frame, Picture &out) {
    PicturePainter painter;
    painter.update(frame);
    out.width = painter.width();
    const uint8_t *rgba_bytes = reinterpret_cast<const uint8_t *>(painter.pixels());
    uint8_t *rgb = &out.rgb[0][0][0];
    for (int i = 0; i < W * H; ++i) std::memcpy(rgb + 3 * i, rgba_bytes + 4 * i, 3);
}

}  // namespace emu
