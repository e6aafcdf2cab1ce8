// The formats that store every cell, a row at a time: BIN, XBin, ArtWorx
// (ADF) and iCEDraw (IDF), and the fonts and palettes the last three carry.
//   XBin: "XBIN" 0x1A, width and height (16 bits), font height, flags (1
//     palette, 2 font, 4 compressed, 8 no blink, 16 512 characters), the
//     palette (16 x RGB), the font, the cells (runs when compressed).
//   ADF: a version byte, a palette of 64 x RGB (the EGA's 64 colours), an 8x16
//     font, then 80-column cells; iCE colours.
//   IDF: 0x04 "1.4", the first and last columns and rows (16 bits), cells with
//     runs (1, 0, a count, a cell), then an 8x16 font and a palette of 16 x RGB
//     at the end; iCE colours.
// Numbers are little-endian; colours 6 bits a component.
#include <algorithm>

#include "canvas.h"
#include "readers.h"

namespace art {

namespace {

constexpr int ROM_LINES = 16;
constexpr int GLYPHS = 256;
constexpr size_t RGB = 3;
constexpr int COLOURS = 16;
constexpr uint8_t SIX_BITS = 0x3F;
constexpr int ADF_COLUMNS = 80;

uint32_t le16(std::string_view data, size_t at) { return uint8_t(data[at]) | uint32_t(uint8_t(data[at + 1])) << 8; }

// Cells in file order into rows of `file_width`, the columns past the art's width cut.
class Rows {
public:
    Rows(Art &art, int file_width) : canvas_(art), file_width_(file_width) {}
    void put(uint8_t character, uint8_t attribute, size_t offset)
    {
        if (col_ < canvas_.art().width) canvas_.put(row_, col_, character, attribute, offset);
        if (++col_ == file_width_) col_ = 0, ++row_;
    }
    size_t cells() const { return size_t(row_) * size_t(file_width_) + size_t(col_); }
    Canvas &canvas() { return canvas_; }

private:
    Canvas canvas_;
    int file_width_;
    int row_ = 0, col_ = 0;
};

void read_palette(std::string_view data, size_t at, Art &art, const uint8_t *indices = nullptr)
{
    art.palette.present = true;
    for (int colour = 0; colour < COLOURS; ++colour)
        for (size_t c = 0; c < RGB; ++c)
            art.palette.rgb[colour][c] =
                uint8_t(data[at + (indices ? indices[colour] : colour) * RGB + c]) & SIX_BITS;
}

void read_font(std::string_view data, size_t at, Art &art, int height, int characters)
{
    art.font.name = "the file's own";
    art.font.height = height;
    art.font.characters = characters;
    art.font.glyphs.assign(data.begin() + at, data.begin() + at + size_t(height) * characters);
}

// Raw cells from `at` on; `cells` of them when given, else as many as there are.
void read_raw_cells(std::string_view data, size_t at, size_t end, Rows &rows, size_t cells)
{
    for (; at + 1 < end && rows.cells() < cells; at += 2) rows.put(uint8_t(data[at]), uint8_t(data[at + 1]), at);
}

constexpr const char *CUT_SHORT = " is cut short at the end";

// XBin.
constexpr std::string_view XBIN_MAGIC = "XBIN\x1a";
constexpr size_t XBIN_HEADER = 11;
constexpr uint8_t XBIN_PALETTE = 1, XBIN_FONT = 2, XBIN_COMPRESSED = 4, XBIN_NO_BLINK = 8, XBIN_512 = 16;
constexpr int XBIN_MAX_FONT_LINES = 32;
constexpr uint8_t RUN_KIND = 0xC0, RUN_COUNT = 0x3F;
constexpr uint8_t RUN_NONE = 0x00, RUN_CHARACTER = 0x40, RUN_ATTRIBUTE = 0x80;

// Compressed cells: each run a byte (its kind, its count less one), then the
// cells, or the one character or attribute or both that all its cells share.
void read_runs(std::string_view data, size_t at, Rows &rows, size_t cells, Art &art)
{
    while (rows.cells() < cells) {
        if (at >= data.size()) {
            add_fault(art, at, "the XBin's cells are cut short at the end");
            return;
        }
        const size_t start = at++;
        const uint8_t kind = uint8_t(data[start]) & RUN_KIND;
        const int count = (uint8_t(data[start]) & RUN_COUNT) + 1;
        const size_t shared = kind == RUN_NONE ? 0 : kind == RUN_CHARACTER || kind == RUN_ATTRIBUTE ? 1 : 2;
        const size_t own = 2 - shared;
        if (at + shared > data.size()) {
            add_fault(art, start, std::string("an XBin run") + CUT_SHORT);
            return;
        }
        const size_t first = at;
        at += shared;
        for (int i = 0; i < count && rows.cells() < cells; ++i) {
            if (at + own > data.size()) {
                add_fault(art, start, std::string("an XBin run") + CUT_SHORT);
                return;
            }
            const uint8_t character = kind == RUN_ATTRIBUTE || kind == RUN_NONE ? uint8_t(data[at]) : uint8_t(data[first]);
            const uint8_t attribute = kind == RUN_NONE        ? uint8_t(data[at + 1])
                                      : kind == RUN_CHARACTER ? uint8_t(data[at])
                                      : kind == RUN_ATTRIBUTE ? uint8_t(data[first])
                                                              : uint8_t(data[first + 1]);
            rows.put(character, attribute, start);
            at += own;
        }
    }
}

// ADF.
constexpr size_t ADF_PALETTE_AT = 1, ADF_PALETTE_BYTES = 64 * RGB;
constexpr size_t ADF_FONT_AT = ADF_PALETTE_AT + ADF_PALETTE_BYTES;
constexpr size_t ADF_CELLS_AT = ADF_FONT_AT + size_t(GLYPHS) * ROM_LINES;
// The DAC entries of the EGA's 64 colours that the 16 of text mode show.
constexpr uint8_t EGA_TEXT_COLOURS[COLOURS] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// IDF.
constexpr std::string_view IDF_MAGIC = "\x04" "1.4";
constexpr size_t IDF_HEADER = 12;
constexpr size_t IDF_FONT_BYTES = size_t(GLYPHS) * ROM_LINES, IDF_PALETTE_BYTES = COLOURS * RGB;
constexpr uint8_t IDF_RUN_CHARACTER = 1, IDF_RUN_ATTRIBUTE = 0;
constexpr size_t IDF_RUN_BYTES = 6;

}  // namespace

bool is_xbin(std::string_view file) { return file.substr(0, XBIN_MAGIC.size()) == XBIN_MAGIC; }
bool is_icedraw(std::string_view file) { return file.substr(0, IDF_MAGIC.size()) == IDF_MAGIC; }

void read_binary(std::string_view data, Art &art, int width)
{
    // A last byte of 0x1A is the end-of-file byte when the cells are whole without it.
    if (data.size() % 2 == 1 && data.back() == END_OF_FILE) data.remove_suffix(1);
    if (data.empty()) {
        add_fault(art, 0, "the BIN holds 0 bytes");
        return;
    }
    art.width = capped_width(art, width, 0);
    const size_t row_bytes = size_t(width) * 2;
    if (data.size() % row_bytes)
        add_fault(art, data.size() - data.size() % row_bytes,
                  "the BIN holds " + std::to_string(data.size()) + " bytes, not whole rows of " +
                      std::to_string(row_bytes) + " (cut short?)");
    Rows rows(art, width);
    read_raw_cells(data, 0, data.size(), rows, SIZE_MAX);
    rows.canvas().reach(int((data.size() + row_bytes - 1) / row_bytes));
}

void read_xbin(std::string_view data, Art &art)
{
    if (!is_xbin(data) || data.size() < XBIN_HEADER) {
        add_fault(art, 0, "not an XBin: it does not begin with \"XBIN\", 0x1A and a header");
        return;
    }
    const int width = int(le16(data, 5)), height = int(le16(data, 7));
    int font_lines = uint8_t(data[9]);
    const uint8_t flags = uint8_t(data[10]);
    if (width == 0 || height == 0) {
        add_fault(art, 5, "the XBin is " + std::to_string(width) + " by " + std::to_string(height) + " cells: no art");
        return;
    }
    art.flags.ice = flags & XBIN_NO_BLINK;
    size_t at = XBIN_HEADER;
    if (flags & XBIN_PALETTE) {
        if (at + COLOURS * RGB > data.size()) return add_fault(art, at, std::string("the XBin's palette") + CUT_SHORT);
        read_palette(data, at, art);
        at += COLOURS * RGB;
    }
    if (flags & XBIN_FONT) {
        if (font_lines == 0 || font_lines > XBIN_MAX_FONT_LINES) {
            add_fault(art, 9, "the XBin's font is " + std::to_string(font_lines) + " lines high; 1 to 32 can be shown");
            font_lines = std::clamp(font_lines, 1, XBIN_MAX_FONT_LINES);
        }
        const int characters = flags & XBIN_512 ? 2 * GLYPHS : GLYPHS;
        const size_t bytes = size_t(font_lines) * characters;
        if (at + bytes > data.size()) return add_fault(art, at, std::string("the XBin's font") + CUT_SHORT);
        read_font(data, at, art, font_lines, characters);
        at += bytes;
    }
    art.width = capped_width(art, width, 5);
    const int shown_rows = std::min(height, MAX_ROWS);
    if (height > MAX_ROWS)
        add_fault(art, 7, "the XBin is " + std::to_string(height) + " rows high; the rows past 65,535 are cut");
    Rows rows(art, width);
    const size_t cells = size_t(width) * size_t(shown_rows);
    if (flags & XBIN_COMPRESSED) {
        read_runs(data, at, rows, cells, art);
    } else {
        read_raw_cells(data, at, data.size(), rows, cells);
    }
    // Cut short, it is as high as its cells reach, not as its header says.
    if (rows.cells() == cells) rows.canvas().reach(shown_rows);
    else if (!(flags & XBIN_COMPRESSED)) add_fault(art, data.size(), "the XBin's cells are cut short at the end");
}

void read_artworx(std::string_view data, Art &art)
{
    if (data.size() < ADF_CELLS_AT) {
        add_fault(art, 0, "not an ArtWorx file: " + std::to_string(data.size()) + " bytes, less than its header of " +
                              std::to_string(ADF_CELLS_AT));
        return;
    }
    read_palette(data, ADF_PALETTE_AT, art, EGA_TEXT_COLOURS);
    read_font(data, ADF_FONT_AT, art, ROM_LINES, GLYPHS);
    art.flags.ice = true;
    art.width = ADF_COLUMNS;
    Rows rows(art, ADF_COLUMNS);
    read_raw_cells(data, ADF_CELLS_AT, data.size(), rows, SIZE_MAX);
    if ((data.size() - ADF_CELLS_AT) % 2)
        add_fault(art, data.size() - 1, "the ArtWorx file's last cell is cut short");
    rows.canvas().reach(int((rows.cells() + ADF_COLUMNS - 1) / ADF_COLUMNS));
}

void read_icedraw(std::string_view data, Art &art)
{
    if (!is_icedraw(data) || data.size() < IDF_HEADER + IDF_FONT_BYTES + IDF_PALETTE_BYTES) {
        add_fault(art, 0, "not an iCEDraw file: it does not begin with 4, \"1.4\" and a header, or lacks its font and palette");
        return;
    }
    const int first_col = int(le16(data, 4)), last_col = int(le16(data, 8));
    const int width = last_col >= first_col ? last_col - first_col + 1 : 0;
    if (width == 0) return add_fault(art, 4, "the iCEDraw file's last column comes before its first");
    const size_t end = data.size() - IDF_FONT_BYTES - IDF_PALETTE_BYTES;
    read_font(data, end, art, ROM_LINES, GLYPHS);
    read_palette(data, end + IDF_FONT_BYTES, art);
    art.flags.ice = true;
    art.width = capped_width(art, width, 4);
    Rows rows(art, width);
    for (size_t at = IDF_HEADER; at + 1 < end && !rows.canvas().cut();) {
        if (uint8_t(data[at]) == IDF_RUN_CHARACTER && uint8_t(data[at + 1]) == IDF_RUN_ATTRIBUTE) {
            if (at + IDF_RUN_BYTES > end) {
                add_fault(art, at, std::string("an iCEDraw run") + CUT_SHORT);
                break;
            }
            const size_t count = le16(data, at + 2);
            for (size_t i = 0; i < count && !rows.canvas().cut(); ++i)
                rows.put(uint8_t(data[at + 4]), uint8_t(data[at + 5]), at);
            at += IDF_RUN_BYTES;
            continue;
        }
        rows.put(uint8_t(data[at]), uint8_t(data[at + 1]), at);
        at += 2;
    }
    rows.canvas().reach(int((rows.cells() + size_t(width) - 1) / size_t(width)));
}

}  // namespace art
