/*
 * Checks a parsed screen against what the pack expects of the image with that name.
 * check_pack_rules picks the rules by name, one set for the menu and another for a page, and a
 * Checker runs them. No rule throws: each adds to one list of faults, placed in the source through
 * the SourceMap, so a single run shows them all. Rules run even after the row count proved wrong,
 * so each must keep within the rows the image really has.
 */
#include "pack_rules.h"

#include <algorithm>

#include "pack.h"

namespace content {

namespace {

// Characters that the VGA font draws empty.
constexpr uint8_t BLANK_CHARACTERS[] = {0x00, 0x20, 0xFF};

bool is_blank(uint8_t character)
{
    return std::find(std::begin(BLANK_CHARACTERS), std::end(BLANK_CHARACTERS), character) !=
           std::end(BLANK_CHARACTERS);
}

// Ignores the background and blink bits: 0x0C and 0x1C both count.
bool in_colour_12(uint8_t attribute) { return (attribute & FOREGROUND_MASK) == HIGHLIGHT_COLOUR; }

// The label ends that the menu's art stores in another attribute than 03: the
// page table's runs cover them, and painting a run makes them 03, which a
// blank on black cannot show. Every other end cell is stored in 03.
constexpr int FIRST_CELL_ELSEWHERE[] = {0, 3, 6, 11};
constexpr int LAST_CELL_ELSEWHERE[] = {0, 1, 2, 3, 10, 11};
// Of those, the one stored as a cell of two zero bytes.
constexpr int LAST_CELL_ZERO = 10;

// N is deduced from the array, so entries can be added to a list without keeping a count.
template <size_t N>
bool listed(const int (&entries)[N], int index)
{
    return std::find(std::begin(entries), std::end(entries), index) != std::end(entries);
}

// How the page table says a label's end cell is stored.
enum class EndStore { LABEL_ATTRIBUTE, ELSEWHERE, ZERO_CELL };

EndStore first_cell_store(int index)
{
    return listed(FIRST_CELL_ELSEWHERE, index) ? EndStore::ELSEWHERE : EndStore::LABEL_ATTRIBUTE;
}

EndStore last_cell_store(int index)
{
    // Index 10 is in LAST_CELL_ELSEWHERE as well, so this test has to come first or the stricter
    // zero-cell rule would never apply to it.
    if (index == LAST_CELL_ZERO) return EndStore::ZERO_CELL;
    return listed(LAST_CELL_ELSEWHERE, index) ? EndStore::ELSEWHERE : EndStore::LABEL_ATTRIBUTE;
}

// Holds references to the image and the map, so both must outlive it. The three at_ methods choose
// where a fault points: the rows line for one about the whole image, the text line for a
// character, the colour line for an attribute.
class Checker {
public:
    Checker(const Image &image, const SourceMap &map) : image_(image), map_(map) {}
    std::vector<Fault> faults;

    void at_rows_line(std::string reason) { faults.push_back({map_.rows_line, 1, std::move(reason)}); }
    void at_character(int row, int col, std::string reason)
    {
        faults.push_back({map_.text_lines[row], cell_column(col), std::move(reason)});
    }
    void at_attribute(int row, int col, std::string reason)
    {
        faults.push_back({map_.colour_lines[row], cell_column(col), std::move(reason)});
    }

    void rows_stored(int expected);
    // For rows that are stored but not shown. The menu stores 26 and shows 25, so only row 25 is
    // checked there.
    void zero_rows_from(int first_row);
    void colour_12_count(int shown_rows, int expected);
    void no_colour_12();
    void label(const PageInfo &page);

private:
    const Image &image_;
    const SourceMap &map_;

    void label_end(const PageInfo &page, int col, const char *which, EndStore store);
};

void Checker::rows_stored(int expected)
{
    if (image_.rows != expected)
        at_rows_line(std::to_string(image_.rows) + " rows stored, the pack stores " +
                     std::to_string(expected));
}

void Checker::zero_rows_from(int first_row)
{
    for (int row = first_row; row < image_.rows; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            if (image_.zero_cell(row, col)) continue;
            at_attribute(row, col,
                         "row " + std::to_string(row) +
                             " is stored but never shown, and must be all '.' cells (two zero bytes)");
            // One fault per row is enough; a row full of text would otherwise give 80.
            break;
        }
    }
}

void Checker::colour_12_count(int shown_rows, int expected)
{
    int count = 0;
    // An image with too few rows already has its fault from rows_stored; the smaller bound keeps
    // this loop from reading past its bytes.
    for (int row = 0; row < std::min(shown_rows, image_.rows); ++row)
        for (int col = 0; col < COLUMNS; ++col) count += in_colour_12(image_.attribute(row, col));
    if (count != expected)
        at_rows_line(std::to_string(count) + " cells in colour 12 in the shown rows, the page table gives " +
                     std::to_string(expected));
}

// Covers every stored row, the one never shown included, and reports each cell rather than a
// count, so that each can be found.
void Checker::no_colour_12()
{
    for (int row = 0; row < image_.rows; ++row)
        for (int col = 0; col < COLUMNS; ++col)
            if (in_colour_12(image_.attribute(row, col)))
                at_attribute(row, col, "colour 12 on the menu, whose colour 12 is the pulsing highlight");
}

void Checker::label(const PageInfo &page)
{
    // Guards the cell reads below, since a menu source may have fewer rows than a label needs. A
    // width under 2 would leave no separate first and last cell.
    if (page.row >= image_.rows || page.col + page.width > COLUMNS || page.width < 2) {
        at_rows_line("entry " + std::to_string(page.index) + "'s label lies outside the menu");
        return;
    }
    const int first = page.col;
    // A label at column 10 with width 20 ends at column 29, and columns 11 to 28 are its text.
    const int last = page.col + page.width - 1;
    label_end(page, first, "first", first_cell_store(page.index));
    label_end(page, last, "last", last_cell_store(page.index));
    for (int col = first + 1; col < last; ++col)
        if (image_.attribute(page.row, col) != LABEL_ATTRIBUTE)
            at_attribute(page.row, col,
                         "entry " + std::to_string(page.index) +
                             "'s label text must be in attribute 03, the colour of an item not selected");
}

// The character and the attribute are tested apart, so one cell can give two faults, but the else
// chain allows only one about the attribute. With ELSEWHERE, 0x07 passes and 0x03 does not. With
// ZERO_CELL, a space in attribute 0x00 is blank and on black, yet still fails because its
// character byte is 0x20.
void Checker::label_end(const PageInfo &page, int col, const char *which, EndStore store)
{
    const std::string label = "entry " + std::to_string(page.index) + "'s label: its " + which + " cell ";
    const uint8_t attribute = image_.attribute(page.row, col);
    if (!is_blank(image_.character(page.row, col)))
        at_character(page.row, col, label + "must be a blank");
    if (attribute & BACKGROUND_MASK)
        at_attribute(page.row, col, label + "must be on a black background, as painting it leaves it");
    else if (store == EndStore::LABEL_ATTRIBUTE && attribute != LABEL_ATTRIBUTE)
        at_attribute(page.row, col, label + "must be in attribute 03, as the page table gives");
    else if (store == EndStore::ELSEWHERE && attribute == LABEL_ATTRIBUTE)
        at_attribute(page.row, col, label + "must be in another attribute than 03, as the page table gives");
    else if (store == EndStore::ZERO_CELL && !image_.zero_cell(page.row, col))
        at_attribute(page.row, col, label + "must be a '.' cell (two zero bytes), as the page table gives");
}

}  // namespace

std::vector<Fault> check_pack_rules(const std::string &name, const Image &image, const SourceMap &map)
{
    Checker check(image, map);
    // The menu has no entry in pages(), so it is told apart by name before find_page is tried.
    if (name == MENU_NAME) {
        check.rows_stored(MENU_ROWS_STORED);
        check.zero_rows_from(MENU_ROWS_SHOWN);
        check.no_colour_12();
        for (const PageInfo &page : pages()) check.label(page);
    } else if (const PageInfo *page = find_page(name)) {
        check.rows_stored(page->rows_stored);
        // The page's height is the number of rows shown: those from it on must be zero cells, and
        // those before it are searched for colour 12.
        check.zero_rows_from(page->height);
        check.colour_12_count(page->height, page->colour_12_cells);
    } else {
        check.at_rows_line("\"" + name + "\" is not an image of the pack");
    }
    // In the order the rules ran, not in file order; report_faults sorts them before printing.
    return check.faults;
}

}  // namespace content
