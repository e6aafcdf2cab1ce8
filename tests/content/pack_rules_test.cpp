// The pack's rules on images: rows stored, the colour-12 counts, the stored
// rows never shown, and the menu's labels.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "pack.h"
#include "pack_rules.h"

using namespace content;

namespace {

// Row r's text line is 2r + 10, its colour line 2r + 11.
SourceMap map_for(int rows)
{
    SourceMap map;
    // Faults about an image as a whole, such as its row count or its colour-12 total, are expected
    // at this line, column 1.
    map.rows_line = 3;
    for (int row = 0; row < rows; ++row) {
        map.text_lines.push_back(2 * row + 10);
        map.colour_lines.push_back(2 * row + 11);
    }
    return map;
}

// The end cells that the menu stores in another attribute than 3.
const std::set<int> FIRST_ELSEWHERE = {0, 3, 6, 11};
// Entry 10 belongs here too, because its zero cell has attribute 0, which is also another
// attribute than 3.
const std::set<int> LAST_ELSEWHERE = {0, 1, 2, 3, 10, 11};
constexpr int LAST_ZERO = 10;

// A menu that keeps every rule: labels of 'x' in attribute 3 between blanks,
// the listed ends blanks in attribute 7, and entry 10's last a zero cell.
Image good_menu()
{
    // Cells outside the labels stay as the constructor leaves them. The stored row that is not
    // shown has to be zero for this menu to pass.
    Image menu(MENU_ROWS_STORED);
    for (const PageInfo &page : pages()) {
        const int last = page.col + page.width - 1;
        for (int col = page.col; col <= last; ++col) {
            const bool end = col == page.col || col == last;
            // The first cell is looked up in one set and the last cell in the other. Inner cells
            // come out false, so they get the label attribute.
            const bool elsewhere = col == page.col ? FIRST_ELSEWHERE.count(page.index) > 0
                                                   : col == last && LAST_ELSEWHERE.count(page.index) > 0;
            menu.character(page.row, col) = end ? ' ' : 'x';
            menu.attribute(page.row, col) = elsewhere ? 0x07 : LABEL_ATTRIBUTE;
        }
        // This has to follow the column loop, which has just written a blank in attribute 7 to the
        // same cell. The comma puts both assignments under the one condition.
        if (page.index == LAST_ZERO) menu.character(page.row, last) = 0, menu.attribute(page.row, last) = 0;
    }
    return menu;
}

// A page with exactly its colour-12 cells in its shown rows.
Image good_page(const PageInfo &page)
{
    // The page needs its table's stored row count, or the row rule would report it before a case
    // spoils anything.
    Image image(page.rows_stored);
    // Cells fill from the top left, row by row: i = 79 is the end of row 0 and i = 80 starts row
    // 1. The count has to fit in the shown rows to be tallied there.
    for (int i = 0; i < page.colour_12_cells; ++i) {
        image.character(i / COLUMNS, i % COLUMNS) = 0xDB;
        // The low four bits of 0x1C are 12, the colour that is counted; the high bits are only the
        // background.
        image.attribute(i / COLUMNS, i % COLUMNS) = 0x1C;
    }
    return image;
}

const PageInfo &page(int index) { return pages()[index]; }

// This is the ground for the cases below: the unspoilt images give no fault, so a fault found
// there comes from the spoiling.
TEST(PackRules, GoodImagesPass)
{
    EXPECT_TRUE(check_pack_rules("menu", good_menu(), map_for(MENU_ROWS_STORED)).empty());
    for (const PageInfo &p : pages())
        EXPECT_TRUE(check_pack_rules(p.name, good_page(p), map_for(p.rows_stored)).empty()) << p.name;
}

struct RuleCase {
    const char *name;
    const char *image;  // "menu" or a page's name
    // It takes the image by reference, so a case can change one cell or put a resized image in its
    // place.
    std::function<void(Image &)> spoil;
    int line, column;
    // Only a part of the reason, so a case pins the words that tell its rule from the others.
    const char *reason;
};

class PackRule : public testing::TestWithParam<RuleCase> {};

TEST_P(PackRule, IsReportedAtItsPlace)
{
    const RuleCase &c = GetParam();
    const PageInfo *page = find_page(c.image);
    // A name that is neither the menu nor a page gets a one-row image, which lets "entry_12" reach
    // the check for unknown names. Making a std::string compares the text, not two pointers.
    Image image = c.image == std::string("menu") ? good_menu() : page ? good_page(*page) : Image(1);
    c.spoil(image);
    // The map is built after the spoiling, so that a resized image has lines for just the rows it
    // now holds.
    const std::vector<Fault> faults = check_pack_rules(c.image, image, map_for(image.rows));
    // One change must give exactly one fault, so a rule that reports the same cell twice fails
    // here. The assertion also guards the indexing below.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, c.line);
    EXPECT_EQ(faults[0].column, c.column);
    EXPECT_NE(faults[0].reason.find(c.reason), std::string::npos) << faults[0].reason;
}

Image resized(const Image &image, int rows)
{
    Image out(rows);
    // The shorter length bounds the copy: going from 34 rows to 33 drops the last row, and growing
    // would leave the added rows as constructed.
    std::copy_n(image.bytes.begin(), std::min(image.bytes.size(), out.bytes.size()), out.bytes.begin());
    return out;
}

// Entry 0's label runs from column 61 to 71 of row 12 (colour line 35).
INSTANTIATE_TEST_SUITE_P(
    Rules, PackRule,
    testing::Values(
        RuleCase{"menu_of_25_rows", "menu", [](Image &m) { m = resized(m, 25); }, 3, 1, "25 rows stored"},
        RuleCase{"menu_row_25_not_zero", "menu", [](Image &m) { m.attribute(25, 7) = 0x07; }, 61, 9,
                 "row 25 is stored but never shown"},
        RuleCase{"colour_12_on_the_menu", "menu", [](Image &m) { m.attribute(20, 0) = 0x4C; }, 51, 2,
                 "colour 12 on the menu"},
        RuleCase{"label_starts_with_a_character", "menu", [](Image &m) { m.character(12, 61) = 'e'; }, 34,
                 63, "entry 0's label: its first cell must be a blank"},
        RuleCase{"label_ends_with_a_character", "menu", [](Image &m) { m.character(12, 71) = 'l'; }, 34, 73,
                 "its last cell must be a blank"},
        RuleCase{"label_end_on_a_background", "menu", [](Image &m) { m.attribute(12, 71) = 0x13; }, 35, 73,
                 "black background"},
        RuleCase{"label_text_in_another_attribute", "menu", [](Image &m) { m.attribute(12, 65) = 0x0B; },
                 35, 67, "attribute 03"},
        RuleCase{"label_end_of_attribute_3_stored_elsewhere", "menu",
                 [](Image &m) { m.attribute(0, 40) = 0x07; }, 11, 42,
                 "entry 4's label: its first cell must be in attribute 03, as the page table gives"},
        RuleCase{"label_end_stored_elsewhere_in_attribute_3", "menu",
                 [](Image &m) { m.attribute(12, 71) = LABEL_ATTRIBUTE; }, 35, 73,
                 "entry 0's label: its last cell must be in another attribute than 03"},
        RuleCase{"label_end_of_a_zero_cell_stored_as_a_blank", "menu",
                 [](Image &m) { m.character(1, 72) = ' ', m.attribute(1, 72) = 0x07; }, 13, 74,
                 "entry 10's label: its last cell must be a '.' cell"},
        RuleCase{"label_inner_blank_in_another_attribute", "menu",
                 [](Image &m) { m.character(14, 62) = ' ', m.attribute(14, 62) = 0x07; }, 39, 64,
                 "attribute 03"},
        RuleCase{"page_rows_stored", "editorial", [](Image &p) { p = resized(p, 33); }, 3, 1,
                 "33 rows stored, the pack stores 34"},
        RuleCase{"page_colour_12_missing", "editorial", [](Image &p) { p.attribute(0, 0) = 0x1B; }, 3, 1,
                 "3 cells in colour 12 in the shown rows, the page table gives 4"},
        RuleCase{"page_colour_12_extra", "results", [](Image &p) { p.attribute(28, 79) = 0x0C; }, 3, 1,
                 "1 cells in colour 12"},
        RuleCase{"colour_12_in_a_row_never_shown", "entry_6",
                 [](Image &p) { p.attribute(23, 0) = 0x0C; }, 57, 2,
                 "row 23 is stored but never shown"},
        RuleCase{"not_an_image_of_the_pack", "entry_12", [](Image &) {}, 3, 1, "not an image of the pack"}),
    [](const testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

TEST(PackRules, LabelEndsMayBeAnyBlankOnBlack)
{
    Image menu = good_menu();
    // Entry 0's first cell is one of those stored elsewhere, so 0x0F fits: its background bits are
    // zero and it is not 3.
    menu.character(page(0).row, page(0).col) = 0xFF, menu.attribute(page(0).row, page(0).col) = 0x0F;
    // Only the character changes. The attribute stays 3, as entry 4's first cell requires, so this
    // is a blank but not a zero cell.
    menu.character(page(4).row, page(4).col) = 0;
    EXPECT_TRUE(check_pack_rules("menu", menu, map_for(menu.rows)).empty());
}

}  // namespace
