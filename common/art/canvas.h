// What the readers share: the art's cells growing row by row within the caps,
// its faults kept to the first few, and a cursor that types glyphs.
#ifndef COMMON_ART_CANVAS_H
#define COMMON_ART_CANVAS_H

#include <string>

#include "art.h"

namespace art {

constexpr uint8_t DEFAULT_ATTRIBUTE = 0x07;

// Keeps a fault, or only counts it once MAX_FAULTS are kept.
void add_fault(Art &art, size_t offset, std::string what, int row = -1, int col = -1);

// `width` columns, cut to MAX_COLUMNS with a fault at `offset`; at least 1.
int capped_width(Art &art, int width, size_t offset);

// The art's cells, `art.width` columns a row (set before), `art.height` the
// rows drawn on so far. A cell past MAX_ROWS is cut, with one fault.
class Canvas {
public:
    explicit Canvas(Art &art) : art_(art) {}
    // False, and nothing drawn, past the rows' cap.
    bool put(int row, int col, uint8_t character, uint8_t attribute, size_t offset);
    // Rows up to `rows` (within the cap) exist, blank.
    void reach(int rows);
    // Cells first to last - 1 of a row that exists become `character` in `attribute`.
    void fill(int row, int first, int last, uint8_t character, uint8_t attribute);
    // Every row gone.
    void clear() { art_.cells.clear(), art_.height = 0; }
    // Whether a cell past MAX_ROWS was cut.
    bool cut() const { return cut_; }
    Art &art() { return art_; }

private:
    Art &art_;
    bool cut_ = false;
};

// The cursor of the stream formats (ANS, PCBoard, TundraDraw, text): glyphs
// typed left to right, wrapping at the width; moves within the caps. ANSI.SYS
// wraps as soon as the last column is written; text of lines as wide as the
// screen wraps only at the next glyph, so that a line end after a full line
// does not make an empty one (`late_wrap`).
class Typist {
public:
    Typist(Art &art, bool late_wrap = false) : canvas(art), width(art.width), late_wrap_(late_wrap) {}
    void glyph(uint8_t character, size_t offset);
    void carriage_return() { col = 0, wrap_due_ = false; }
    void line_feed() { move_to(row + 1, 0); }
    void tab();
    void move_to(int new_row, int new_col);
    Canvas canvas;
    int width;
    int row = 0, col = 0;
    uint8_t attribute = DEFAULT_ATTRIBUTE;

private:
    bool late_wrap_;
    bool wrap_due_ = false;  // the last column was written
};

}  // namespace art

#endif
