// One small picture written in every format the art library reads, for the
// tests and as the fuzzers' seeds (write_seeds.cpp).
#ifndef TESTS_ART_FIXTURES_H
#define TESTS_ART_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

namespace art_fixtures {

// Builds one fixed grid of coloured characters and encodes it as several kinds of art file, held
// in byte strings. picture_cells makes the cells in row order, a character byte then an attribute
// byte, and the encoders take that vector. The integer helpers give the headers a fixed byte
// order, and sauce closes the BIN and ANS forms. Some encoders index by WIDTH and HEIGHT and
// others go by the vector's length, so the cells must fill exactly that grid.
constexpr int WIDTH = 80, HEIGHT = 3;
constexpr int COLOURS = 16;

// The VGA's 16 text colours, 6 bits a component.
inline const uint8_t VGA_COLOURS[COLOURS][3] = {
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// 80 x 3 cells: blocks and letters in colours (no attribute bit 7), a run of
// one cell repeated, and blanks.
inline std::vector<uint8_t> picture_cells()
{
    std::vector<uint8_t> cells;
    for (int row = 0; row < HEIGHT; ++row)
        for (int col = 0; col < WIDTH; ++col) {
            // These 30 cells are the picture's one run. Elsewhere the foreground steps by 5 from
            // column to column, so neighbours differ.
            const bool run = row == 1 && col >= 10 && col < 40;
            cells.push_back(uint8_t(run ? 0xDB : col % 7 == 3 ? ' ' : 'A' + (row * WIDTH + col) % 26));
            // Row 0, column 11 gives foreground 55 % 16 = 7 and background 11 / 9 = 1, so 0x17.
            // The background stays below 8, which keeps bit 7 clear.
            cells.push_back(uint8_t(run ? 0x1E : ((col * 5 + row) % 16) | ((col / 9 + row) % 8) << 4));
        }
    return cells;
}

// Low byte first: 80 becomes 50 00 in hex.
inline std::string le16(int value) { return {char(value & 0xFF), char(value >> 8 & 0xFF)}; }
inline std::string be32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16 & 0xFF), char(value >> 8 & 0xFF), char(value & 0xFF)};
}

// A SAUCE record with no comments: data and file type, TInfo1 and 2, flags, font.
inline std::string sauce(uint8_t data_type, uint8_t file_type, int tinfo1 = 0, int tinfo2 = 0, uint8_t flags = 0,
                         const std::string &font = "", const std::vector<std::string> &comments = {})
{
    std::string out(1, '\x1a');
    if (!comments.empty()) {
        out += "COMNT";
        // A line may have at most 64 characters, as the padding is an unsigned difference. The
        // same holds for the font name and its 22 bytes.
        for (const std::string &line : comments) out += line + std::string(64 - line.size(), ' ');
    }
    std::string record = "SAUCE00" + std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "19970301";
    // The first four bytes are the file size, left at 0. The fields bring the record to 128 bytes.
    record += std::string(4, '\0') + char(data_type) + char(file_type) + le16(tinfo1) + le16(tinfo2) + le16(0) +
              le16(0) + char(comments.size()) + char(flags) + font + std::string(22 - font.size(), '\0');
    return out + record;
}

inline std::string raw_cells(const std::vector<uint8_t> &cells) { return std::string(cells.begin(), cells.end()); }

inline std::string bin_file(const std::vector<uint8_t> &cells, uint8_t flags = 0)
{
    // This data type keeps its width halved in the file type byte, so 80 columns are stored as 40.
    return raw_cells(cells) + sauce(5, WIDTH / 2, 0, 0, flags);
}

// ANSI colours of VGA colour numbers.
constexpr int VGA_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

inline std::string ans_file(const std::vector<uint8_t> &cells)
{
    std::string out;
    for (int row = 0; row < HEIGHT; ++row) {
        // Placing the cursor for each row avoids relying on where it rests after column 80.
        out += "\x1b[" + std::to_string(row + 1) + ";1H";
        for (int col = 0; col < WIDTH; ++col) {
            const uint8_t character = cells[size_t(row * WIDTH + col) * 2], attr = cells[size_t(row * WIDTH + col) * 2 + 1];
            // The leading 0 clears the last cell's bold. Attribute 0x1E becomes ESC[0;1;33;44m:
            // bit 3 gives the 1, colour 6 maps to 3 and background 1 to 4.
            out += "\x1b[0;" + std::string(attr & 8 ? "1;" : "") + "3" + std::to_string(VGA_TO_ANSI[attr & 7]) + ";4" +
                   std::to_string(VGA_TO_ANSI[attr >> 4 & 7]) + "m" + char(character);
        }
    }
    return out + sauce(1, 1, WIDTH, HEIGHT);
}

inline std::string pcb_file(const std::vector<uint8_t> &cells)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out = "@CLS@";
    for (int row = 0; row < HEIGHT; ++row) {
        for (int col = 0; col < WIDTH; ++col) {
            const uint8_t attr = cells[size_t(row * WIDTH + col) * 2 + 1];
            // The background digit comes first, so 0x1E is written @X1E.
            out += std::string("@X") + HEX[attr >> 4] + HEX[attr & 15] + char(cells[size_t(row * WIDTH + col) * 2]);
        }
        out += "\r\n";  // after a full row: one line, not two
    }
    return out;
}

inline uint32_t rgb_of(int colour)
{
    uint32_t rgb = 0;
    // Scales 0..63 to 0..255: 42 becomes 170 and 21 becomes 85, so colour 6 is 0xAA5500.
    for (int c = 0; c < 3; ++c) rgb = rgb << 8 | uint32_t(VGA_COLOURS[colour][c] * 255 / 63);
    return rgb;
}

inline std::string tnd_file(const std::vector<uint8_t> &cells)
{
    std::string out = "\x18TUNDRA24";
    // Ten bytes a cell: the command, the character, then foreground and background as four bytes
    // each.
    for (size_t i = 0; i < cells.size(); i += 2)
        out += std::string(1, '\x06') + char(cells[i]) + be32(rgb_of(cells[i + 1] & 15)) + be32(rgb_of(cells[i + 1] >> 4));
    return out;
}

inline std::string vga_palette()
{
    std::string out;
    for (const auto &colour : VGA_COLOURS) out += std::string(colour, colour + 3);
    return out;
}

// `font`: 256 glyphs of 16 lines.
inline std::string xbin_file(const std::vector<uint8_t> &cells, const std::string &font, bool compressed)
{
    std::string out = "XBIN\x1a" + le16(WIDTH) + le16(HEIGHT) + char(16) + char(1 | 2 | (compressed ? 4 : 0));
    out += vga_palette() + font;
    if (!compressed) return out + raw_cells(cells);
    // Runs of the same cell as character-and-attribute runs, the rest one
    // cell a run of no compression.
    for (size_t i = 0; i < cells.size();) {
        size_t count = 1;
        // The cap is 64 because the run byte has six bits for the count less one.
        while (count < 64 && i + count * 2 < cells.size() && cells[i + count * 2] == cells[i] &&
               cells[i + count * 2 + 1] == cells[i + 1])
            ++count;
        // The picture's run of 30 becomes 0xDD, 0xDB, 0x1E.
        out += count > 1 ? std::string{char(0xC0 | (count - 1)), char(cells[i]), char(cells[i + 1])}
                         : std::string{char(0x00), char(cells[i]), char(cells[i + 1])};
        i += count * 2;
    }
    return out;
}

inline std::string adf_file(const std::vector<uint8_t> &cells, const std::string &font)
{
    static const int EGA_TEXT_COLOURS[COLOURS] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::string palette(64 * 3, '\0');
    // The file holds 64 colours, and the text colours sit at scattered places in it: colour 6 goes
    // to entry 20, byte 60.
    for (int i = 0; i < COLOURS; ++i) palette.replace(size_t(EGA_TEXT_COLOURS[i]) * 3, 3, std::string(VGA_COLOURS[i], VGA_COLOURS[i] + 3));
    return std::string(1, '\x01') + palette + font + raw_cells(cells);
}

inline std::string idf_file(const std::vector<uint8_t> &cells, const std::string &font)
{
    // The literal is split because \x041 would read the 1 as another hex digit. The corners are
    // inclusive, hence the less one.
    std::string out = "\x04" "1.4" + le16(0) + le16(0) + le16(WIDTH - 1) + le16(HEIGHT - 1);
    for (size_t i = 0; i < cells.size();) {
        size_t count = 1;
        while (i + count * 2 < cells.size() && cells[i + count * 2] == cells[i] && cells[i + count * 2 + 1] == cells[i + 1])
            ++count;
        // A run takes six bytes, marked by 1 and 0, so it saves nothing below four cells. For a
        // count of two, one cell is written and the next pass writes the other.
        out += count > 2 ? std::string{1, 0} + le16(int(count)) + char(cells[i]) + char(cells[i + 1])
                         : std::string{char(cells[i]), char(cells[i + 1])};
        i += count > 2 ? count * 2 : 2;
    }
    return out + font + vga_palette();
}

}  // namespace art_fixtures

#endif
