// The pack's images and the page table they are checked against.
#ifndef TOOLS_CONTENT_PACK_H
#define TOOLS_CONTENT_PACK_H

#include <string>
#include <vector>

namespace content {

// The menu's rows stored and the attribute the menu leaves an item in, as the
// pack's description gives them.
#define PACK_MENU(image, rows_stored) constexpr int MENU_ROWS_STORED = rows_stored;
#define PACK_HIGHLIGHT(selected, unselected) constexpr int LABEL_ATTRIBUTE = unselected;
#define PACK_HOME_END(home, end)
#define PACK_SIGN_OFF(text)
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast)
#include "menu/page_table.def"
#undef PACK_MENU
#undef PACK_HIGHLIGHT
#undef PACK_HOME_END
#undef PACK_SIGN_OFF
#undef PAGE
constexpr int MENU_ROWS_SHOWN = 25;
constexpr int HIGHLIGHT_COLOUR = 12; // the foreground colour the highlight pulse drives
constexpr const char *MENU_NAME = "menu";

struct PageInfo {
    int index;
    std::string name;  // the source's name: the symbol without "_image"
    int col, row, width, height, rows_stored, colour_12_cells;
};

// The twelve entries of menu/page_table.def, in index order.
const std::vector<PageInfo> &pages();
// The menu first, then the pages in index order.
std::vector<std::string> pack_image_names();
// The symbol an image is compiled to: name + "_image".
std::string symbol_of(const std::string &name);
// The entry of a page, or nullptr for the menu or a name outside the pack.
const PageInfo *find_page(const std::string &name);

}  // namespace content

#endif
