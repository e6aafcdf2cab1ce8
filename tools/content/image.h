// A stored text screen as the VGA colour text buffer holds it: rows of 80
// cells, each the CP437 character then the attribute byte.
#ifndef TOOLS_CONTENT_IMAGE_H
#define TOOLS_CONTENT_IMAGE_H

#include <cstdint>
#include <vector>

namespace content {

constexpr int COLUMNS = 80;
constexpr int ROW_BYTES = COLUMNS * 2;
constexpr int MAX_ROWS = 255;
constexpr uint8_t BLINK_BIT = 0x80;
constexpr uint8_t FOREGROUND_MASK = 0x0F;
constexpr uint8_t BACKGROUND_MASK = 0x70;

struct Image {
    int rows = 0;
    std::vector<uint8_t> bytes;  // rows * ROW_BYTES

    explicit Image(int row_count = 0) : rows(row_count), bytes(size_t(row_count) * ROW_BYTES, 0) {}
    uint8_t &character(int row, int col) { return bytes[size_t(row) * ROW_BYTES + col * 2]; }
    uint8_t &attribute(int row, int col) { return bytes[size_t(row) * ROW_BYTES + col * 2 + 1]; }
    uint8_t character(int row, int col) const { return bytes[size_t(row) * ROW_BYTES + col * 2]; }
    uint8_t attribute(int row, int col) const { return bytes[size_t(row) * ROW_BYTES + col * 2 + 1]; }
    bool zero_cell(int row, int col) const { return character(row, col) == 0 && attribute(row, col) == 0; }
    bool operator==(const Image &other) const { return rows == other.rows && bytes == other.bytes; }
};

}  // namespace content

#endif
