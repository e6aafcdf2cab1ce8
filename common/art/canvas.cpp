/*
 * Draws into one flat vector of cells, two bytes each (character, then attribute), row after row.
 * A cell's index depends on the art's width, so the width must be final before anything is drawn.
 * Typist passes its glyphs to Canvas::put, which grows the art through reach and refuses rows past
 * the cap.
 */
#include "canvas.h"

#include <algorithm>

namespace art {

namespace {

constexpr int TAB_STOP = 8;

std::string with_thousands(int value)
{
    std::string digits = std::to_string(value);
    // From the right, so that an insertion leaves the positions still to come unmoved.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

}  // namespace

void add_fault(Art &art, size_t offset, std::string what, int row, int col)
{
    if (art.faults.size() >= MAX_FAULTS) {
        ++art.more_faults;
        return;
    }
    art.faults.push_back({offset, std::move(what), row, col});
}

int capped_width(Art &art, int width, size_t offset)
{
    if (width > MAX_COLUMNS) {
        add_fault(art, offset,
                  "the art is " + std::to_string(width) + " columns wide; the columns past " +
                      with_thousands(MAX_COLUMNS) + " are cut");
        return MAX_COLUMNS;
    }
    return std::max(width, 1);
}

void Canvas::reach(int rows)
{
    rows = std::min(rows, MAX_ROWS);
    if (rows <= art_.height) return;
    art_.cells.resize(size_t(rows) * size_t(art_.width) * 2, 0);
    art_.height = rows;
}

bool Canvas::put(int row, int col, uint8_t character, uint8_t attribute, size_t offset)
{
    if (row >= MAX_ROWS) {
        if (!cut_)
            add_fault(art_, offset, "the art goes on past row " + with_thousands(MAX_ROWS) + "; the rows after it are cut",
                      row, col);
        cut_ = true;
        return false;
    }
    reach(row + 1);
    // `col` must already be within the width. Row 2, column 5 of 80 columns is byte 330.
    const size_t at = (size_t(row) * size_t(art_.width) + size_t(col)) * 2;
    art_.cells[at] = character;
    art_.cells[at + 1] = attribute;
    return true;
}

void Canvas::fill(int row, int first, int last, uint8_t character, uint8_t attribute)
{
    if (row >= art_.height) return;
    for (int col = std::max(first, 0); col < std::min(last, art_.width); ++col) {
        const size_t at = (size_t(row) * size_t(art_.width) + size_t(col)) * 2;
        art_.cells[at] = character;
        art_.cells[at + 1] = attribute;
    }
}

void Typist::glyph(uint8_t character, size_t offset)
{
    if (wrap_due_) col = 0, ++row, wrap_due_ = false;
    // A refused glyph leaves the cursor alone, so `row` never passes MAX_ROWS.
    if (!canvas.put(row, col, character, attribute, offset)) return;
    if (++col < width) return;
    if (late_wrap_) {
        // The cursor waits on the last column; a line feed now goes down one row, not two.
        col = width - 1, wrap_due_ = true;
    } else {
        col = 0, ++row;
    }
}

void Typist::tab() { move_to(row, (col / TAB_STOP + 1) * TAB_STOP); }

void Typist::move_to(int new_row, int new_col)
{
    // MAX_ROWS itself is allowed, so that a glyph there is reported as cut instead of overwriting
    // the last row.
    row = std::clamp(new_row, 0, MAX_ROWS);
    col = std::clamp(new_col, 0, width - 1);
    wrap_due_ = false;
}

}  // namespace art
