#include "list_menu.h"

namespace files {

namespace {

// Where each column of the list begins, and how wide it is.
struct Column {
    int col, width;
};
constexpr Column NAME{1, 24}, TITLE{26, 27}, AUTHOR{54, 12}, GROUP{67, 12}, REASON{26, 53};
constexpr uint8_t RULE_CHARACTER = 0xC4;
constexpr uint8_t BLANK = 0x20;

class Screen {
public:
    explicit Screen(std::vector<uint8_t> &image) : image_(image)
    {
        image_.assign(size_t(PACK_MENU_ROWS_SHOWN) * LIST_COLUMNS * LIST_CELL_BYTES, 0);
        for (size_t i = 0; i < image_.size(); i += LIST_CELL_BYTES) image_[i] = BLANK;
    }

    void put(int row, Column column, const std::string &text, uint8_t attr)
    {
        for (int i = 0; i < column.width; ++i)
            cell(row, column.col + i, i < int(text.size()) ? uint8_t(text[size_t(i)]) : BLANK, attr);
    }

    void fill(int row, uint8_t character, uint8_t attr)
    {
        for (int col = 0; col < LIST_COLUMNS; ++col) cell(row, col, character, attr);
    }

private:
    void cell(int row, int col, uint8_t character, uint8_t attr)
    {
        const size_t at = (size_t(row) * LIST_COLUMNS + size_t(col)) * LIST_CELL_BYTES;
        image_[at] = character;
        image_[at + 1] = attr;
    }

    std::vector<uint8_t> &image_;
};

void put_entry(Screen &screen, int row, const ListEntry &entry)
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
    label.row = uint8_t(LIST_FIRST_ROW + i);
    label.width = LIST_COLUMNS;
    label.page = uint8_t(i);
    label.left = label.up = uint8_t(i > 0 ? i - 1 : i);
    label.right = label.down = uint8_t(i + 1 < count ? i + 1 : i);
    return label;
}

}  // namespace

ListMenu make_list_menu(const std::vector<ListEntry> &entries, const std::string &foot)
{
    ListMenu menu;
    Screen screen(menu.image);
    screen.put(0, NAME, "file", LIST_ATTR_HEADING);
    screen.put(0, TITLE, "title", LIST_ATTR_HEADING);
    screen.put(0, AUTHOR, "author", LIST_ATTR_HEADING);
    screen.put(0, GROUP, "group", LIST_ATTR_HEADING);
    screen.fill(1, RULE_CHARACTER, LIST_ATTR_RULE);
    const int count = int(entries.size()) < LIST_ROWS ? int(entries.size()) : LIST_ROWS;
    for (int i = 0; i < count; ++i) {
        put_entry(screen, LIST_FIRST_ROW + i, entries[size_t(i)]);
        menu.labels.push_back(label_of(i, count));
    }
    screen.put(LIST_FOOT_ROW, Column{1, LIST_COLUMNS - 2}, foot, LIST_ATTR_FOOT);
    return menu;
}

}  // namespace files
