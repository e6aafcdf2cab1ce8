// The art library: each reader on a table of files (broken ones too), the
// format known by content before name, SAUCE's fields and flags, the caps, and
// one picture read alike from every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/art/art.h"
#include "fixtures.h"

using namespace art;
using namespace art_fixtures;

namespace {

// One expected cell, with row and column counted from 0. The attribute holds the foreground in its
// low four bits and the background above them.
struct Cell {
    int row, col;
    uint8_t character, attribute;
};

// One file and what reading it must give. Empty options leave the format to be found from the
// content, since the test passes no name. Only the cells listed are looked at; a wrong cell
// elsewhere goes unnoticed.
struct ReaderCase {
    const char *name;
    std::string file;
    Options options;
    int width, height;
    std::vector<Cell> cells;
    const char *fault;  // in the first fault; "" for none
};

// times must be 0 or more, as the loop counts down to 0; 0 gives an empty string.
std::string repeat(const std::string &text, int times)
{
    std::string out;
    while (times--) out += text;
    return out;
}

// The first 10 bytes of an XBin header; each case adds the eleventh, the flags, so the data starts
// at byte 11. With raw cells, AaBbCc fills bytes 11 to 16, which is why the fault of the file cut
// there names byte 17.
const std::string XBIN_4x2 = "XBIN\x1a" + le16(4) + le16(2) + char(16);
// The corners are inclusive and counted from 0: a last column of 3 makes 4 columns. The literal is
// split after \x04 because the escape would otherwise take in the digit 1 that follows.
const std::string IDF_4_WIDE = "\x04" "1.4" + le16(0) + le16(0) + le16(3) + le16(0);
// What an iCEDraw file ends with: 256 glyphs of 16 bytes and 48 bytes of palette, 4,144 in all. A
// file without it is refused, as the case idf_without_font shows.
const std::string IDF_FONT_AND_PALETTE(256 * 16 + 48, '\0');
// Nine bytes, so commands start at byte 9. In the case tnd_cut_short A and B are bytes 9 and 10,
// and the command that breaks off is named at byte 11.
const std::string TND = "\x18TUNDRA24";

// A width of 0 means none is given: it then comes from the SAUCE record or the format, 80 for ANSi
// text.
Options as(Format format, int width = 0) { return {format, width}; }

// Holds no state; each case reads a file of its own.
class Reader : public testing::TestWithParam<ReaderCase> {};

TEST_P(Reader, DrawsTheCellsAndSaysWhatWentWrong)
{
    const ReaderCase &c = GetParam();
    // The name is empty, so an extension can't help the reader.
    const Art art = read_art(c.file, "", c.options);
    EXPECT_EQ(art.width, c.width);
    // A full row counts differently by format. After 80 characters and a CR LF, ANSi text goes on
    // in row 2, because the wrap and the line end both move down, while PCBoard and plain text go
    // on in row 1.
    EXPECT_EQ(art.height, c.height);
    // Two bytes a cell, so art of height 0 must have no cells at all. This is an ASSERT because
    // the look-ups below index into the cells.
    ASSERT_EQ(art.cells.size(), size_t(art.width) * art.height * 2);
    // Cells that the file ended before, in a row already begun, are expected as character 0 with
    // attribute 0.
    for (const Cell &cell : c.cells) {
        EXPECT_EQ(art.character(cell.row, cell.col), cell.character) << cell.row << "," << cell.col;
        EXPECT_EQ(art.attribute(cell.row, cell.col), cell.attribute) << cell.row << "," << cell.col;
    }
    // An empty string, not a null pointer, stands for no fault, so the first character decides.
    if (*c.fault) {
        ASSERT_FALSE(art.faults.empty());
        // The expected text may be any part of the description, which lets a case give only the
        // words that matter to it.
        EXPECT_NE(describe(art.faults[0]).find(c.fault), std::string::npos) << describe(art.faults[0]);
    } else {
        // The message after << is put together only when the check fails, so faults[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(art.faults.empty()) << describe(art.faults[0]);
    }
}

// In the first case 91 is bright red, 12, and 104 a bright blue background, 9: attribute 0x9C. A
// is drawn at 0,0, B in column 2, C in row 2; ESC [2F then goes two rows up to column 0, where D
// replaces A, and ESC [E leads to row 1. In the XBin runs the top two bits give the kind and the
// low six the count less one: 0x43 is one character with 4 attributes, 0x81 one attribute with 2
// characters, 0xC1 one cell twice.
INSTANTIATE_TEST_SUITE_P(
    Files, Reader,
    testing::Values(
        ReaderCase{"ans_bright_colours_and_moves", "\x1b[91;104mA\x1b[3GB\x1b[3dC\x1b[2FD\x1b[EE", as(Format::ansi), 80, 3,
                   {{0, 0, 'D', 0x9C}, {0, 2, 'B', 0x9C}, {2, 3, 'C', 0x9C}, {1, 0, 'E', 0x9C}}, ""},
        ReaderCase{"ans_skips_what_it_cannot_draw", "\x1b[?7hA\x1b[38;5;5mB\x1b]X", as(Format::ansi), 80, 1,
                   {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, 'X', 0x07}}, "byte 0 (row 0, column 0): unsupported escape sequence ESC [ ?"},
        ReaderCase{"ans_bad_byte_in_a_sequence_is_drawn", "\x1b[1\x9b" "A", as(Format::ansi), 80, 1,
                   {{0, 0, 0x9B, 0x07}, {0, 1, 'A', 0x07}}, "ESC [1 0x9B"},
        ReaderCase{"ans_conceal_and_faint", "\x1b[2;8;31;42mA\x1b[0mB", as(Format::ansi), 80, 1, {{0, 0, 'A', 0x22}, {0, 1, 'B', 0x07}}, ""},
        ReaderCase{"ans_erase_on_a_colour_leaves_blanks_in_it", "ABC\x1b[44m\r\x1b[K", as(Format::ansi), 80, 1,
                   {{0, 0, ' ', 0x17}, {0, 79, ' ', 0x17}}, ""},
        ReaderCase{"ans_tab_stops", "A\tB\t\tC", as(Format::ansi), 80, 1, {{0, 8, 'B', 0x07}, {0, 24, 'C', 0x07}}, ""},
        ReaderCase{"ans_full_row_wraps_at_once", std::string(80, 'a') + "\r\nb", as(Format::ansi), 80, 3, {{2, 0, 'b', 0x07}}, ""},
        ReaderCase{"ans_move_past_the_rows_cap_is_cut", "A" + repeat("\x1b[9999B", 7) + "B", as(Format::ansi), 80, 1,
                   {{0, 0, 'A', 0x07}}, "past row 65,535"},
        ReaderCase{"ans_sauce_width", std::string(5, 'w') + sauce(1, 1, 4, 0), as(Format::ansi), 4, 2, {{1, 0, 'w', 0x07}}, ""},
        ReaderCase{"ans_width_cap", "A" + sauce(1, 1, 2000, 0), as(Format::ansi), 1024, 1, {{0, 0, 'A', 0x07}}, "2000 columns wide; the columns past 1,024 are cut"},
        ReaderCase{"ans_cut_short_escape", "AB\x1b[12;", as(Format::ansi), 80, 1, {{0, 1, 'B', 0x07}}, "byte 2 (row 0, column 2): an escape sequence is cut short"},
        ReaderCase{"ans_empty", "", as(Format::ansi), 80, 0, {}, "no art"},
        ReaderCase{"bin_width_from_sauce", "AaBbCcDd" + sauce(5, 1), as(Format::binary), 2, 2, {{1, 1, 'D', 'd'}}, ""},
        ReaderCase{"bin_width_given", "AaBbCcDd", as(Format::binary, 4), 4, 1, {{0, 3, 'D', 'd'}}, ""},
        ReaderCase{"bin_last_row_cut_short", "AaBbCc", as(Format::binary, 2), 2, 2, {{1, 0, 'C', 'c'}, {1, 1, 0, 0}}, "byte 4: the BIN holds 6 bytes, not whole rows of 4"},
        ReaderCase{"bin_width_cap", repeat("Aa", 2000), as(Format::binary, 2000), 1024, 1, {{0, 1023, 'A', 'a'}}, "columns past 1,024 are cut"},
        ReaderCase{"xbin_runs_of_every_kind", XBIN_4x2 + char(4) + "\x43" "A\x01\x02\x03\x04" "\x81\x1fxy" "\xc1z\x70", {}, 4, 2,
                   {{0, 0, 'A', 1}, {0, 3, 'A', 4}, {1, 0, 'x', 0x1F}, {1, 1, 'y', 0x1F}, {1, 3, 'z', 0x70}}, ""},
        ReaderCase{"xbin_run_cut_short", XBIN_4x2 + char(4) + "\x43" "A\x01", {}, 4, 1, {{0, 0, 'A', 1}, {0, 1, 0, 0}}, "byte 11: an XBin run is cut short"},
        ReaderCase{"xbin_cells_cut_short", XBIN_4x2 + char(0) + "AaBbCc", {}, 4, 1, {{0, 2, 'C', 'c'}, {0, 3, 0, 0}}, "byte 17: the XBin's cells are cut short"},
        ReaderCase{"xbin_font_cut_short", XBIN_4x2 + char(2) + "abc", {}, 0, 0, {}, "byte 11: the XBin's font is cut short"},
        ReaderCase{"xbin_no_cells", "XBIN\x1a" + le16(0) + le16(2) + char(16) + char(0), {}, 0, 0, {}, "0 by 2 cells"},
        ReaderCase{"adf_header_cut_short", "\x01" "abc", as(Format::artworx), 0, 0, {}, "not an ArtWorx file"},
        ReaderCase{"idf_runs", IDF_4_WIDE + "Aa" + std::string{1, 0} + le16(5) + "Bb" + "Cc" + IDF_FONT_AND_PALETTE, {}, 4, 2,
                   {{0, 0, 'A', 'a'}, {0, 1, 'B', 'b'}, {1, 1, 'B', 'b'}, {1, 2, 'C', 'c'}}, ""},
        ReaderCase{"idf_without_font", IDF_4_WIDE + "Aa", {}, 0, 0, {}, "not an iCEDraw file"},
        ReaderCase{"pcb_colours_and_clear", "junk\r\n@CLS@@X1FA@XZZB", as(Format::pcboard), 80, 1,
                   {{0, 0, 'A', 0x1F}, {0, 1, '@', 0x1F}, {0, 5, 'B', 0x1F}}, "byte 16 (row 0, column 1): an @X colour code without two hex digits"},
        ReaderCase{"pcb_full_lines_are_single", std::string(80, 'x') + "\r\n" + "@X4Ey", as(Format::pcboard), 80, 2, {{1, 0, 'y', 0x4E}}, ""},
        ReaderCase{"tnd_position_and_colours", TND + "\x01" + be32(2) + be32(5) + "\x06Q" + be32(0xFF5555) + be32(0x0000AA), {}, 80, 3,
                   {{2, 5, 'Q', 0x10}}, ""},
        ReaderCase{"tnd_cut_short", TND + "AB\x06Q" + be32(1), {}, 80, 1, {{0, 1, 'B', 0x10}}, "byte 11: a TundraDraw command is cut short"},
        ReaderCase{"text_full_lines_are_single", std::string(80, 'x') + "\r\ny\tz\x1a" "after", as(Format::text), 80, 2,
                   {{1, 0, 'y', 0x07}, {1, 8, 'z', 0x07}, {1, 9, 0, 0}}, ""}),
    [](const testing::TestParamInfo<ReaderCase> &info) { return std::string(info.param.name); });

// Sixteen shades of red fill the palette, the first of them black, which is the background too.
// The colour of the last cell is the seventeenth and must give way.
TEST(Tundra, MoreThan16ColoursAreShownInTheMostUsedAndTheNearest)
{
    // A copy, since the cells are appended to it.
    std::string file = TND;
    for (int i = 0; i < 16; ++i)
        for (int uses = 0; uses < 3; ++uses) file += "\x06" "A" + be32(uint32_t(i * 16) << 16) + be32(0);
    file += "\x02" "B" + be32(0x11 << 16 | 0x000002);  // rare: nearest to 0x100000
    const Art art = read_art(file);
    ASSERT_FALSE(art.faults.empty());
    EXPECT_NE(art.faults[0].what.find("17 colours"), std::string::npos) << art.faults[0].what;
    EXPECT_TRUE(art.palette.present);
    // Sixteen background colours need attribute bit 7 for the colour, so it can't mean blink.
    EXPECT_TRUE(art.flags.ice);
    // The 48 cells before it take columns 0 to 47. The low four bits are the foreground's place in
    // the palette.
    const uint8_t b = art.attribute(0, 48) & 0x0F;
    // Palette components have 6 bits: 0x10 of 8 bits becomes 4.
    EXPECT_EQ(art.palette.rgb[b][0], 0x10 >> 2);
}

// With no more than 16 colours nothing is replaced by a near one and no fault is reported.
TEST(Tundra, SixteenColoursAreExact)
{
    const Art art = read_art(tnd_file(picture_cells()));
    ASSERT_TRUE(art.faults.empty()) << describe(art.faults[0]);
    for (int i = 0; i < 16; ++i) {
        bool found = false;
        // The whole palette is searched because the reader may number the colours in an order of
        // its own; only their presence counts.
        for (const auto &entry : art.palette.rgb)
            found = found || (entry[0] == VGA_COLOURS[i][0] && entry[1] == VGA_COLOURS[i][1] && entry[2] == VGA_COLOURS[i][2]);
        EXPECT_TRUE(found) << i;
    }
}

// The name is what the file would be called on disk, and may include folders.
struct Detected {
    std::string file;
    const char *name;
    Format format;
};

TEST(DetectFormat, ByContentFirstThenByName)
{
    // A SAUCE record or a known opening wins over the extension: the record in the first case
    // makes a BIN of art.ans. The files that say just "plain" have neither, so their names decide,
    // in either letter case. Only the last part of a path counts: folder.bin/art has no extension
    // and falls back to ANSi text.
    const Detected cases[] = {
        {"AaBb" + sauce(5, 1), "art.ans", Format::binary},
        {"x" + sauce(1, 0), "art.ans", Format::text},
        {"x" + sauce(1, 4), "art.txt", Format::pcboard},
        {"AaBb" + sauce(5, 40), "art.adf", Format::artworx},
        {XBIN_4x2, "art.ans", Format::xbin},
        {TND, "art.bin", Format::tundra},
        {IDF_4_WIDE, "art", Format::icedraw},
        {"plain", "ART.NFO", Format::text},
        {"plain", "art.diz", Format::text},
        {"plain", "x.adf", Format::artworx},
        {"plain", "x.pcb", Format::pcboard},
        {"plain", "x.xb", Format::xbin},
        {"plain", "folder.bin/art", Format::ansi},
        {"plain", "", Format::ansi},
    };
    // The size is printed as well, since several cases share a name.
    for (const Detected &c : cases) EXPECT_EQ(detect_format(c.file, c.name), c.format) << c.name << " " << c.file.size();
}

TEST(IsArt, BySauceByMagicOrByAnExtensionOfTheList)
{
    // Any one sign is enough: a record, a known opening or a listed extension. The ZIP has an
    // opening, but not one of art, and the dot in folder.ans/readme belongs to the folder, so both
    // are turned down.
    const struct {
        std::string file;
        const char *name;
        bool art;
    } cases[] = {
        {"x" + sauce(1, 1), "notes", true},
        {XBIN_4x2, "picture.dat", true},
        {TND, "picture", true},
        {IDF_4_WIDE, "picture", true},
        {"plain", "art.ANS", true},
        {"plain", "file_id.diz", true},
        {"plain", "readme.doc", true},
        {"plain", "x.bin", true},
        {"plain", "photo.jpg", false},
        {"PK\x03\x04", "pack.zip", false},
        {"plain", "folder.ans/readme", false},
        {"", "", false},
    };
    for (const auto &c : cases) EXPECT_EQ(art::is_art(c.file, c.name), c.art) << c.name;
}

TEST(Caps, AFileOver16MiBIsRefusedUnread)
{
    // One byte over the cap. The name would make it ANSi text of many rows, so a height of 0 shows
    // that no cell was read.
    const Art art = read_art(std::string(MAX_FILE_BYTES + 1, 'x'), "big.ans");
    EXPECT_EQ(art.height, 0);
    EXPECT_TRUE(art.cells.empty());
    ASSERT_EQ(art.faults.size(), 1u);
    EXPECT_NE(art.faults[0].what.find("16 MiB"), std::string::npos);
}

TEST(Caps, FaultsBeyondTheFirst50AreCounted)
{
    // Each of the 80 sequences is unsupported and gives one fault: 50 are kept with their text and
    // the other 30 only counted.
    const Art art = read_art(repeat("\x1b[?7h", 80), "", as(Format::ansi));
    EXPECT_EQ(art.faults.size(), MAX_FAULTS);
    EXPECT_EQ(art.more_faults, 30u);
}

TEST(Caps, AnXBinTallerThanTheCapIsCut)
{
    // A run byte of 0xFF repeats one cell 64 times, so 1,100 runs hold 70,400 cells. At one column
    // that is more rows than the 65,535 the header names, and the last row kept is still filled
    // from the runs.
    const Art art = read_art("XBIN\x1a" + le16(1) + le16(65535) + char(16) + char(4) + repeat("\xff" "A\x07", 1100));
    EXPECT_EQ(art.height, MAX_ROWS);
    EXPECT_EQ(art.character(MAX_ROWS - 1, 0), 'A');
}

// The flags byte and font name put into a record, and what the reader must make of them.
struct FlagCase {
    uint8_t flags;
    const char *font;
    bool ice;
    int spacing;
    Aspect aspect;
    int font_height, code_page;
    const char *fault;
};

TEST(Sauce, FlagsAndFontNamesAsTheRecordSaysThem)
{
    // Bit 0x01 is bright backgrounds. The next two bits are the spacing: 0x02 gives 8 dots, while
    // 0x04, neither bit and both bits give 9. The two after that are the aspect: 0x08 stretch,
    // 0x10 square, and again neither or both the legacy one. A number closing the font name is its
    // code page, 437 when there is none. A font that is not known is a fault, and 16 lines with
    // code page 437 are used.
    const FlagCase cases[] = {
        {0x00, "", false, 9, Aspect::legacy, 16, 437, ""},
        {0x01, "IBM VGA", true, 9, Aspect::legacy, 16, 437, ""},
        {0x02, "IBM VGA50", false, 8, Aspect::legacy, 8, 437, ""},
        {0x04 | 0x08, "IBM EGA", false, 9, Aspect::stretch, 14, 437, ""},
        {0x10, "IBM EGA43 850", false, 9, Aspect::square, 8, 850, ""},
        {0x06 | 0x18, "IBM VGA 866", false, 9, Aspect::legacy, 16, 866, ""},
        {0x00, "Amiga Topaz 1", false, 9, Aspect::legacy, 16, 437, "the font \"Amiga Topaz 1\" is not one we have"},
        {0x00, "IBM VGA 999", false, 9, Aspect::legacy, 16, 437, "not one we have"},
    };
    for (const FlagCase &c : cases) {
        // The first 480 bytes are three rows of 80 cells. For a BIN the record's file type is half
        // the width, so 40 gives the 80 columns that match them and no fault comes from the size.
        const Art art = read_art(bin_file(picture_cells(), 0).substr(0, 160 * 3) + sauce(5, 40, 0, 0, c.flags, c.font));
        EXPECT_EQ(art.flags.ice, c.ice) << int(c.flags);
        EXPECT_EQ(art.flags.letter_spacing, c.spacing) << int(c.flags);
        EXPECT_EQ(art.flags.aspect, c.aspect) << int(c.flags);
        EXPECT_EQ(art.font.height, c.font_height) << c.font;
        EXPECT_EQ(art.font.code_page, c.code_page) << c.font;
        if (*c.fault) {
            // Exactly one fault: the unknown font must not bring others with it.
            ASSERT_EQ(art.faults.size(), 1u) << c.font;
            EXPECT_NE(art.faults[0].what.find(c.fault), std::string::npos) << art.faults[0].what;
        } else {
            EXPECT_TRUE(art.faults.empty()) << c.font;
        }
    }
}

TEST(Sauce, EveryFieldAndTheComments)
{
    // File type 1 means 2 columns, so the four bytes are one row of two cells, and the B checked
    // below is the second.
    const Art art = read_art("AaBb" + sauce(5, 1, 0, 0, 0, "IBM VGA", {"first line", "second"}));
    // The record is optional in the result, so its presence is checked before its fields are read.
    ASSERT_TRUE(art.sauce);
    EXPECT_EQ(art.sauce->date, "19970301");
    EXPECT_EQ(art.sauce->data_type, 5);
    EXPECT_EQ(art.sauce->file_type, 1);
    EXPECT_EQ(art.sauce->font, "IBM VGA");
    EXPECT_EQ(art.sauce->comments, (std::vector<std::string>{"first line", "second"}));
    EXPECT_EQ(art.width, 2);
    EXPECT_EQ(art.character(0, 1), 'B');
}

TEST(Sauce, MissingCommentsAreAFaultAndTheRecordStays)
{
    std::string file = "AaBb" + sauce(5, 1);
    // The record is the last 128 bytes of the file, and its byte 104 counts the comment lines.
    // Setting it to 3 promises a comment block that the file does not have.
    file[file.size() - 128 + 104] = 3;
    const Art art = read_art(file);
    ASSERT_TRUE(art.sauce);
    // The fault costs only the comments; the record still gives the width.
    EXPECT_EQ(art.width, 2);
    ASSERT_FALSE(art.faults.empty());
    EXPECT_EQ(describe(art.faults[0]), "byte 5: the SAUCE record names 3 comment lines, but the comment block is missing");
}

TEST(Sauce, ARecordOfAnotherKindIsSaidAndItsWidthIgnored)
{
    // The format is forced to ANSi text against a record that describes a BIN. Its width would be
    // 2, so 80 shows that the record was passed over.
    const Art art = read_art("AB" + sauce(5, 1), "", as(Format::ansi));
    EXPECT_EQ(art.width, 80);
    ASSERT_FALSE(art.faults.empty());
    EXPECT_NE(art.faults[0].what.find("not ANSi text"), std::string::npos) << art.faults[0].what;
}

// A cell as it shows: its character and the colours of its foreground and background.
struct Shown {
    uint8_t character;
    // Point at three colour components each and own nothing, so the Art they were taken from must
    // outlive the cell.
    const uint8_t *fg, *bg;
    bool operator==(const Shown &o) const
    {
        // Compares the components and not the pointers, which differ between two pictures even
        // where the colours are equal.
        return character == o.character && std::equal(fg, fg + 3, o.fg) && std::equal(bg, bg + 3, o.bg);
    }
};

std::vector<Shown> shown(const Art &art)
{
    std::vector<Shown> out;
    // A picture without a palette of its own is shown in the standard VGA colours.
    const auto &colours = art.palette.present ? art.palette.rgb : VGA_COLOURS;
    for (int row = 0; row < art.height; ++row)
        for (int col = 0; col < art.width; ++col) {
            const uint8_t attr = art.attribute(row, col);
            // The shift binds tighter than the &. Attribute 0x9C has foreground 12; its background
            // is 9 with bright backgrounds on, and 1 without, where bit 7 means blink and is left
            // out.
            out.push_back({art.character(row, col), colours[attr & 15], colours[art.flags.ice ? attr >> 4 : attr >> 4 & 7]});
        }
    return out;
}

TEST(EveryFormat, GivesTheSamePictureBack)
{
    const std::vector<uint8_t> cells = picture_cells();
    const std::string font(256 * 16, '\x18');
    const std::pair<const char *, std::string> files[] = {
        {"a.ans", ans_file(cells)}, {"a.xb", xbin_file(cells, font, false)}, {"b.xb", xbin_file(cells, font, true)},
        {"a.adf", adf_file(cells, font)}, {"a.idf", idf_file(cells, font)}, {"a.pcb", pcb_file(cells)},
        {"a.tnd", tnd_file(cells)},
    };
    // The BIN is the yardstick for the rest, so its size is checked against the fixture first.
    const Art bin = read_art(bin_file(cells), "a.bin");
    ASSERT_EQ(bin.width, WIDTH);
    ASSERT_EQ(bin.height, HEIGHT);
    for (const auto &[name, file] : files) {
        // The name matters here: no options are passed, so a file whose content does not give its
        // format away is known by its extension.
        const Art art = read_art(file, name);
        EXPECT_TRUE(art.faults.empty()) << name << ": " << describe(art.faults[0]);
        ASSERT_EQ(art.width, WIDTH) << name;
        ASSERT_EQ(art.height, HEIGHT) << name;
        // Compares what is seen rather than raw attributes, since a format may store the same
        // colours under other numbers. Both pictures are still alive here, as the pointers inside
        // the cells require.
        EXPECT_TRUE(shown(art) == shown(bin)) << name;
    }
    for (const char *name : {"a.xb", "a.adf", "a.idf"}) {
        // Every name in this loop must also be in files, because the entry found is used without a
        // check against the end.
        const Art art = read_art(std::find_if(std::begin(files), std::end(files), [&](auto &f) { return std::string(f.first) == name; })->second, name);
        // These formats carry their font in the file, and the glyph bytes must come back
        // unchanged.
        EXPECT_EQ(art.font.glyphs, std::vector<uint8_t>(font.begin(), font.end())) << name;
    }
}

}  // namespace
