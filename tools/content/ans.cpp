/*
 * Turns a screen image into ANS bytes and reads an ANS back as a screen. Export goes row by row
 * and carries the current attribute from one row to the next, so a colour sequence is written just
 * where the attribute changes. Zero cells become cursor moves, and those at a row's end are left
 * out. Import leaves the parsing to the art library and hands the result to screen_of.
 */
#include "ans.h"

#include <cstdint>

#include "common/art/art.h"

namespace content {

namespace {

constexpr uint8_t DEFAULT_ATTRIBUTE = 0x07;
// ANSI colour numbers to VGA colour numbers; the mapping is its own inverse.
constexpr int ANSI_TO_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BRIGHT = 0x08;

// Control codes that an ANS cannot hold as glyphs, and the glyphs written instead.
struct Substitute {
    uint8_t code, look_alike;
};
constexpr Substitute SUBSTITUTES[] = {{0x09, 'o'}, {0x0A, 0x08}, {0x0D, 0x0E}, {0x1A, 0x10}, {0x1B, 0x11}};

// The leading 0 resets first, because 1 switches brightness on and it would otherwise stay on for
// the next colour. Attribute 0x1E gives ESC[0;1;33;44m: foreground 6 maps to 3, background 1 to 4.
std::string sgr(uint8_t attribute)
{
    std::string out = "\x1b[0;";
    if (attribute & BRIGHT) out += "1;";
    out += "3" + std::to_string(ANSI_TO_VGA[attribute & 7]) + ";4" +
           std::to_string(ANSI_TO_VGA[(attribute >> 4) & 7]) + "m";
    return out;
}

uint8_t ans_glyph(uint8_t character, int &substituted)
{
    for (const Substitute &s : SUBSTITUTES) {
        if (s.code != character) continue;
        ++substituted;
        return s.look_alike;
    }
    return character;
}

// Gives -1 for a row with no written cell, so that export_row's loop does not run.
int last_written_column(const Image &image, int row)
{
    for (int col = COLUMNS - 1; col >= 0; --col)
        if (!image.zero_cell(row, col)) return col;
    return -1;
}

void export_row(const Image &image, int row, uint8_t &current, ExportedAns &out)
{
    const int last = last_written_column(image, row);
    for (int col = 0; col <= last;) {
        if (image.zero_cell(row, col)) {
            // The run needs no bound of its own: the cell at `last` is not a zero cell, so the
            // count stops there at the latest.
            int run = 0;
            while (image.zero_cell(row, col + run)) ++run;
            out.bytes += "\x1b[" + std::to_string(run) + "C";
            col += run;
            continue;
        }
        if (image.attribute(row, col) != current) {
            current = image.attribute(row, col);
            out.bytes += sgr(current);
        }
        out.bytes += char(ans_glyph(image.character(row, col), out.substituted_cells));
        ++col;
    }
    // A row written to its last column has wrapped the cursor already.
    if (row + 1 < image.rows && last < COLUMNS - 1) out.bytes += "\r\n";
}

}  // namespace

ExportedAns export_ans(const Image &image, const Sauce &info)
{
    ExportedAns out;
    out.bytes = "\x1b[0m";
    uint8_t current = DEFAULT_ATTRIBUTE;
    for (int row = 0; row < image.rows; ++row) export_row(image, row, current, out);
    out.bytes += "\x1b[0m";
    Sauce sauce = info;
    sauce.data_type = art::SAUCE_DATA_CHARACTER;
    sauce.file_type = art::SAUCE_FILE_ANSI;
    // Taken before the record is appended, so it counts the text and escapes alone.
    sauce.file_size = uint32_t(out.bytes.size());
    sauce.tinfo[0] = COLUMNS;
    sauce.tinfo[1] = uint16_t(image.rows);
    sauce.tinfo[2] = sauce.tinfo[3] = 0;
    sauce.flags = SAUCE_FLAGS_VGA_TEXT;
    sauce.font = SAUCE_FONT_VGA;
    out.bytes += encode_sauce(sauce);
    return out;
}

Imported import_ans(std::string_view file)
{
    const art::Art read = art::read_art(file, {}, {art::Format::ansi, 0});
    return screen_of(read, "ANS", "blink (a bright background) needs attribute bit 7, which a screen cannot hold");
}

}  // namespace content
