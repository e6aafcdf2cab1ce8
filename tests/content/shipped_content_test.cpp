// The shipped screens, as the build compiled them: the same bytes for both
// builds, and every rule the menu and the viewer rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/screens.h"
#include "image.h"
#include "pack.h"

using namespace content;

namespace {

// The array's length is not kept here; it follows from the row count found by name.
struct Shipped {
    const char *name;
    const uint8_t *bytes;
};

// The order matters: the menu comes first, then the pages by index, so page i is at i + 1. Tests
// below index the table that way.
const Shipped SHIPPED[] = {
    {"menu", menu_image},         {"editorial", editorial_image},       {"results", results_image},
    {"tutorial", tutorial_image}, {"hall_of_fame", hall_of_fame_image}, {"entry_4", entry_4_image},
    {"entry_5", entry_5_image},   {"entry_6", entry_6_image},           {"entry_7", entry_7_image},
    {"entry_8", entry_8_image},   {"entry_9", entry_9_image},           {"entry_10", entry_10_image},
    {"entry_11", entry_11_image},
};

int rows_stored(const std::string &name)
{
    // The menu is not in the page table, so it is answered first. Any other name must be a page's,
    // as the result of the lookup is used without a test.
    return name == MENU_NAME ? MENU_ROWS_STORED : find_page(name)->rows_stored;
}

Image compiled(const Shipped &shipped)
{
    Image image(rows_stored(shipped.name));
    // The image's size decides how much is read, so the array must hold at least that many bytes.
    // A page of 34 rows takes 34 * 80 * 2 = 5440.
    std::memcpy(image.bytes.data(), shipped.bytes, image.bytes.size());
    return image;
}

const Image &menu()
{
    // Built on the first call and then shared by the menu tests, which only read it.
    static const Image image = compiled(SHIPPED[0]);
    return image;
}

// These three characters draw nothing in code page 437. The background colour still shows, so it
// is tested apart from this.
bool is_blank(uint8_t character) { return character == 0 || character == ' ' || character == 0xFF; }

TEST(ShippedContent, EveryImageOfThePageTableIsShipped)
{
    std::set<std::string> shipped;
    for (const Shipped &s : SHIPPED) shipped.insert(s.name);
    for (const std::string &name : pack_image_names()) EXPECT_TRUE(shipped.count(name)) << name;
    // With every expected name found above, equal sizes rule out extra images. The set drops
    // duplicates, so a name listed twice cannot hide a missing one.
    EXPECT_EQ(shipped.size(), pack_image_names().size());
}

TEST(ShippedContent, TheDosBinsHoldTheSameBytesAsTheHostArrays)
{
    for (const Shipped &s : SHIPPED) {
        // Binary mode keeps the bytes as they are, with no change to line ends or stop at an
        // end-of-file character on platforms that do so in text mode.
        std::ifstream in(std::string(DUSK_CONTENT_BIN_DIR) + "/" + s.name + ".bin", std::ios::binary);
        ASSERT_TRUE(in) << s.name;
        // Stream buffer iterators do not skip white space, so bytes such as 0x20 and 0x0A arrive
        // too.
        const std::vector<uint8_t> bin{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Comparing vectors checks the length as well, so a file with bytes missing or added at
        // its end fails.
        EXPECT_EQ(bin, compiled(s).bytes) << s.name;
    }
}

TEST(ShippedContent, ThirteenImagesOf74080Bytes)
{
    size_t total = 0;
    for (const Shipped &s : SHIPPED) total += compiled(s).bytes.size();
    // A row is 80 cells of two bytes, 160 in all, so this total stands for 463 rows.
    EXPECT_EQ(total, 74080u);
}

TEST(ShippedContent, NoAttributeHasBit7)
{
    for (const Shipped &s : SHIPPED) {
        const Image image = compiled(s);
        // The loop covers the stored rows, including those below the shown height.
        for (int row = 0; row < image.rows; ++row)
            for (int col = 0; col < COLUMNS; ++col)
                EXPECT_FALSE(image.attribute(row, col) & BLINK_BIT) << s.name << " " << row << "," << col;
    }
}

TEST(ShippedContent, PagesMeetTheirColour12CountsAndStoreBlankRowsBelowTheirHeight)
{
    for (const PageInfo &page : pages()) {
        // The 1 skips the menu at the head of the table.
        const Image image = compiled(SHIPPED[page.index + 1]);
        int colour_12 = 0;
        // Only shown rows count here. The mask drops the background, so 0x4C and 0x0C both add
        // one.
        for (int row = 0; row < page.height; ++row)
            for (int col = 0; col < COLUMNS; ++col)
                colour_12 += (image.attribute(row, col) & FOREGROUND_MASK) == HIGHLIGHT_COLOUR;
        EXPECT_EQ(colour_12, page.colour_12_cells) << page.name;
        // Starts at the first row past the height and does nothing for a page that stores no more
        // than it shows.
        for (int row = page.height; row < image.rows; ++row)
            for (int col = 0; col < COLUMNS; ++col) EXPECT_TRUE(image.zero_cell(row, col)) << page.name << " " << row;
    }
}

TEST(ShippedMenu, HasNoColour12AndARow25OfZeroBytes)
{
    for (int row = 0; row < MENU_ROWS_STORED; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            EXPECT_NE(menu().attribute(row, col) & FOREGROUND_MASK, HIGHLIGHT_COLOUR) << row << "," << col;
    // Rows count from 0, so the number of shown rows is also the index of the first row below
    // them.
    for (int col = 0; col < COLUMNS; ++col) EXPECT_TRUE(menu().zero_cell(MENU_ROWS_SHOWN, col)) << col;
}

TEST(ShippedMenu, LabelsAreBlankEndedOnBlackWithTheirTextInAttribute3)
{
    for (const PageInfo &page : pages()) {
        // The last column is inclusive: entry 0 starts at 61 with width 11 and ends at 71.
        const int first = page.col, last = page.col + page.width - 1;
        for (int col : {first, last}) {
            EXPECT_TRUE(is_blank(menu().character(page.row, col))) << page.index << " " << col;
            EXPECT_EQ(menu().attribute(page.row, col) & BACKGROUND_MASK, 0) << page.index << " " << col;
        }
        // Blanks between words, as in "hall of fame", are inner cells and need the label's
        // attribute too.
        for (int col = first + 1; col < last; ++col)
            EXPECT_EQ(menu().attribute(page.row, col), LABEL_ATTRIBUTE) << page.index << " " << col;
    }
}

TEST(ShippedMenu, LabelWordsFillTheirRuns)
{
    // Listed by page index, with the blank ends included, so each length must equal the width in
    // the page table.
    const char *const words[] = {" editorial ", " results ", " tutorial ", " hall of fame ",
                                 " glacier ",   " aurora ",  " polar moth ", " taiga ",
                                 " wolves ",    " crystal ", " sub 0 ",     " monolith "};
    for (const PageInfo &page : pages()) {
        std::string label;
        for (int col = page.col; col < page.col + page.width; ++col) {
            const uint8_t character = menu().character(page.row, col);
            // The three blanks become one space, so entry 10's closing zero cell still matches the
            // end of " sub 0 ".
            label += is_blank(character) ? ' ' : char(character);
        }
        EXPECT_EQ(label, words[page.index]) << page.index;
    }
}

// The end cells stored in an attribute other than the label's, as the art has
// them; painting the run makes them attribute 3, which cannot be seen.
TEST(ShippedMenu, EndCellsKeepTheirDesignedAttributes)
{
    const std::set<int> first_elsewhere = {0, 3, 6, 11};
    const std::set<int> last_elsewhere = {0, 1, 2, 3, 10, 11};
    for (const PageInfo &page : pages()) {
        const int last = page.col + page.width - 1;
        // Comparing two truth values checks both ways: a listed end must differ from attribute 3,
        // and an unlisted one must have it.
        EXPECT_EQ(menu().attribute(page.row, page.col) != LABEL_ATTRIBUTE, first_elsewhere.count(page.index) == 1)
            << page.index;
        EXPECT_EQ(menu().attribute(page.row, last) != LABEL_ATTRIBUTE, last_elsewhere.count(page.index) == 1)
            << page.index;
    }
    const PageInfo &entry_10 = pages()[10];
    // The loop would accept any attribute but 3 here, so the zero cell needs its own check.
    EXPECT_TRUE(menu().zero_cell(entry_10.row, entry_10.col + entry_10.width - 1));
}

}  // namespace
