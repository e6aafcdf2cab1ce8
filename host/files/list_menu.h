// The generated list: a menu made at run time from a list of files, one row a
// file with its name, SAUCE title, author and group, for a pack made from
// files rather than drawn by hand. Its labels are the rows, each opening the
// page of the same number; the highlight pulses over the selected row.
#ifndef HOST_FILES_LIST_MENU_H
#define HOST_FILES_LIST_MENU_H

#include <cstdint>
#include <string>
#include <vector>

#include "pc/pack.h"

namespace files {

// One row of the list. Text is CP437 bytes; where `refused` is set it stands
// in the row in place of the title, author and group.
struct ListEntry {
    std::string name, title, author, group;
    std::string refused;
};

constexpr int LIST_COLUMNS = 80;
constexpr int LIST_CELL_BYTES = 2;
// The rows of the screen the entries take, under the heading and its rule and
// above the foot line.
constexpr int LIST_FIRST_ROW = 2;
constexpr int LIST_ROWS = 21;  // entries a screen
// The screens a label's row can reach (255 rows: ten screens of 25).
constexpr int LIST_SCREENS = 10;
constexpr int LIST_MOST_ENTRIES = LIST_ROWS * LIST_SCREENS;
constexpr int LIST_FOOT_ROW = 24;
constexpr uint8_t LIST_ATTR_SELECTED = 0x0C;
constexpr uint8_t LIST_ATTR_UNSELECTED = 0x03;
constexpr uint8_t LIST_ATTR_HEADING = 0x0F;
constexpr uint8_t LIST_ATTR_RULE = 0x08;
constexpr uint8_t LIST_ATTR_FOOT = 0x07;

struct ListMenu {
    std::vector<uint8_t> image;  // 25 rows of 80 cells a screen, a screen_image
    std::vector<pack_label> labels;
};

// The list of at most LIST_MOST_ENTRIES entries, LIST_ROWS a screen, with
// "page N of M" and `foot` (cut to a row) under each screen. Label i opens
// page i; Up and Left go to the row above, Down, Right and Tab to the one
// below, each stopping at the ends, onto the next screen and back.
ListMenu make_list_menu(const std::vector<ListEntry> &entries, const std::string &foot);

}  // namespace files

#endif
