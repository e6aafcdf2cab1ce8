/*
 * Converts between a screen image, made of character and attribute cells, and an ANS byte stream
 * with a SAUCE record. On export, each row is written as glyphs, colour changes and cursor skips,
 * with the current attribute carried from row to row, and the record is appended last. On import,
 * the record is split off and sets the width and least height, then draw feeds the bytes one item
 * at a time to a Terminal, whose canvas becomes the image. Input that a screen cannot represent
 * raises FormatError, and import_ans adds the position to errors raised while drawing.
 */
#include "ans.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace content {

namespace {

constexpr char ESC = 0x1B;
constexpr char CSI_SECOND = '[';
constexpr uint8_t DEFAULT_ATTRIBUTE = 0x07;
// Cap applied after each digit, so a long run of digits cannot overflow an int: the largest
// intermediate value is 9999 × 10 + 9.
constexpr int MAX_PARAMETER = 9999;
// Marks a parameter left out, which must stay distinct from a written 0 until the command gives it
// a meaning.
constexpr int DEFAULT = -1;
// ANSI colour numbers to VGA colour numbers; the mapping is its own inverse.
constexpr int ANSI_TO_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t BRIGHT = 0x08;

// Control codes that an ANS cannot hold as glyphs, and the glyphs written instead.
struct Substitute {
    uint8_t code, look_alike;
};
constexpr Substitute SUBSTITUTES[] = {{0x0A, 0x08}, {0x0D, 0x0E}, {0x1A, 0x10}, {0x1B, 0x11}};

// The leading 0 clears whatever was set before, so no code is needed to switch bold off. Attribute
// 0x1F becomes ESC [0;1;37;44m: bright, white 7, and blue, which is 1 in VGA and 4 in ANSI.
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

// Zero cells after this column need no bytes at all. A row with nothing but zero cells gives -1,
// and export_row then writes only its line break.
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
            // The scan needs no bound of its own: col is below last, and the cell at last is not
            // zero, so it stops there.
            int run = 0;
            while (image.zero_cell(row, col + run)) ++run;
            // Moving the cursor leaves the cells undrawn, so they come back as zero cells on
            // import, where a written space would not.
            out.bytes += "\x1b[" + std::to_string(run) + "C";
            col += run;
            continue;
        }
        // current belongs to the caller and survives skips and line breaks, so a colour is written
        // only when it differs from the last glyph's.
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

// The screen as an ANSI terminal of `width` columns draws it.
class Terminal {
public:
    // The canvas has its full height from the start; rows_used_ tracks how much of it image() has
    // to return.
    explicit Terminal(int width) : width_(width), canvas_(MAX_ROWS) {}

    void glyph(uint8_t character);
    void escape(std::string_view sequence);
    void carriage_return() { col_ = 0; }
    // Also returns to column 0, so a bare line feed starts a new row just as a carriage return and
    // line feed do.
    void line_feed() { move_to(row_ + 1, 0); }
    Image image(int minimum_rows) const;
    int row() const { return row_; }
    int col() const { return col_; }

private:
    int width_;
    Image canvas_;
    int rows_used_ = 0;
    // The saved position starts at the top left, so a restore without an earlier save goes there.
    int row_ = 0, col_ = 0, saved_row_ = 0, saved_col_ = 0;
    int foreground_ = 7, background_ = 0;
    bool bold_ = false, blink_ = false, reverse_ = false;

    uint8_t attribute() const;
    void select_graphic_rendition(const std::vector<int> &parameters);
    void move_to(int row, int col)
    {
        // The row may be MAX_ROWS, one past the canvas. A cursor can rest there after the last row
        // is filled, and only drawing a glyph there is an error.
        row_ = std::clamp(row, 0, MAX_ROWS);
        col_ = std::clamp(col, 0, width_ - 1);
    }
};

// Reverse swaps only the three-bit colours; bold stays with whatever ends up in front. Bold 7 on 1
// is 0x1F, and reversed it is 0x79.
uint8_t Terminal::attribute() const
{
    int fg = foreground_, bg = background_;
    if (reverse_) std::swap(fg, bg);
    return uint8_t(fg | (bold_ ? BRIGHT : 0) | (bg << 4) | (blink_ ? BLINK_BIT : 0));
}

void Terminal::glyph(uint8_t character)
{
    // Must precede the writes below, since the canvas has no row MAX_ROWS.
    if (row_ >= MAX_ROWS) throw FormatError("the ANS draws more than 255 rows");
    const uint8_t attr = attribute();
    if (attr & BLINK_BIT)
        throw FormatError("blink (a bright background) needs attribute bit 7, which a screen cannot hold");
    canvas_.character(row_, col_) = character;
    canvas_.attribute(row_, col_) = attr;
    rows_used_ = std::max(rows_used_, row_ + 1);
    // Wraps as soon as the last column is filled, not at the next glyph. export_row depends on
    // this when it leaves out the line break after a full row.
    if (++col_ == width_) col_ = 0, ++row_;
}

// The list is never empty: no text gives one DEFAULT, and 5;;7 gives 5, DEFAULT, 7. The text may
// hold only digits and semicolons, which read_escape checks beforehand.
std::vector<int> parse_parameters(std::string_view text)
{
    std::vector<int> parameters{DEFAULT};
    for (char c : text) {
        if (c == ';') {
            parameters.push_back(DEFAULT);
            continue;
        }
        int &value = parameters.back();
        value = std::min((value == DEFAULT ? 0 : value) * 10 + (c - '0'), MAX_PARAMETER);
    }
    return parameters;
}

// Missing, omitted and zero all count as 1, so ESC [C and ESC [0C both move one column.
int count_of(const std::vector<int> &parameters, size_t index)
{
    const int value = index < parameters.size() ? parameters[index] : DEFAULT;
    return value <= 0 ? 1 : value;
}

// Parameters act from left to right, so a 0 in the middle drops what came before it. Colours go
// through the table: 31 is ANSI red, 1, and is stored as VGA 4.
void Terminal::select_graphic_rendition(const std::vector<int> &parameters)
{
    for (int p : parameters) {
        if (p == DEFAULT || p == 0) {
            foreground_ = 7, background_ = 0, bold_ = blink_ = reverse_ = false;
        } else if (p == 1 || p == 22) {
            bold_ = p == 1;
        } else if (p == 5 || p == 25) {
            blink_ = p == 5;
        } else if (p == 7 || p == 27) {
            reverse_ = p == 7;
        } else if (p >= 30 && p <= 37) {
            foreground_ = ANSI_TO_VGA[p - 30];
        } else if (p == 39) {
            foreground_ = 7;
        } else if (p >= 40 && p <= 47) {
            background_ = ANSI_TO_VGA[p - 40];
        } else if (p == 49) {
            background_ = 0;
        } else {
            throw FormatError("unsupported SGR parameter " + std::to_string(p));
        }
    }
}

// An omitted parameter still counts as one entry, so one is the lowest limit that lets a bare
// command through.
size_t max_parameters(char final_byte)
{
    if (final_byte == 'm') return SIZE_MAX;
    return final_byte == 'H' || final_byte == 'f' ? 2 : 1;
}

// `sequence` is what follows ESC '[': parameters and the final byte.
void Terminal::escape(std::string_view sequence)
{
    // read_escape passes at least the final byte, so back() is valid.
    const char final_byte = sequence.back();
    const std::vector<int> p = parse_parameters(sequence.substr(0, sequence.size() - 1));
    const auto unsupported = [&] {
        throw FormatError("unsupported escape sequence ESC [" + std::string(sequence));
    };
    if (p.size() > max_parameters(final_byte)) unsupported();
    switch (final_byte) {
    case 'A': move_to(row_ - count_of(p, 0), col_); break;
    case 'B': move_to(row_ + count_of(p, 0), col_); break;
    case 'C': move_to(row_, col_ + count_of(p, 0)); break;
    case 'D': move_to(row_, col_ - count_of(p, 0)); break;
    case 'H':
    case 'f':
        // Positions in the stream count from 1 and the cursor from 0; without parameters this goes
        // to the top left.
        move_to(count_of(p, 0) - 1, count_of(p, 1) - 1);
        break;
    case 'm': select_graphic_rendition(p); break;
    case 'J':
        if (p[0] != 2) unsupported();
        // Only the rows drawn on need clearing, so a run of erases costs nothing.
        std::fill_n(canvas_.bytes.begin(), size_t(rows_used_) * ROW_BYTES, 0);
        // The height is counted afresh after an erase, so rows drawn only before it do not make
        // the image taller. Colours and the saved position stay as they were.
        rows_used_ = 0, row_ = col_ = 0;
        break;
    case 's': saved_row_ = row_, saved_col_ = col_; break;
    case 'u': row_ = saved_row_, col_ = saved_col_; break;
    default: unsupported();
    }
}

Image Terminal::image(int minimum_rows) const
{
    // minimum_rows can add undrawn zero rows at the bottom. geometry_of keeps it within MAX_ROWS,
    // so the copy below stays inside the canvas.
    const int rows = std::max(rows_used_, minimum_rows);
    if (rows == 0) throw FormatError("the ANS holds no art");
    Image out(rows);
    std::copy_n(canvas_.bytes.begin(), out.bytes.size(), out.bytes.begin());
    return out;
}

bool is_parameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

constexpr char FIRST_VISIBLE = 0x21, LAST_VISIBLE = 0x7E;

// A byte of an escape as a message can hold it: visible ASCII as itself, any
// other as hex, so a message is always valid UTF-8.
std::string shown(char byte)
{
    if (byte >= FIRST_VISIBLE && byte <= LAST_VISIBLE) return std::string(1, byte);
    char text[8];
    // Without the cast to uint8_t a negative char would be sign-extended, and byte 0xE9 would
    // print as 0xFFFFFFE9.
    std::snprintf(text, sizeof text, "0x%02X", unsigned(uint8_t(byte)));
    return text;
}

// The index just past the escape sequence that starts at `start`.
size_t read_escape(std::string_view data, size_t start, Terminal &terminal)
{
    if (start + 1 >= data.size()) throw FormatError("an escape sequence is cut short at the end");
    if (data[start + 1] != CSI_SECOND)
        throw FormatError("unsupported escape sequence ESC " + shown(data[start + 1]));
    size_t end = start + 2;
    while (end < data.size() && is_parameter(data[end])) ++end;
    if (end == data.size()) throw FormatError("an escape sequence is cut short at the end");
    // A byte that is neither a parameter nor a final byte, such as a question mark or a space,
    // ends up here.
    if (!is_final(data[end]))
        throw FormatError("unsupported escape sequence ESC [" + std::string(data.substr(start + 2, end - start - 2)) +
                          " " + shown(data[end]));
    // The length includes the final byte. For ESC [3C at index 0, end is 3, two characters are
    // passed on, and 4 is returned.
    terminal.escape(data.substr(start + 2, end - start - 1));
    return end + 1;
}

// The defaults apply to a file without a SAUCE record: full width, and no minimum height.
struct Geometry {
    int width = COLUMNS;
    int rows = 0;
};

Geometry geometry_of(const std::optional<Sauce> &sauce)
{
    Geometry geometry;
    if (!sauce) return geometry;
    if (sauce->data_type != SAUCE_DATA_CHARACTER ||
        (sauce->file_type != SAUCE_FILE_ANSI && sauce->file_type != SAUCE_FILE_ASCII))
        throw FormatError("the SAUCE record describes data type " + std::to_string(sauce->data_type) +
                          ", file type " + std::to_string(sauce->file_type) + ", not ANSi text");
    if (sauce->tinfo[0] > COLUMNS)
        throw FormatError("the ANS is " + std::to_string(sauce->tinfo[0]) + " columns wide; a screen has " +
                          std::to_string(COLUMNS));
    if (sauce->tinfo[1] > MAX_ROWS)
        throw FormatError("the ANS is " + std::to_string(sauce->tinfo[1]) + " rows high; a screen has " +
                          std::to_string(MAX_ROWS) + " at most");
    // A width of 0 in the record keeps the 80 columns, since a terminal without columns could not
    // hold a cursor.
    if (sauce->tinfo[0] > 0) geometry.width = sauce->tinfo[0];
    geometry.rows = sauce->tinfo[1];
    return geometry;
}

// Draws what starts at byte `i`: an escape sequence or one byte; returns where
// the next begins (the end at the end-of-file byte).
size_t draw(std::string_view data, size_t i, Terminal &terminal)
{
    const char byte = data[i];
    if (byte == END_OF_FILE) return data.size();
    if (byte == ESC) return read_escape(data, i, terminal);
    if (byte == '\r') {
        terminal.carriage_return();
    } else if (byte == '\n') {
        terminal.line_feed();
    } else {
        // Control bytes not handled above, a tab for instance, are drawn as glyphs like any
        // character.
        terminal.glyph(uint8_t(byte));
    }
    return i + 1;
}

}  // namespace

ExportedAns export_ans(const Image &image, const Sauce &info)
{
    ExportedAns out;
    // Puts the reading terminal in the state that current assumes, so leading cells in attribute
    // 0x07 need no colour code.
    out.bytes = "\x1b[0m";
    uint8_t current = DEFAULT_ATTRIBUTE;
    for (int row = 0; row < image.rows; ++row) export_row(image, row, current, out);
    out.bytes += "\x1b[0m";
    // Fields not overwritten below are kept from info.
    Sauce sauce = info;
    sauce.data_type = SAUCE_DATA_CHARACTER;
    sauce.file_type = SAUCE_FILE_ANSI;
    // Taken before the record is appended, so it counts the art alone.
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
    const SplitFile split = split_sauce(file);
    const Geometry geometry = geometry_of(split.sauce);
    Terminal terminal(geometry.width);
    const std::string_view data = split.data;
    for (size_t i = 0; i < data.size();) {
        try {
            i = draw(data, i, terminal);
        } catch (const FormatError &error) {
            // When draw throws, i has not been assigned, so the offset is that of the escape or
            // byte that failed. Row and column count from 0.
            throw FormatError("byte " + std::to_string(i) + " (row " + std::to_string(terminal.row()) + ", column " +
                              std::to_string(terminal.col()) + "): " + error.what());
        }
    }
    // Runs outside the try block, so the error for a file without art carries no position.
    return {terminal.image(geometry.rows), split.sauce};
}

}  // namespace content
