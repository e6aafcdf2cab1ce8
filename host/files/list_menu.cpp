/*
 * Draws the list as one tall image, a screen of rows after another, and makes a label for each
 * entry. make_list_menu draws each screen on its own and appends it, while label_of works out from
 * the entry's number alone where its row lies in that image. The two must place rows alike, or the
 * highlight would miss the text.
 */
#include "list_menu.h"

#include "text_screen.h"

namespace files {

namespace {

// Neighbouring columns are one blank cell apart. REASON spans cells 26 to 78, the same as TITLE to
// GROUP together.
constexpr TextScreen::Column NAME{1, 24}, TITLE{26, 27}, AUTHOR{54, 12}, GROUP{67, 12}, REASON{26, 53};
constexpr uint8_t RULE_CHARACTER = 0xC4;
constexpr uint8_t BLANK = 0x20;

void put_entry(TextScreen &screen, int row, const ListEntry &entry)
{
    screen.fill(row, BLANK, LIST_ATTR_UNSELECTED);
    screen.put(row, NAME, entry.name, LIST_ATTR_UNSELECTED);
    if (!entry.refused.empty()) {
        screen.put(row, REASON, entry.refused, LIST_ATTR_UNSELECTED);
        return;
    }
    screen.put(row, TITLE, entry.title, LIST_ATTR_UNSELECTED);
    screen.put(row, AUTHOR, entry.author, LIST_ATTR_UNSELECTED);
    screen.put(row, GROUP, entry.group, LIST_ATTR_UNSELECTED);
}

pack_label label_of(int i, int count)
{
    pack_label label{};
    label.col = 0;
    // Entry 25 is the fifth on the second screen: 1 x 25 + 2 + 4 gives row 31. The last possible,
    // 209, gives 247, which still fits a byte.
    label.row = uint8_t(i / LIST_ROWS * PACK_MENU_ROWS_SHOWN + LIST_FIRST_ROW + i % LIST_ROWS);
    label.width = LIST_COLUMNS;
    label.page = uint8_t(i);
    // At either end the label links to itself, so the highlight stays put.
    label.left = label.up = uint8_t(i > 0 ? i - 1 : i);
    label.right = label.down = uint8_t(i + 1 < count ? i + 1 : i);
    return label;
}

// One screen of the list: the heading, its entries from `first`, the foot.
std::vector<uint8_t> list_screen(const std::vector<ListEntry> &entries, int first, int count,
                                 const std::string &foot)
{
    std::vector<uint8_t> image;
    TextScreen screen(image);
    screen.put(0, NAME, "file", LIST_ATTR_HEADING);
    screen.put(0, TITLE, "title", LIST_ATTR_HEADING);
    screen.put(0, AUTHOR, "author", LIST_ATTR_HEADING);
    screen.put(0, GROUP, "group", LIST_ATTR_HEADING);
    screen.fill(1, RULE_CHARACTER, LIST_ATTR_RULE);
    for (int i = first; i < first + LIST_ROWS && i < count; ++i)
        put_entry(screen, LIST_FIRST_ROW + i - first, entries[size_t(i)]);
    screen.put(LIST_FOOT_ROW, TextScreen::Column{1, LIST_COLUMNS - 2}, foot, LIST_ATTR_FOOT);
    return image;
}

}  // namespace

ListMenu make_list_menu(const std::vector<ListEntry> &entries, const std::string &foot)
{
    ListMenu menu;
    const int count = int(entries.size()) < LIST_MOST_ENTRIES ? int(entries.size()) : LIST_MOST_ENTRIES;
    // Rounds up, so 22 entries take two screens; an empty list still gets one, for the heading and
    // foot.
    const int screens = count == 0 ? 1 : (count + LIST_ROWS - 1) / LIST_ROWS;
    for (int s = 0; s < screens; ++s) {
        const std::string page = screens > 1 ? "page " + std::to_string(s + 1) + " of " + std::to_string(screens) : "";
        const std::string line = page + (page.empty() || foot.empty() ? "" : "; ") + foot;
        const std::vector<uint8_t> screen = list_screen(entries, s * LIST_ROWS, count, line);
        menu.image.insert(menu.image.end(), screen.begin(), screen.end());
    }
    for (int i = 0; i < count; ++i) menu.labels.push_back(label_of(i, count));
    return menu;
}

}  // namespace files
