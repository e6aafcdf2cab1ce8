// The pack's rules on images: rows stored, the colour-12 counts, the stored
// rows never shown, and the menu's labels.
#include <gtest/gtest.h>

#include <functional>

#include "pack.h"
#include "pack_rules.h"

using namespace content;

namespace {

// Row r's text line is 2r + 10, its colour line 2r + 11.
SourceMap map_for(int rows)
{
    SourceMap map;
    map.rows_line = 3;
    for (int row = 0; row < rows; ++row) {
        map.text_lines.push_back(2 * row + 10);
        map.colour_lines.push_back(2 * row + 11);
    }
    return map;
}

// A menu that keeps every rule: labels of 'x' in attribute 3 between blanks.
Image good_menu()
{
    Image menu(MENU_ROWS_STORED);
    for (const PageInfo &page : pages()) {
        for (int col = page.col; col < page.col + page.width; ++col) {
            const bool end = col == page.col || col == page.col + page.width - 1;
            menu.character(page.row, col) = end ? ' ' : 'x';
            menu.attribute(page.row, col) = LABEL_ATTRIBUTE;
        }
    }
    return menu;
}

// A page with exactly its colour-12 cells in its shown rows.
Image good_page(const PageInfo &page)
{
    Image image(page.rows_stored);
    for (int i = 0; i < page.colour_12_cells; ++i) {
        image.character(i / COLUMNS, i % COLUMNS) = 0xDB;
        image.attribute(i / COLUMNS, i % COLUMNS) = 0x1C;
    }
    return image;
}

const PageInfo &page(int index) { return pages()[index]; }

TEST(PackRules, GoodImagesPass)
{
    EXPECT_TRUE(check_pack_rules("menu", good_menu(), map_for(MENU_ROWS_STORED)).empty());
    for (const PageInfo &p : pages())
        EXPECT_TRUE(check_pack_rules(p.name, good_page(p), map_for(p.rows_stored)).empty()) << p.name;
}

struct RuleCase {
    const char *name;
    const char *image;  // "menu" or a page's name
    std::function<void(Image &)> spoil;
    int line, column;
    const char *reason;
};

class PackRule : public testing::TestWithParam<RuleCase> {};

TEST_P(PackRule, IsReportedAtItsPlace)
{
    const RuleCase &c = GetParam();
    const PageInfo *page = find_page(c.image);
    Image image = c.image == std::string("menu") ? good_menu() : page ? good_page(*page) : Image(1);
    c.spoil(image);
    const std::vector<Fault> faults = check_pack_rules(c.image, image, map_for(image.rows));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, c.line);
    EXPECT_EQ(faults[0].column, c.column);
    EXPECT_NE(faults[0].reason.find(c.reason), std::string::npos) << faults[0].reason;
}

Image resized(const Image &image, int rows)
{
    Image out(rows);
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
    const PageInfo &entry_10 = page(10);
    const int last = entry_10.col + entry_10.width - 1;
    menu.character(entry_10.row, last) = 0, menu.attribute(entry_10.row, last) = 0;
    menu.character(page(0).row, page(0).col) = 0xFF, menu.attribute(page(0).row, page(0).col) = 0x0F;
    EXPECT_TRUE(check_pack_rules("menu", menu, map_for(menu.rows)).empty());
}

}  // namespace
