// Pack folders: the description's faults at their places, the labels found
// and placed on the menu, and the link rule on a table of layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/pack/links.h"
#include "common/pack/pack_folder.h"
#include "tests/art/fixtures.h"
#include "tests/scratch_folder.h"

namespace {

// Writes pack folders to disk, reads them with pack::read_pack_folder and compares the pack, or
// the text and order of its faults, with what each case expects. Bin makes the art in memory, and
// Folder puts it and a description into a scratch folder and turns the faults found into strings.
// The link rule is tested apart from this, with pack::links_of called on lists of runs and no
// files. Descriptions and fault messages count labels, rows and columns from 1, the structures
// read from 0.
constexpr int COLUMNS = 80;
// The attribute put() writes unless told otherwise. A "label found" line looks for runs of the
// unselected colour, so words must be in that colour to be found; the one test that sets a valid
// highlight keeps it at 3.
constexpr uint8_t LABEL = 0x03;
constexpr uint8_t BIN_DATA_TYPE = 5;

// A BIN of 80 columns: blank rows, with words written where a case puts them.
struct Bin {
    explicit Bin(int rows) : bytes(size_t(rows) * COLUMNS * 2, 0) {}
    Bin &put(int row, int col, const std::string &text, uint8_t attr = LABEL)
    {
        for (size_t i = 0; i < text.size(); ++i) {
            // Each cell is a character byte followed by its attribute byte. Row 6, column 30 is
            // cell 510, so its character is byte 1,020 and its attribute byte 1,021. The word has
            // to fit in the rows the Bin was made with.
            bytes[(size_t(row) * COLUMNS + col + i) * 2] = uint8_t(text[i]);
            bytes[(size_t(row) * COLUMNS + col + i) * 2 + 1] = attr;
        }
        return *this;
    }
    std::string bytes;
};

// A pack folder on disk that lasts as long as the object. The setters return the folder itself, so
// a test can chain them before it calls faults().
struct Folder {
    ScratchFolder scratch;
    Folder &file(const std::string &name, const std::string &bytes)
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before anything reads the folder. Writing a name again replaces the file's
        // contents.
        std::ofstream(scratch.path(name), std::ios::binary) << bytes;
        return *this;
    }
    Folder &description(const std::string &text) { return file(pack::DESCRIPTION_FILE, text); }
    // The example's art: three labels down the menu, three pages.
    Folder &art()
    {
        return file("menu.bin", Bin(25).put(6, 30, "Short").put(10, 30, "Long page").put(14, 30, "Last").bytes)
            .file("short.bin", Bin(20).bytes)
            .file("long.bin", Bin(300).bytes)
            .file("last.bin", Bin(30).bytes);
    }
    // Reads the folder afresh at each call and returns the faults' messages in the order they were
    // reported. The pack itself is handed over only if the caller passes a place for it.
    std::vector<std::string> faults(pack::FolderPack *read = nullptr)
    {
        std::vector<pack::Fault> found;
        pack::FolderPack pack = pack::read_pack_folder(scratch.folder(), found);
        if (read) *read = std::move(pack);
        std::vector<std::string> messages;
        for (const pack::Fault &fault : found) messages.push_back(pack::describe(fault));
        return messages;
    }
};

// Two labels are found by colour, in the order of the menu's runs, and the third is given by its
// place: column 31, row 15, width 4 is the word art() puts at column 30, row 14. The sign-off's
// backslash and n are two characters here, which the reader turns into a line end.
const char *const EXAMPLE =
    "# the tests' example pack\n"
    "name Small Pack\n"
    "sign-off a pack of three\\n\n"
    "menu menu.bin\n"
    "label found short.bin\n"
    "label found long.bin fast\n"
    "label 31 15 4 last.bin\n";

TEST(PackFolder, TheExampleIsReadWithItsLabelsFoundAndItsLinksWorkedOut)
{
    Folder folder;
    folder.art().description(EXAMPLE);
    pack::FolderPack read;
    EXPECT_EQ(folder.faults(&read), std::vector<std::string>{});
    EXPECT_EQ(read.description.name, "Small Pack");
    // The blank is dropped, the letters are made capitals, and the nine left are cut to the eight
    // a DOS file name allows.
    EXPECT_EQ(pack::dos_name(read.description.name), "SMALLPAC");
    // Two line ends: one written in the description as an escape, one added by the reader.
    EXPECT_EQ(read.description.sign_off, "a pack of three\n\n");
    ASSERT_EQ(read.runs.size(), 3u);
    // "Long page" is one run: a single blank inside a label keeps it whole.
    const int expected_runs[3][3] = {{30, 6, 5}, {30, 10, 9}, {30, 14, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.runs[i].col, expected_runs[i][0]) << i;
        EXPECT_EQ(read.runs[i].row, expected_runs[i][1]) << i;
        EXPECT_EQ(read.runs[i].width, expected_runs[i][2]) << i;
    }
    // The order is left, right, up, down. A direction with no label in it leads back to the label
    // itself, as left, right and up do from the top one.
    EXPECT_EQ(read.links[0], (pack::Links{0, 0, 0, 1}));
    EXPECT_EQ(read.links[1], (pack::Links{1, 1, 0, 2}));
    EXPECT_EQ(read.links[2], (pack::Links{2, 2, 1, 2}));
    ASSERT_EQ(read.pages.size(), 3u);
    EXPECT_EQ(read.pages[1].art.height, 300);
    EXPECT_TRUE(read.pages[1].fast_glides);
    // With no "home" or "end" line these are the first and the last label.
    EXPECT_EQ(read.description.home, 0);
    EXPECT_EQ(read.description.end, 2);
}

TEST(PackFolder, GivenLinksHomeEndAndHighlightOverrideTheDefaults)
{
    Folder folder;
    folder.art().description(std::string(EXAMPLE) + "links 1 3 2 3 2\nhome 2\nend 1\nhighlight 0x4F 3\n");
    pack::FolderPack read;
    EXPECT_EQ(folder.faults(&read), std::vector<std::string>{});
    // The line "links 1 3 2 3 2" names label 1, then its left, right, up and down; less one each,
    // that is 2, 1, 2, 1 for label 0. Label 1 has no such line and keeps the links worked out.
    EXPECT_EQ(read.links[0], (pack::Links{2, 1, 2, 1}));
    EXPECT_EQ(read.links[1], (pack::Links{1, 1, 0, 2}));
    EXPECT_EQ(read.description.home, 1);
    EXPECT_EQ(read.description.end, 0);
    EXPECT_EQ(read.description.selected, 0x4F);
    EXPECT_EQ(read.description.unselected, 3);
}

TEST(PackFolder, TwoLabelsOnOnePageShareIt)
{
    Folder folder;
    folder.art().description("name x\nmenu menu.bin\nlabel found short.bin\nlabel found short.bin\n");
    pack::FolderPack read;
    // The menu has three runs and only two labels are asked for; a run left over is no fault.
    EXPECT_EQ(folder.faults(&read), std::vector<std::string>{});
    EXPECT_EQ(read.pages.size(), 1u);
    EXPECT_EQ(read.page_of, (std::vector<int>{0, 0}));
}

// A description and the messages it must give, compared whole and in order, so a fault too many
// fails the case as well.
struct FaultCase {
    const char *name;
    std::string description;
    std::vector<std::string> faults;
};

const std::string HEAD = "name Small Pack\nmenu menu.bin\n";

TEST(PackFolder, EachFaultIsReportedAtItsPlace)
{
    const FaultCase cases[] = {
        {"nothing said", "", {"pack.txt:1:1: no \"name\": the pack's name", "pack.txt:1:1: no \"menu\": the menu's file",
                              "pack.txt:1:1: no \"label\": the menu's labels"}},
        {"unknown keyword", HEAD + "label found short.bin\n  colour 3\n",
         {"pack.txt:4:3: unknown keyword \"colour\" (name, sign-off, menu, highlight, label, links, home, end)"}},
        {"given twice", HEAD + "label found short.bin\nmenu menu.bin\n",
         {"pack.txt:4:1: \"menu\" given again (first on line 2)"}},
        {"a name of no letters", "name -- ++\nmenu menu.bin\nlabel found short.bin\n",
         {"pack.txt:1:6: the name has no letter or digit to make a DOS file name of"}},
        {"a word not a number", HEAD + "label 31 x 4 short.bin\n", {"pack.txt:3:10: the row \"x\" is not a number"}},
        {"a label below the menu", HEAD + "label 31 26 4 short.bin\n", {"pack.txt:3:10: the row 26 is outside 1 to 25"}},
        {"a label past the menu's edge", HEAD + "label 78 7 4 short.bin\n",
         {"pack.txt:3:12: the label runs past the menu's last column (80)"}},
        {"a label of too few words", HEAD + "label 31 7 short.bin\n",
         {"pack.txt:3:1: a label is \"label COLUMN ROW WIDTH PAGE\" or \"label found PAGE\", with \"fast\" after it "
          "for a page whose long glides go faster"}},
        {"a run not blank-ended", HEAD + "label 31 7 3 short.bin\n",
         {"menu.bin: row 7, column 34: the run of label 1 (line 3) does not end in a blank here"}},
        {"two labels on a cell", HEAD + "label 31 7 5 short.bin\nlabel 33 7 1 long.bin\n",
         {"menu.bin: row 7, column 32: the run of label 2 (line 4) does not end in a blank here",
          "menu.bin: row 7, column 34: the run of label 2 (line 4) does not end in a blank here",
          "menu.bin: row 7, column 33: labels 1 and 2 (lines 3 and 4) share this cell"}},
        {"more found labels than runs", HEAD + "label found short.bin\nlabel found short.bin\nlabel found short.bin\n"
                                               "label found short.bin\n",
         {"pack.txt:6:1: no run of the unselected colour is left on menu.bin for label 4 (3 found)"}},
        {"an unreadable page", HEAD + "label found nothing.bin\n",
         {"pack.txt:3:13: cannot read nothing.bin: no such file"}},
        {"a page outside the folder", HEAD + "label found ../short.bin\n",
         {"pack.txt:3:13: \"../short.bin\" is not a file of the pack's folder (a name with no folder in it)"}},
        {"a link to no label", HEAD + "label found short.bin\nlinks 1 1 1 2 1\n",
         {"pack.txt:4:13: no label 2: the pack has 1"}},
        {"links given twice", HEAD + "label found short.bin\nlinks 1 1 1 1 1\nlinks 1 1 1 1 1\n",
         {"pack.txt:5:7: links of label 1 given again (first on line 4)"}},
        {"an End of no label", HEAD + "label found short.bin\nend 0\n", {"pack.txt:4:5: the label 0 is outside 1 to 255"}},
        {"an attribute too large", HEAD + "label found short.bin\nhighlight 12 0x100\n",
         {"pack.txt:4:14: the attribute 0x100 is outside 0 to 255"}},
        {"a sign-off too long", HEAD + "label found short.bin\nsign-off " + std::string(254, 'x') + "\n",
         {"pack.txt:4:10: the sign-off is 255 characters with its line end, more than 254"}},
        {"a page too wide", HEAD + "label found wide.bin\n",
         {"wide.bin: row 1, column 81: the art is 160 columns wide; the screen shows 80"}},
        {"a pack too large for DOS", HEAD + "label found huge.bin\n",
         {"pack.txt: the pack's data is 10489651 bytes, more than the 524288 of a DOS program's load image"}},
    };
    for (const FaultCase &c : cases) {
        // A new folder for each case, so no description or art is carried over from the one
        // before.
        Folder folder;
        folder.art().description(c.description);
        // A BIN's SAUCE gives its width (twice its file type); without one a file is 80 columns.
        const std::string wide = Bin(2).bytes + Bin(2).bytes + art_fixtures::sauce(BIN_DATA_TYPE, COLUMNS);
        // The wide file's 640 bytes make two rows of 160 columns, as its SAUCE says. The huge one
        // has 65,535 rows of 160 bytes, 10,485,600 in all; the menu's 4,000 and 51 bytes of other
        // data bring the pack to the 10,489,651 in the message.
        folder.file("wide.bin", wide).file("huge.bin", Bin(65535).bytes);
        EXPECT_EQ(folder.faults(), c.faults) << c.name;
    }
}

// The links stand in the order of the runs, one entry for each, since the test indexes both lists
// with the same number.
struct LinkCase {
    const char *name;
    std::vector<pack::Run> runs;
    std::vector<pack::Links> links;  // left, right, up, down of each
};

// Distances run from centre to centre, with a row counted as 2.4 columns. In "the nearest centre"
// the label straight down is 9.6 columns away, while the one two columns and two rows off is about
// 5.2, so Down goes there. In the 45-degree case 5 rows make exactly 12 columns, so the same label
// is reached by both Right and Down.
TEST(PackLinks, TheNearestLabelWithin45DegreesOfEachDirection)
{
    const LinkCase cases[] = {
        {"one label leads to itself", {{10, 10, 5}}, {{0, 0, 0, 0}}},
        {"a column", {{30, 6, 5}, {30, 10, 9}, {30, 14, 4}}, {{0, 0, 0, 1}, {1, 1, 0, 2}, {2, 2, 1, 2}}},
        {"a row", {{0, 3, 6}, {20, 3, 6}, {40, 3, 6}}, {{0, 1, 0, 0}, {0, 2, 1, 1}, {1, 2, 2, 2}}},
        // At 2.4 columns a row: 10 columns right and 3 rows up (7.2 columns
        // tall) lie within 45 degrees of right; 5 columns left and 3 rows up
        // within 45 degrees of up, not of left.
        {"diagonals at the screen's aspect", {{40, 10, 2}, {50, 7, 2}, {35, 7, 2}},
         {{0, 1, 2, 0}, {0, 1, 1, 1}, {2, 1, 2, 0}}},
        // Two rows and two columns off is nearer than four rows straight down.
        {"the nearest centre", {{40, 10, 2}, {40, 14, 2}, {42, 12, 2}}, {{0, 0, 0, 2}, {1, 1, 2, 1}, {2, 2, 0, 1}}},
        // Two at one distance: the first listed.
        {"a tie", {{40, 10, 2}, {30, 10, 2}, {50, 10, 2}}, {{1, 2, 0, 0}, {1, 0, 1, 1}, {0, 2, 2, 2}}},
        // Exactly 45 degrees is within: 12 columns and 5 rows.
        {"on the 45-degree line", {{0, 0, 2}, {12, 5, 2}}, {{0, 1, 0, 1}, {0, 1, 0, 1}}},
    };
    for (const LinkCase &c : cases)
        for (size_t i = 0; i < c.runs.size(); ++i)
            EXPECT_EQ(pack::links_of(c.runs, int(i)), c.links[i]) << c.name << ", label " << i;
}

}  // namespace
