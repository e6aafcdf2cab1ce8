/*
 * Turns the art library's reading of a file into an 80-column screen image, or refuses it.
 * screen_of settles faults, width and height before image_of copies a cell, then searches the copy
 * for blink bits.
 */
#include "imported.h"

#include <algorithm>

namespace content {

namespace {

Image image_of(const art::Art &read)
{
    Image image(read.height);
    // Narrower art fills the left of each row, and the zeros the Image starts with remain to its
    // right. At width 40, row 2 copies 80 bytes from offset 160 to offset 320.
    const size_t row_bytes = size_t(std::min(read.width, COLUMNS)) * 2;
    for (int row = 0; row < read.height; ++row)
        std::copy_n(read.cells.begin() + ptrdiff_t(size_t(row) * read.width * 2), row_bytes,
                    image.bytes.begin() + ptrdiff_t(size_t(row) * ROW_BYTES));
    return image;
}

// Stops at the first such cell; the row and column it names count from 0.
void check_no_blink(const Image &image, const char *reason)
{
    for (int row = 0; row < image.rows; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            if (image.attribute(row, col) & BLINK_BIT)
                throw FormatError("row " + std::to_string(row) + ", column " + std::to_string(col) + ": " + reason);
}

}  // namespace

Imported screen_of(const art::Art &read, const char *kind, const char *blink_reason)
{
    if (!read.faults.empty()) throw FormatError(art::describe(read.faults.front()));
    const std::string the = std::string("the ") + kind;
    if (read.width > COLUMNS)
        throw FormatError(the + " is " + std::to_string(read.width) + " columns wide; a screen has " +
                          std::to_string(COLUMNS));
    if (read.height > MAX_ROWS)
        throw FormatError(the + " holds " + std::to_string(read.height) + " rows; a screen has " +
                          std::to_string(MAX_ROWS) + " rows at most");
    Imported imported{image_of(read), read.sauce};
    check_no_blink(imported.image, blink_reason);
    return imported;
}

}  // namespace content
