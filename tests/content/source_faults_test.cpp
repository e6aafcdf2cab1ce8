// The screen source parser: what it reads, and every fault of the format, each
// at its line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screen_source.h"

using namespace content;

namespace {

// A row line: `cells` padded with spaces (or with `fill`) to 80 cells.
std::string row(const std::string &cells, char fill = ' ')
{
    // Counts cells, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are left out.
    // "█" is three bytes but one cell, so it gets 79 cells of padding.
    const size_t code_points =
        std::count_if(cells.begin(), cells.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // The cells must number 80 at most, because the subtraction is unsigned and would wrap to a
    // huge length.
    return "|" + cells + std::string(80 - code_points, fill) + "|\n";
}

// Used as the message of failed assertions, so that an unexpected fault can be read without a
// debugger.
std::string all_reasons(const ParsedScreen &parsed)
{
    std::string out;
    for (const Fault &fault : parsed.faults) out += describe("source", fault) + "\n";
    return out;
}

const std::string HEADER = "rows 1\ncolour a 07\n";
// A row is two source lines, text and then colours. The key 'a' is the one that the header
// defines.
const std::string BLANK_ROW = row("") + row("", 'a');

struct FaultCase {
    const char *name;
    std::string source;
    // Both count from 1. The column counts characters, not bytes, and includes the opening bar.
    int line, column;
    const char *reason;  // a part of the reason
};

class SourceFault : public testing::TestWithParam<FaultCase> {};

TEST_P(SourceFault, IsReportedAtItsPlace)
{
    const FaultCase &c = GetParam();
    const ParsedScreen parsed = parse_screen(c.source);
    // A single fault is required, so one mistake must not set off others: a text line of 79 cells,
    // for example, still counts as a row and brings no row count fault. It also guards the
    // indexing below.
    ASSERT_EQ(parsed.faults.size(), 1u) << all_reasons(parsed);
    EXPECT_EQ(parsed.faults[0].line, c.line);
    EXPECT_EQ(parsed.faults[0].column, c.column);
    EXPECT_NE(parsed.faults[0].reason.find(c.reason), std::string::npos) << parsed.faults[0].reason;
}

// Columns can be checked by hand. In "colour b 0G" the key is at 8 and the digits start at 10; in
// "|ab€" the euro sign is at 4; after a bar and 80 cells the missing end bar is at 82. A wrong
// number of rows is reported at the rows line, not where the rows stop.
INSTANTIATE_TEST_SUITE_P(
    Format, SourceFault,
    testing::Values(
        FaultCase{"no_rows_line", "colour a 07\n" + BLANK_ROW, 1, 1, "no rows line"},
        FaultCase{"rows_line_late", "colour a 07\nrows 1\n" + BLANK_ROW, 2, 1, "must come before"},
        FaultCase{"empty_file", "", 1, 1, "no rows line"},
        FaultCase{"row_count_zero", "rows 0\n", 1, 1, "rows N"},
        FaultCase{"row_count_too_high", "rows 256\n", 1, 1, "rows N"},
        FaultCase{"row_count_not_a_number", "rows two\n", 1, 1, "rows N"},
        FaultCase{"second_rows_line", HEADER + "rows 1\n" + BLANK_ROW, 3, 1, "a second rows line"},
        FaultCase{"colour_after_a_row", HEADER + BLANK_ROW + "colour b 01\n", 5, 1, "before the first row"},
        FaultCase{"key_is_the_zero_key", HEADER + "colour . 01\n" + BLANK_ROW, 3, 1, "colour K HH"},
        FaultCase{"key_is_the_edge", HEADER + "colour | 01\n" + BLANK_ROW, 3, 1, "colour K HH"},
        FaultCase{"key_of_two_characters", HEADER + "colour ab 01\n" + BLANK_ROW, 3, 1, "colour K HH"},
        FaultCase{"attribute_not_hex", HEADER + "colour b 0G\n" + BLANK_ROW, 3, 10, "not two hex digits"},
        FaultCase{"attribute_of_one_digit", HEADER + "colour b 7\n" + BLANK_ROW, 3, 10, "not two hex digits"},
        FaultCase{"attribute_bit_7", HEADER + "colour b 87\n" + BLANK_ROW, 3, 10, "bit 7"},
        FaultCase{"key_defined_twice", HEADER + "colour a 01\n" + BLANK_ROW, 3, 8, "already defined at line 2"},
        FaultCase{"text_line_too_short", HEADER + "|" + std::string(79, ' ') + "|\n" + row("", 'a'), 3, 1,
                  "79 cells"},
        FaultCase{"colour_line_too_long", HEADER + row("") + "|" + std::string(81, 'a') + "|\n", 4, 1,
                  "81 cells"},
        FaultCase{"row_line_without_end", HEADER + row("") + "|" + std::string(80, 'a') + "\n", 4, 82,
                  "must end with '|'"},
        FaultCase{"character_outside_cp437", HEADER + row("ab€") + row("", 'a'), 3, 4, "U+20AC"},
        FaultCase{"tab_character", HEADER + row("\t") + row("", 'a'), 3, 2, "U+0009"},
        FaultCase{"invalid_utf8", HEADER + row("x\xC3") + row("", 'a'), 3, 3, "invalid UTF-8"},
        FaultCase{"unknown_colour_key", HEADER + row("") + row("aaaz", 'a'), 4, 5, "unknown colour key"},
        FaultCase{"zero_cell_with_a_character", HEADER + row("  x") + row("aa.", 'a'), 4, 4,
                  "must hold a space"},
        FaultCase{"fewer_rows_than_declared", "rows 2\ncolour a 07\n" + BLANK_ROW, 1, 1,
                  "1 rows follow, the rows line gives 2"},
        FaultCase{"more_rows_than_declared", HEADER + BLANK_ROW + BLANK_ROW, 1, 1,
                  "2 rows follow, the rows line gives 1"},
        FaultCase{"row_without_colour_line", "rows 1\ncolour a 07\n" + row(""), 3, 1, "no colour line"},
        FaultCase{"stray_line", HEADER + BLANK_ROW + "draw here\n", 5, 1, "not a comment"}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST(SourceParser, ReadsCharactersColoursAndZeroCells)
{
    // The comments and the empty line take up line numbers but add no rows, so the map below has
    // gaps. The '|' inside the first row shows that a bar is an ordinary character between the
    // edges.
    const ParsedScreen parsed = parse_screen(
        "# Glacier, by a test\n"
        "rows 2\n"
        "colour r 4C\n"
        "colour w 07\n"
        "\n" +
        row("█☺ ⌂|\u00A0") + row("rw.www", '.') + "# between rows\n" + row("") + row("", 'w'));
    ASSERT_TRUE(parsed.complete()) << all_reasons(parsed);
    const Image &image = parsed.image;
    ASSERT_EQ(image.rows, 2);
    // Each cell joins a character with its key's attribute: column 0 is "█" under 'r', giving 0xDB
    // and 0x4C. Column 2 is a space under '.', giving two zero bytes, and so is column 79, which
    // comes from the padding. In row 1 the same space under 'w' is stored as ' ' with 0x07.
    const struct {
        int row, col;
        uint8_t character, attribute;
    } cells[] = {{0, 0, 0xDB, 0x4C}, {0, 1, 0x01, 0x07}, {0, 2, 0x00, 0x00}, {0, 3, 0x7F, 0x07},
                 {0, 4, '|', 0x07},  {0, 5, 0xFF, 0x07}, {0, 79, 0x00, 0x00}, {1, 79, ' ', 0x07}};
    for (const auto &cell : cells) {
        EXPECT_EQ(image.character(cell.row, cell.col), cell.character) << cell.row << "," << cell.col;
        EXPECT_EQ(image.attribute(cell.row, cell.col), cell.attribute) << cell.row << "," << cell.col;
    }
    EXPECT_EQ(parsed.map.rows_line, 2);
    EXPECT_EQ(parsed.map.text_lines, (std::vector<int>{6, 9}));
    EXPECT_EQ(parsed.map.colour_lines, (std::vector<int>{7, 10}));
    // The '#' is removed and the space after it is kept.
    EXPECT_EQ(parsed.comments.front(), " Glacier, by a test");
}

TEST(SourceParser, CollectsEveryFaultOfAFileInOrder)
{
    const ParsedScreen parsed = parse_screen("rows 3\ncolour a 87\n" + row("€") + row("", 'z') +
                                             "|short|\n" + row("", 'a'));
    std::vector<std::pair<int, int>> places;
    for (const Fault &fault : parsed.faults) places.push_back({fault.line, fault.column});
    // The row count can be judged only after the last row, yet its fault comes first, so the list
    // is in order of place and not of discovery.
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{1, 1}, {2, 10}, {3, 2}, {4, 2}, {5, 1}}))
        << all_reasons(parsed);
}

TEST(SourceParser, KeepsTheFirstFaultsInFileOrderAndCountsTheRest)
{
    std::string source = "colour a 07\n";
    for (int i = 0; i < 1000; ++i) source += "x\n";
    source += "rows 1\n";  // late, so its fault is found last but stands at line 1002
    const ParsedScreen parsed = parse_screen(source);
    ASSERT_EQ(parsed.faults.size(), MAX_REPORTED_FAULTS);
    EXPECT_EQ(parsed.faults.front().line, 2);
    // One fault a line from 2 to 51 makes 50 kept, the limit. The late rows line is not among
    // them, as it stands after the others.
    EXPECT_EQ(parsed.faults.back().line, 51);
    // There are 1000 + 2 faults in all, and with 50 kept this leaves 952.
    EXPECT_EQ(parsed.more_faults, 1000 - MAX_REPORTED_FAULTS + 2) << "the other x lines, the late rows line and the count";
}

TEST(SourceParser, StrayBytesAreOneFaultALineAndRowsPast255AreNotKept)
{
    // Without a limit of one a line, 5000 bad bytes would bring as many faults and crowd out the
    // rest.
    EXPECT_EQ(parse_screen(HEADER + "|" + std::string(5000, '\xff') + "|\n" + row("", 'a')).faults.size(), 2u)
        << "invalid UTF-8 once, and the cell count";
    std::string source = HEADER;
    for (int i = 0; i < 300; ++i) source += BLANK_ROW;
    const ParsedScreen parsed = parse_screen(source);
    // The image stops growing at the limit, but the rows are still counted, so the reason below
    // can give the true 300.
    EXPECT_EQ(parsed.image.rows, MAX_ROWS);
    ASSERT_EQ(parsed.faults.size(), 1u);
    EXPECT_EQ(parsed.faults[0].reason, "300 rows follow, the rows line gives 1");
}

TEST(SourceParser, AcceptsWindowsLineEnds)
{
    std::string source = HEADER + BLANK_ROW;
    // After the insertion the line feed is at pos + 1, so the search goes on from pos + 2. A step
    // of 1 would find the same line feed again and never end.
    for (size_t pos = 0; (pos = source.find('\n', pos)) != std::string::npos; pos += 2) source.insert(pos, "\r");
    // The carriage return must be dropped before a line is read, or it would stand after the
    // closing bar of a row and spoil the row's end.
    EXPECT_TRUE(parse_screen(source).complete());
}

}  // namespace
