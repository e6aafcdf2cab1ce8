// A screen of 25 rows of 80 cells made on the host, as the list and the
// information panel are: text put in columns, rows filled.
#ifndef HOST_FILES_TEXT_SCREEN_H
#define HOST_FILES_TEXT_SCREEN_H

#include <cstdint>
#include <string>
#include <vector>

namespace files {

class TextScreen {
public:
    static constexpr int ROWS = 25, COLUMNS = 80, CELL_BYTES = 2;
    static constexpr uint8_t BLANK = 0x20;

    // Where a column begins, and how wide it is.
    struct Column {
        int col, width;
    };

    // Blanks in attribute 0 over the whole of `image`.
    explicit TextScreen(std::vector<uint8_t> &image) : image_(image)
    {
        image_.assign(size_t(ROWS) * COLUMNS * CELL_BYTES, 0);
        for (size_t i = 0; i < image_.size(); i += CELL_BYTES) image_[i] = BLANK;
    }

    // The text in the column, cut to it or filled out with blanks.
    void put(int row, Column column, const std::string &text, uint8_t attr)
    {
        for (int i = 0; i < column.width; ++i)
            cell(row, column.col + i, i < int(text.size()) ? uint8_t(text[size_t(i)]) : BLANK, attr);
    }

    void fill(int row, uint8_t character, uint8_t attr)
    {
        for (int col = 0; col < COLUMNS; ++col) cell(row, col, character, attr);
    }

private:
    void cell(int row, int col, uint8_t character, uint8_t attr)
    {
        const size_t at = (size_t(row) * COLUMNS + size_t(col)) * CELL_BYTES;
        image_[at] = character;
        image_[at + 1] = attr;
    }

    std::vector<uint8_t> &image_;
};

}  // namespace files

#endif
