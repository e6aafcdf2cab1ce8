/*
 * Converts between an Image and a BIN. The cell bytes pass through unchanged both ways: export_bin
 * appends a SAUCE record to them, and import_bin works out where they end and how many rows they
 * make. Import splits the record off first, because its bytes would otherwise count as cells, then
 * checks width, size and attributes in that order. The first check that fails throws, so a caller
 * gets a whole image or none.
 */
#include "bin.h"

namespace content {

namespace {

void check_width(int width)
{
    if (width != COLUMNS)
        throw FormatError("the BIN is " + std::to_string(width) + " columns wide; a screen has " +
                          std::to_string(COLUMNS) +
                          (width == BIN_WIDTH_WITHOUT_SAUCE
                               ? " (a BIN without SAUCE counts as 160 wide; give --width 80 for an "
                                 "80-column dump)"
                               : ""));
}

void check_attributes(const Image &image)
{
    for (int row = 0; row < image.rows; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            if (image.attribute(row, col) & BLINK_BIT)
                throw FormatError("row " + std::to_string(row) + ", column " + std::to_string(col) +
                                  ": attribute bit 7 (blink or bright background) cannot be stored");
}

}  // namespace

std::string export_bin(const Image &image, const Sauce &info)
{
    Sauce sauce = info;
    sauce.data_type = SAUCE_DATA_BINARY_TEXT;
    // Half the width, 80 / 2 = 40, which import_bin doubles again.
    sauce.file_type = COLUMNS / 2;
    // Counts the cells alone, without the record: 25 rows give 4000.
    sauce.file_size = uint32_t(image.bytes.size());
    sauce.flags = SAUCE_FLAGS_VGA_TEXT;
    sauce.font = SAUCE_FONT_VGA;
    for (uint16_t &value : sauce.tinfo) value = 0;
    return std::string(image.bytes.begin(), image.bytes.end()) + encode_sauce(sauce);
}

Imported import_bin(std::string_view file, int width_without_sauce)
{
    const SplitFile split = split_sauce(file);
    int width = width_without_sauce;
    if (split.sauce) {
        if (split.sauce->data_type != SAUCE_DATA_BINARY_TEXT)
            throw FormatError("the SAUCE record's data type is " + std::to_string(split.sauce->data_type) +
                              ", not 5 (binary text)");
        width = split.sauce->file_type * 2;
    }
    check_width(width);
    // A remainder of 1 also proves the data is not empty, so back() is valid. For example, 4001
    // bytes ending in 0x1A become 4000, which is 25 rows.
    std::string_view data = split.data;
    // A last byte of 0x1A is the end-of-file byte when the rows are whole without it.
    if (data.size() % ROW_BYTES == 1 && data.back() == END_OF_FILE) data.remove_suffix(1);
    const size_t size = data.size();
    if (size == 0 || size % ROW_BYTES != 0)
        throw FormatError("the BIN holds " + std::to_string(size) + " bytes, not whole rows of " +
                          std::to_string(ROW_BYTES) + " (cut short?)");
    // Has to come before the Image is made, which takes the row count as an int and allocates that
    // many rows.
    if (size / ROW_BYTES > size_t(MAX_ROWS))
        throw FormatError("the BIN holds " + std::to_string(size / ROW_BYTES) + " rows; a screen has " +
                          std::to_string(MAX_ROWS) + " at most");
    Imported imported{Image(int(size / ROW_BYTES)), split.sauce};
    imported.image.bytes.assign(data.begin(), data.end());
    check_attributes(imported.image);
    return imported;
}

}  // namespace content
