// BIN and ANS export and import, SAUCE, and the source form they go through:
// the round trips, scene-style input, and the files that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ans.h"
#include "bin.h"
#include "sauce.h"
#include "sauce_comments.h"
#include "screen_source.h"
#include "screen_writer.h"

using namespace content;

namespace {

// Checks that screen images survive export and import as BIN, ANS and source text, and that
// unsuitable files are refused with a message naming the reason. Most round trips start from
// sampler, which packs many awkward cells into one small image, and compare the whole image that
// comes back. Two parameterised suites hold the hand-written files: one lists the cells an ANS
// file must draw, the other the words its error must contain. Small builders append SAUCE records,
// some deliberately unsuitable, to these inputs.
constexpr uint8_t ANS_CONTROLS[] = {0x09, 0x0A, 0x0D, 0x1A, 0x1B};

// Takes an int because sampler's running code goes past 255.
bool is_ans_control(int code) { return std::find(std::begin(ANS_CONTROLS), std::end(ANS_CONTROLS), code) != std::end(ANS_CONTROLS); }

// As many attributes as the source form has keys for, less two.
constexpr int SAMPLER_ATTRIBUTES = 90;

// Every character 1 to 255 in many attributes, runs of zero cells, a space in
// attribute 0, a blank row, a row drawn to its last column and a blank last row.
Image sampler(bool ans_safe)
{
    // Rows 4 and 6 are never written, so they stay zero cells: one blank row between drawn ones
    // and one at the end.
    Image image(7);
    int code = 1;
    // Four rows are 320 cells. Skipping two in each 13 leaves 270, enough for the 255 codes, and
    // code 255 lands at row 3, column 60.
    for (int cell = 0; cell < 4 * COLUMNS; ++cell) {
        const int row = cell / COLUMNS, col = cell % COLUMNS;
        if (cell % 13 == 5 || cell % 13 == 6 || code > 255) continue;
        image.character(row, col) = uint8_t(ans_safe && is_ans_control(code) ? 'x' : code);
        // 37 and 90 share no factor, so the codes go through all 90 attributes: code 1 gets 37,
        // code 3 gets 111 % 90 = 21. The highest is 89, so bit 7 stays clear.
        image.attribute(row, col) = uint8_t((code * 37) % SAMPLER_ATTRIBUTES);
        ++code;
    }
    // Column 70 lies past the last code. A space in attribute 0 looks like a zero cell but must
    // come back as a space.
    image.character(3, 70) = ' ', image.attribute(3, 70) = 0x00;
    for (int col = 0; col < COLUMNS; ++col) image.character(5, col) = 0xDB, image.attribute(5, col) = 0x1E;
    image.attribute(5, 0) = 0x07;
    return image;
}

// Fills in the text fields alone. The type, width and size fields are left for the exporters to
// set, which the tests below check.
Sauce named(const char *title)
{
    Sauce sauce;
    sauce.title = title;
    sauce.author = "halogen";
    sauce.group = "dusk tundra";
    sauce.date = "19970301";
    return sauce;
}

TEST(BinExport, IsTheImageThenSauceWithWidthOverTwo)
{
    const Image image = sampler(false);
    const std::string bin = export_bin(image, named("Glacier"));
    const size_t data = image.bytes.size();
    // Seven rows of 160 bytes, the end-of-file mark and a 128-byte record without comments: 1120 +
    // 1 + 128 = 1249.
    ASSERT_EQ(bin.size(), data + 1 + 128);
    EXPECT_EQ(bin.substr(0, data), std::string(image.bytes.begin(), image.bytes.end()));
    EXPECT_EQ(bin[data], END_OF_FILE);
    EXPECT_EQ(bin.substr(data + 1, 7), "SAUCE00");
    const Sauce sauce = *split_sauce(bin).sauce;
    EXPECT_EQ(sauce.data_type, 5);
    EXPECT_EQ(sauce.file_type, 40);
    EXPECT_EQ(sauce.file_size, data);
    EXPECT_EQ(sauce.title, "Glacier");
    EXPECT_EQ(sauce.date, "19970301");
}

// The comments put a block of their own between the image and the record, so this also checks that
// the reader finds where the image ends.
TEST(BinRoundTrip, GivesTheImageAndSauceBackExactly)
{
    const Image image = sampler(false);
    Sauce info = named("Glacier");
    info.comments = {"first comment line", "second"};
    const Imported back = import_bin(export_bin(image, info));
    EXPECT_EQ(back.image, image);
    ASSERT_TRUE(back.sauce);
    EXPECT_EQ(back.sauce->author, "halogen");
    EXPECT_EQ(back.sauce->comments, info.comments);
}

TEST(AnsRoundTrip, GivesTheImageBackExactly)
{
    // The ANS-safe sampler has 'x' in place of the five control codes, so nothing needs
    // substituting and the image can be compared exactly.
    const Image image = sampler(true);
    const ExportedAns ans = export_ans(image, named("Aurora"));
    EXPECT_EQ(ans.substituted_cells, 0);
    const Imported back = import_ans(ans.bytes);
    EXPECT_EQ(back.image, image);
    ASSERT_TRUE(back.sauce);
    EXPECT_EQ(back.sauce->data_type, 1);
    EXPECT_EQ(back.sauce->file_type, 1);
    EXPECT_EQ(back.sauce->tinfo[0], 80);
    // The last row is blank and no character marks it. The case sauce_rows_keep_blank_rows shows
    // that an import takes such rows from this field.
    EXPECT_EQ(back.sauce->tinfo[1], 7);
    EXPECT_EQ(back.sauce->title, "Aurora");
}

TEST(AnsRoundTrip, ControlCodesComeBackAsLookAlikes)
{
    const Image image = sampler(false);
    const ExportedAns ans = export_ans(image, named("Aurora"));
    // Sampler places each code from 1 to 255 once in its first four rows, so each of the five
    // controls accounts for one cell.
    EXPECT_EQ(ans.substituted_cells, 5);
    const Image back = import_ans(ans.bytes).image;
    const std::pair<uint8_t, uint8_t> look_alikes[] = {{0x09, 'o'}, {0x0A, 0x08}, {0x0D, 0x0E}, {0x1A, 0x10}, {0x1B, 0x11}};
    // Starting from a copy means that attributes and all other cells must come back unchanged;
    // only the five characters may differ.
    Image expected = image;
    for (int row = 0; row < image.rows; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            for (const auto &[code, glyph] : look_alikes)
                if (image.character(row, col) == code) expected.character(row, col) = glyph;
    EXPECT_EQ(back, expected);
}

TEST(SourceRoundTrip, WritingAndParsingGivesTheImageBack)
{
    const Image image = sampler(false);
    const WrittenScreen written = write_screen(image, {" a comment"});
    const ParsedScreen parsed = parse_screen(written.text);
    // The message is built only when the check fails, so faults[0] is not read after a complete
    // parse.
    ASSERT_TRUE(parsed.complete()) << describe("written", parsed.faults[0]);
    EXPECT_EQ(parsed.image, image);
    EXPECT_EQ(parsed.comments, std::vector<std::string>{" a comment"});
    // Cells with character 0 in the sampler also have attribute 0. They are zero cells, not
    // coloured ones, and are not counted.
    EXPECT_EQ(written.nul_cells_as_spaces, 0);
}

TEST(SourceWriter, WritesCharacterZeroInAColourAsASpace)
{
    Image image(1);
    image.attribute(0, 3) = 0x1F;  // character 0 on blue
    const WrittenScreen written = write_screen(image, {});
    EXPECT_EQ(written.nul_cells_as_spaces, 1);
    const Image back = parse_screen(written.text).image;
    EXPECT_EQ(back.character(0, 3), ' ');
    EXPECT_EQ(back.attribute(0, 3), 0x1F);
    // The untouched cell to the left must stay a zero cell and not turn into a space as its
    // coloured neighbour does.
    EXPECT_TRUE(back.zero_cell(0, 2));
}

TEST(SourceWriter, RefusesMoreAttributesThanKeys)
{
    Image image(2);
    // Uses all 128 attributes without bit 7, over 80 cells of row 0 and 48 of row 1. That is more
    // than the 92 keys implied by SAMPLER_ATTRIBUTES.
    for (int attribute = 0; attribute < 0x80; ++attribute)
        image.character(attribute / COLUMNS, attribute % COLUMNS) = 'x',
        image.attribute(attribute / COLUMNS, attribute % COLUMNS) = uint8_t(attribute);
    EXPECT_THROW(write_screen(image, {}), WriteError);
    // A single attribute cannot run out of keys, so this refusal comes from bit 7 of 0x87.
    Image blinking(1);
    blinking.character(0, 0) = 'x', blinking.attribute(0, 0) = 0x87;
    EXPECT_THROW(write_screen(blinking, {}), WriteError);
}

TEST(SauceComments, CarryTheTextFieldsThroughTheSourceForm)
{
    // The record holds CP437 bytes while the comments are UTF-8, so the title must be converted
    // both ways and give the same bytes again.
    Sauce sauce = named("Glac\x82re \xB0\xB1");  // é and shade blocks in CP437
    sauce.comments = {"jury: cold and clear"};
    const std::vector<std::string> lines = sauce_as_comments(sauce);
    EXPECT_EQ(lines.front(), " sauce title: Glacére ░▒");
    const Sauce back = sauce_from_comments(lines);
    EXPECT_EQ(back.title, sauce.title);
    EXPECT_EQ(back.author, sauce.author);
    EXPECT_EQ(back.group, sauce.group);
    EXPECT_EQ(back.date, sauce.date);
    EXPECT_EQ(back.comments, sauce.comments);
    // CP437 has no euro sign, and the conversion must refuse it rather than put another character
    // there.
    EXPECT_THROW(utf8_to_cp437("5 €"), FormatError);
}

// An ANS file with a SAUCE record of the given width and rows.
std::string with_sauce(const std::string &text, uint16_t width, uint16_t rows, uint8_t data_type = 1)
{
    Sauce sauce;
    // ANS cases use 1. The refusal case passes 5, the type of a BIN file, to get a valid record
    // that does not belong to an ANS.
    sauce.data_type = data_type;
    sauce.file_type = 1;
    sauce.tinfo[0] = width;
    sauce.tinfo[1] = rows;
    return text + encode_sauce(sauce);
}

// Rows and columns count from 0 here, while the cursor sequences in the files count from 1:
// ESC[3;5H draws at row 2, column 4.
struct Cell {
    int row, col;
    uint8_t character, attribute;
};

struct AnsCase {
    const char *name;
    std::string file;
    int rows;
    std::vector<Cell> cells;  // {row, col, 0, 0} is a zero cell
};

class AnsImport : public testing::TestWithParam<AnsCase> {};

// Only the listed cells are compared, so each case names the ones its sequence should change or
// leave empty.
TEST_P(AnsImport, DrawsAsATerminalWould)
{
    const AnsCase &c = GetParam();
    const Image image = import_ans(c.file).image;
    EXPECT_EQ(image.rows, c.rows);
    for (const Cell &cell : c.cells) {
        EXPECT_EQ(image.character(cell.row, cell.col), cell.character) << cell.row << "," << cell.col;
        EXPECT_EQ(image.attribute(cell.row, cell.col), cell.attribute) << cell.row << "," << cell.col;
    }
}

// Colours are expected in VGA order: 1;31;44 is ANSI red on blue, which is 4 with bold's 8 added
// over 1, so 0x1C. In the erase case the cursor goes up to row 0, column 2 and clears to the end.
// It then moves to column 4, clears from the start up to there, draws X and clears everything
// below. Where a file's next character is a hex digit the literal is split, or the escape would
// take it in.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, AnsImport,
    testing::Values(
        AnsCase{"text_and_line_ends", "AB\r\nC", 2, {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, 0, 0}, {1, 0, 'C', 0x07}}},
        AnsCase{"line_feed_alone_starts_a_row", "AB\nC", 2, {{1, 0, 'C', 0x07}}},
        AnsCase{"bold_is_bright_foreground", "\x1b[1;31;44mX", 1, {{0, 0, 'X', 0x1C}}},
        AnsCase{"resets_and_defaults", "\x1b[32mA\x1b[0mB\x1b[1mC\x1b[mD\x1b[45;39mE\x1b[22;49mF", 1,
                {{0, 0, 'A', 0x02}, {0, 1, 'B', 0x07}, {0, 2, 'C', 0x0F}, {0, 3, 'D', 0x07}, {0, 4, 'E', 0x57}, {0, 5, 'F', 0x07}}},
        AnsCase{"reverse_swaps_colours", "\x1b[7;34mA\x1b[27mB", 1, {{0, 0, 'A', 0x10}, {0, 1, 'B', 0x01}}},
        AnsCase{"blink_off_is_harmless", "\x1b[5;25mA", 1, {{0, 0, 'A', 0x07}}},
        AnsCase{"cursor_forward_leaves_zero_cells", "A\x1b[3CB\x1b[CC", 1, {{0, 1, 0, 0}, {0, 3, 0, 0}, {0, 4, 'B', 0x07}, {0, 6, 'C', 0x07}}},
        AnsCase{"cursor_position", "\x1b[3;5HX\x1b[HY\x1b[2;2fZ", 3, {{2, 4, 'X', 0x07}, {0, 0, 'Y', 0x07}, {1, 1, 'Z', 0x07}}},
        AnsCase{"cursor_down_up_back", "\x1b[5BX\x1b[2A\x1b[2DY", 6, {{5, 0, 'X', 0x07}, {3, 0, 'Y', 0x07}}},
        AnsCase{"up_and_back_stop_at_the_edges", "\x1b[9A\x1b[9DX", 1, {{0, 0, 'X', 0x07}}},
        AnsCase{"forward_stops_at_the_last_column", "\x1b[200CX", 1, {{0, 79, 'X', 0x07}}},
        AnsCase{"wraps_after_column_80", std::string(81, 'a'), 2, {{0, 79, 'a', 0x07}, {1, 0, 'a', 0x07}, {1, 1, 0, 0}}},
        AnsCase{"save_and_restore_the_cursor", "A\x1b[sBC\x1b[uD", 1, {{0, 1, 'D', 0x07}, {0, 2, 'C', 0x07}}},
        AnsCase{"clear_screen_homes_the_cursor", "XYZ\r\nQ\x1b[2JA", 1, {{0, 0, 'A', 0x07}, {0, 1, 0, 0}}},
        AnsCase{"erase_line_and_below_leave_zero_cells", "ABCD\r\nEF\x1b[A\x1b[K\x1b[2C\x1b[1KX\x1b[J", 2,
                {{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 4, 'X', 0x07}, {1, 0, 0, 0}}},
        AnsCase{"end_of_file_byte_ends_the_art", "A\x1a" "B", 1, {{0, 1, 0, 0}}},
        AnsCase{"sauce_width_sets_the_wrap", with_sauce(std::string(41, 'w'), 40, 0), 2, {{0, 40, 0, 0}, {1, 0, 'w', 0x07}}},
        AnsCase{"sauce_rows_keep_blank_rows", with_sauce("top", 80, 5), 5, {{4, 0, 0, 0}}},
        AnsCase{"sauce_width_zero_means_80", with_sauce(std::string(80, 'w'), 0, 0), 1, {{0, 79, 'w', 0x07}}}),
    [](const testing::TestParamInfo<AnsCase> &info) { return std::string(info.param.name); });

struct RefusedCase {
    const char *name;
    // Held as a function so that the import runs inside the test's try block and not while the
    // cases are being set up.
    std::function<Imported()> import;
    const char *reason;
};

class RefusedFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFile, GivesAClearError)
{
    try {
        GetParam().import();
        // Reached when nothing was thrown. FAIL records the failure and returns, so the handler
        // below does not see it.
        FAIL() << "imported";
    } catch (const FormatError &error) {
        // The reason is a part of the message, so a case can pin down the byte, row and column or
        // just the key words.
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

// For data type 5 the file type is half the width: 40 means 80 columns and 80 means 160.
std::string sauce_of_bin(uint8_t file_type, uint8_t data_type = 5)
{
    Sauce sauce;
    sauce.data_type = data_type;
    sauce.file_type = file_type;
    return encode_sauce(sauce);
}

std::string sauce_with_missing_comments()
{
    std::string sauce = sauce_of_bin(40);
    // The encoded text begins with the end-of-file mark, so the count at offset 104 of the record
    // is one byte further on.
    sauce[1 + 104] = 2;  // two comment lines named, none there
    return sauce;
}

// 0x07 serves as both character and attribute and has bit 7 clear, so a row is valid art and a
// case fails for its own reason alone.
const std::string ROW(ROW_BYTES, '\x07');

// Positions count from 0: in CR, LF, A, ESC, 0xFF the escape is byte 3, at row 1, column 1. Blink
// is reported at the first character drawn with it, not at the sequence that turns it on, which is
// why ans_blink expects row 1. Without a record or a given width a BIN is taken as 160 columns, so
// two of these rows pass as one whole row and are refused for their width.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, RefusedFile,
    testing::Values(
        RefusedCase{"ans_blink", [] { return import_ans("\x1b[5m\nAB"); }, "row 1, column 0: blink"},
        RefusedCase{"ans_unknown_sgr", [] { return import_ans("\x1b[38;5;1mA"); }, "unsupported SGR parameter 38"},
        RefusedCase{"ans_private_mode", [] { return import_ans("AB\x1b[?7hA"); }, "byte 2 (row 0, column 2): unsupported escape sequence ESC [ ?"},
        RefusedCase{"ans_high_byte_after_esc", [] { return import_ans("\r\nA\x1b\xff"); }, "byte 3 (row 1, column 1): unsupported escape sequence ESC 0xFF"},
        RefusedCase{"ans_high_byte_in_csi", [] { return import_ans("\x1b[12\x9b" "A"); }, "byte 0 (row 0, column 0): unsupported escape sequence ESC [12 0x9B"},
        RefusedCase{"ans_too_many_parameters", [] { return import_ans("\x1b[1;2A"); }, "unsupported escape sequence"},
        RefusedCase{"ans_erase_mode_3", [] { return import_ans("\x1b[3JA"); }, "byte 0 (row 0, column 0): unsupported escape sequence ESC [3J"},
        RefusedCase{"ans_not_csi", [] { return import_ans("\x1b]0;title\x07"); }, "ESC ]"},
        RefusedCase{"ans_cut_short_escape", [] { return import_ans("AB\x1b[12;"); }, "cut short"},
        RefusedCase{"ans_cut_short_after_esc", [] { return import_ans("AB\x1b"); }, "cut short"},
        RefusedCase{"ans_empty", [] { return import_ans(""); }, "no art"},
        RefusedCase{"ans_more_than_255_rows", [] { return import_ans("\x1b[256;1HA"); }, "255 rows"},
        RefusedCase{"ans_wider_than_80", [] { return import_ans(with_sauce("A", 132, 1)); }, "132 columns"},
        RefusedCase{"ans_sauce_of_a_bin", [] { return import_ans(with_sauce("A", 80, 1, 5)); }, "not ANSi"},
        RefusedCase{"ans_sauce_comments_missing", [] { return import_ans("A" + sauce_with_missing_comments()); }, "comment block is missing"},
        RefusedCase{"bin_not_whole_rows", [] { return import_bin(ROW + "ab", 80); }, "not whole rows"},
        RefusedCase{"bin_cut_short_sauce", [] { return import_bin(ROW + sauce_of_bin(40).substr(0, 60), 80); }, "cut short"},
        RefusedCase{"bin_empty", [] { return import_bin("", 80); }, "0 bytes"},
        RefusedCase{"bin_without_sauce_is_160_wide", [] { return import_bin(ROW + ROW); }, "160 columns"},
        RefusedCase{"bin_sauce_160_wide", [] { return import_bin(ROW + ROW + sauce_of_bin(80)); }, "160 columns"},
        RefusedCase{"bin_sauce_not_binary_text", [] { return import_bin(ROW + sauce_of_bin(1, 1)); }, "data type is 1"},
        RefusedCase{"bin_attribute_bit_7", [] { return import_bin(std::string(ROW_BYTES - 1, '\x07') + "\x8F", 80); }, "row 0, column 79: attribute bit 7"},
        RefusedCase{"bin_more_than_255_rows", [] {
            std::string rows;
            // One row more than the 255 allowed, and whole rows throughout, so that the row count
            // is what gets refused.
            for (int i = 0; i < 256; ++i) rows += ROW;
            return import_bin(rows, 80);
        }, "256 rows"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(RefusedFile, MessagesAreValidUtf8WhateverTheBytes)
{
    // The counter is an int so that the loop can end after 0xFF; a uint8_t would wrap to 0.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        try {
            import_ans(std::string("A\x1b") + char(byte));
            ADD_FAILURE() << byte;
        } catch (const FormatError &error) {
            const std::string message = error.what();
            // Asks for plain ASCII, which is always valid UTF-8. A raw byte of 0x80 or above
            // copied into the message would fail.
            EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) { return uint8_t(c) < 0x80; }))
                << message;
        }
    }
}

// Files that hold "SAUCE00" or 0x1A where a careless reader takes them for a record or its mark.
TEST(SauceRecord, IsReadOnlyWhereSaucePutsIt)
{
    const Image image = sampler(false);
    const std::string rows(image.bytes.begin(), image.bytes.end());
    std::string id_inside = rows;
    // A record would start 128 bytes before the end. This id is 100 bytes before it, so it is part
    // of the picture.
    id_inside.replace(id_inside.size() - 100, 7, "SAUCE00");
    const Imported plain = import_bin(id_inside, 80);
    EXPECT_FALSE(plain.sauce);
    EXPECT_EQ(std::string(plain.image.bytes.begin(), plain.image.bytes.end()), id_inside);

    Image last_sub = image;
    // Makes the last byte of the art equal to the end-of-file mark.
    last_sub.attribute(last_sub.rows - 1, COLUMNS - 1) = 0x1A;
    const std::string with_mark = export_bin(last_sub, named("Sub"));
    // The last 128 bytes are the record without its mark. In this file the 0x1A before the record
    // is the last attribute and must be kept; in the other, just one of the two is the mark.
    const std::string without_mark = std::string(last_sub.bytes.begin(), last_sub.bytes.end()) + with_mark.substr(with_mark.size() - 128);
    for (const std::string &file : {with_mark, without_mark}) {
        const Imported imported = import_bin(file);
        EXPECT_EQ(imported.image, last_sub);
        ASSERT_TRUE(imported.sauce);
        EXPECT_EQ(imported.sauce->title, "Sub");
    }
    const Imported text = import_ans("A SAUCE00 B");
    // The id in the middle of a text is drawn like other letters, its S at column 2.
    EXPECT_EQ(text.image.character(0, 2), 'S');
    EXPECT_FALSE(text.sauce);
}

TEST(SauceDate, IsARealCalendarDate)
{
    // 2000 is a leap year because 400 divides it; 1900, among the bad dates, is not.
    for (const char *good : {"19970301", "20000229", "19960229", "19991231"}) EXPECT_TRUE(is_sauce_date(good)) << good;
    // The last one has the right length of eight but is not all digits.
    for (const char *bad : {"abc", "19971399", "19970230", "19000229", "19970001", "19970100", "1997031", "199703011", "1997-3-1"})
        EXPECT_FALSE(is_sauce_date(bad)) << bad;
}

TEST(BinImport, ReadsARawDumpGivenItsWidth)
{
    const Image image = sampler(false);
    // A dump does not record its width, so the caller gives it: 1120 bytes at 80 columns make 7
    // rows.
    const Imported imported = import_bin(std::string(image.bytes.begin(), image.bytes.end()), 80);
    EXPECT_EQ(imported.image, image);
    EXPECT_FALSE(imported.sauce);
}

}  // namespace
