/*
 * Parses a screen source line by line into cells of character and attribute, collecting faults
 * instead of stopping at the first. A line goes to a handler chosen by its first mark or word. Row
 * lines come in pairs: a text line waits in the parser until the colour line after it supplies the
 * keys, which are looked up at once and so must be defined by then. Checks that need the whole
 * source, such as the row count, wait for finish(), called once after the last line.
 */
#include "screen_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <set>

#include "cp437.h"
#include "utf8.h"

namespace content {

namespace {

constexpr char COMMENT = '#';
constexpr int NO_KEY = -1;
constexpr int HEX_DIGITS = 2;

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        const size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        if (pos > start) out.push_back(line.substr(start, pos - start));
    }
    return out;
}

bool blank_line(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// '.' and '|' are excluded because they already mean a zero cell and the row's edge. The upper
// bound also keeps the key inside the 128-entry tables it indexes.
bool valid_key(std::string_view word)
{
    return word.size() == 1 && word[0] > ' ' && word[0] < 0x7F && word[0] != ZERO_KEY &&
           word[0] != EDGE;
}

// Gives -1 for a bad word. The digit test is needed because stoi alone would also take "+5" or "
// 5" as a number.
int parse_hex_byte(std::string_view word)
{
    if (word.size() != HEX_DIGITS || !isxdigit((unsigned char)word[0]) ||
        !isxdigit((unsigned char)word[1]))
        return -1;
    return std::stoi(std::string(word), nullptr, 16);
}

int parse_row_count(std::string_view word)
{
    if (word.empty() || word.size() > 3 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(std::string(word));
}

std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// One line of cells between the two edges, as code points.
struct RowLine {
    int number = 0;
    std::vector<char32_t> cells;
};

class Parser {
public:
    Parser() { key_attribute_.fill(NO_KEY); }

    ParsedScreen out;

    void line(std::string_view text, int number);
    void finish();

private:
    // Stays -1 when the rows line is bad, which makes finish() skip the comparison of counts.
    int declared_rows_ = -1;
    bool rows_seen_ = false;
    int first_content_line_ = 0;  // the first colour or row line
    std::array<int, 128> key_attribute_{};
    std::array<int, 128> key_line_{};
    // True between a text line and its colour line, while text_ holds the former.
    bool have_text_ = false;
    RowLine text_;
    int rows_not_kept_ = 0;
    std::set<std::pair<int, char32_t>> unknown_keys_reported_;

    void fault(int line, int column, std::string reason)
    {
        out.faults.push_back({line, column, std::move(reason)});
        // Trimmed now and then, so that only a bounded number is ever held.
        if (out.faults.size() == 2 * MAX_REPORTED_FAULTS) keep_first_faults(out.faults, out.more_faults);
    }
    void note_content(int number)
    {
        if (first_content_line_ == 0) first_content_line_ = number;
    }
    void rows_line(std::string_view text, int number);
    void colour_line(std::string_view text, int number);
    RowLine row_line(std::string_view text, int number);
    void add_row(const RowLine &colours);
    void store_cell(int row, int col, char32_t glyph, char32_t key, int colour_line);
};

void Parser::line(std::string_view text, int number)
{
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (blank_line(text)) return;
    if (text[0] == COMMENT) {
        out.comments.emplace_back(text.substr(1));
        return;
    }
    // The list has a first word here, because blank_line has ruled out lines made only of the
    // separators that words() skips.
    const auto first = words(text)[0];
    if (first == "rows") {
        rows_line(text, number);
    } else if (first == "colour") {
        colour_line(text, number);
    } else if (text[0] == EDGE) {
        RowLine row = row_line(text, number);
        if (have_text_) {
            add_row(row);
        } else {
            text_ = std::move(row);
        }
        // Flips with each row line, even a faulty one, so a bad row does not put the later pairs
        // out of step.
        have_text_ = !have_text_;
    } else {
        fault(number, 1, "not a comment, a rows or colour line, or a row");
    }
}

void Parser::rows_line(std::string_view text, int number)
{
    if (rows_seen_) {
        fault(number, 1, "a second rows line (the first is at line " +
                             std::to_string(out.map.rows_line) + ")");
        return;
    }
    if (first_content_line_ != 0)
        fault(number, 1, "the rows line must come before the colour keys and rows (line " +
                             std::to_string(first_content_line_) + ")");
    // Set even when the count turns out bad, so a later rows line is reported as the second and
    // finish() does not also complain of a missing one.
    rows_seen_ = true;
    out.map.rows_line = number;
    const auto parts = words(text);
    const int count = parts.size() == 2 ? parse_row_count(parts[1]) : -1;
    if (count < 1 || count > MAX_ROWS) {
        fault(number, 1, "expected \"rows N\" with N from 1 to " + std::to_string(MAX_ROWS));
        return;
    }
    declared_rows_ = count;
}

void Parser::colour_line(std::string_view text, int number)
{
    note_content(number);
    // have_text_ catches a key placed between the first text line and its colour line, when
    // text_lines is still empty.
    if (!out.map.text_lines.empty() || have_text_)
        fault(number, 1, "colour keys must come before the first row");
    const auto parts = words(text);
    if (parts.size() != 3 || !valid_key(parts[1])) {
        fault(number, 1,
              "expected \"colour K HH\": K one printable ASCII character other than '.' and '|', "
              "HH two hex digits");
        return;
    }
    const int key = parts[1][0];
    const int attribute = parse_hex_byte(parts[2]);
    // The words point into `text`, so the pointer difference gives the column: in "colour a 1F"
    // the attribute starts at offset 9, column 10.
    const int hex_column = int(parts[2].data() - text.data()) + 1;
    if (attribute < 0) {
        fault(number, hex_column, "attribute \"" + std::string(parts[2]) + "\" is not two hex digits");
        return;
    }
    // A fault, but the key is still defined below, so rows that use it do not raise unknown-key
    // faults as well.
    if (attribute & BLINK_BIT)
        fault(number, hex_column, "attribute " + hex(attribute, 2) + " has bit 7 (blink) set");
    if (key_attribute_[key] != NO_KEY) {
        fault(number, int(parts[1].data() - text.data()) + 1,
              std::string("key '") + char(key) + "' is already defined at line " +
                  std::to_string(key_line_[key]));
        return;
    }
    key_attribute_[key] = attribute;
    key_line_[key] = number;
}

RowLine Parser::row_line(std::string_view text, int number)
{
    note_content(number);
    RowLine row;
    row.number = number;
    std::vector<char32_t> points;
    bool valid = true;
    // Code points are counted, not bytes, because a glyph outside ASCII takes several bytes in
    // UTF-8 but fills one cell.
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = decode_utf8(text, pos);
        // Once a line: a line of stray bytes is one fault, not one a byte.
        if (cp == INVALID_CODE_POINT && valid) fault(number, int(points.size()) + 1, "invalid UTF-8");
        valid = valid && cp != INVALID_CODE_POINT;
        points.push_back(cp);
    }
    if (points.size() < 2 || points.back() != char32_t(EDGE)) {
        fault(number, int(points.size()) + 1, "a row line must end with '|'");
        // Keeps what follows the opening edge, so the row can still be paired and its cells
        // checked. A line holding just '|' gives no cells.
        row.cells.assign(points.begin() + 1, points.end());
    } else {
        row.cells.assign(points.begin() + 1, points.end() - 1);
    }
    if (row.cells.size() != size_t(COLUMNS))
        fault(number, 1, "the line has " + std::to_string(row.cells.size()) + " cells, a row has " +
                             std::to_string(COLUMNS));
    return row;
}

void Parser::add_row(const RowLine &colours)
{
    // Rows past the most a screen holds are counted, not kept.
    if (out.image.rows == MAX_ROWS) {
        ++rows_not_kept_;
        return;
    }
    const int row = out.image.rows;
    out.image.rows += 1;
    // New cells start as two zero bytes, which is what a '.' key leaves in place.
    out.image.bytes.resize(size_t(out.image.rows) * ROW_BYTES, 0);
    out.map.text_lines.push_back(text_.number);
    out.map.colour_lines.push_back(colours.number);
    // A short line leaves the rest of the row zero and a long one is cut to COLUMNS; row_line has
    // already reported both.
    const size_t cells = std::min(text_.cells.size(), size_t(COLUMNS));
    for (size_t col = 0; col < cells; ++col) {
        // A missing colour cell is treated like an undecodable one: the character is stored,
        // without an attribute and without another fault.
        const char32_t key = col < colours.cells.size() ? colours.cells[col] : INVALID_CODE_POINT;
        store_cell(row, int(col), text_.cells[col], key, colours.number);
    }
}

void Parser::store_cell(int row, int col, char32_t glyph, char32_t key, int colour_line)
{
    const int column = cell_column(col);
    if (key == char32_t(ZERO_KEY)) {
        if (glyph != U' ')
            fault(colour_line, column, "a '.' cell (two zero bytes) must hold a space in its text line");
        return;
    }
    uint8_t code = 0;
    if (glyph != INVALID_CODE_POINT && !unicode_to_cp437(glyph, code))
        fault(text_.number, column, "character U+" + hex(unsigned(glyph), 4) + " has no CP437 code");
    out.image.character(row, col) = code;
    if (key == INVALID_CODE_POINT) return;
    // The bound is tested first because the key is a code point and the table has 128 entries.
    if (key >= 128 || key_attribute_[key] == NO_KEY) {
        // Once a line for each key, however many cells use it.
        if (unknown_keys_reported_.insert({colour_line, key}).second) {
            std::string shown;
            append_utf8(shown, key);
            fault(colour_line, column, "unknown colour key '" + shown + "'");
        }
        return;
    }
    out.image.attribute(row, col) = uint8_t(key_attribute_[key]);
}

void Parser::finish()
{
    if (have_text_)
        fault(text_.number, 1, "row " + std::to_string(out.image.rows) + " has no colour line");
    // A text line left without colours counts as a row in the comparison: two full pairs and a
    // lone text line satisfy "rows 3", so the missing colour line does not bring a second fault
    // about the count.
    if (!rows_seen_) {
        fault(1, 1, "no rows line");
    } else if (const int rows = out.image.rows + rows_not_kept_ + have_text_; declared_rows_ > 0 && rows != declared_rows_) {
        fault(out.map.rows_line, 1,
              std::to_string(rows) + " rows follow, the rows line gives " +
                  std::to_string(declared_rows_));
    }
    keep_first_faults(out.faults, out.more_faults);
}

}  // namespace

ParsedScreen parse_screen(std::string_view text)
{
    Parser parser;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline; start then passes text.size() and the loop ends. A
        // final newline does not make an extra empty line.
        if (end == std::string_view::npos) end = text.size();
        parser.line(text.substr(start, end - start), ++number);
        start = end + 1;
    }
    parser.finish();
    return std::move(parser.out);
}

}  // namespace content
