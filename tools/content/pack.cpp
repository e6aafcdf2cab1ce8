/*
 * Expands menu/page_table.def into a table of pages and answers lookups by name from it. The table
 * is built on the first call of pages() and kept, so the pointers find_page gives out stay valid.
 */
#include "pack.h"

namespace content {

namespace {

constexpr const char *SYMBOL_SUFFIX = "_image";

// Cuts six characters without looking at them, so every symbol must end in the suffix:
// "help_image" gives "help".
std::string strip_suffix(const std::string &symbol)
{
    return symbol.substr(0, symbol.size() - std::string(SYMBOL_SUFFIX).size());
}

}  // namespace

const std::vector<PageInfo> &pages()
{
    // Only PAGE yields an entry here; the other macros expand to nothing.
    static const std::vector<PageInfo> table = {
#define PACK_MENU(image, rows_stored)
#define PACK_HIGHLIGHT(selected, unselected)
#define PACK_HOME_END(home, end)
#define PACK_SIGN_OFF(text)
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) \
    {index, strip_suffix(#image), col, row, width, height, rows_stored, colour_12},
#include "menu/page_table.def"
#undef PACK_MENU
#undef PACK_HIGHLIGHT
#undef PACK_HOME_END
#undef PACK_SIGN_OFF
#undef PAGE
    };
    return table;
}

std::vector<std::string> pack_image_names()
{
    std::vector<std::string> names{MENU_NAME};
    for (const PageInfo &page : pages()) names.push_back(page.name);
    return names;
}

std::string symbol_of(const std::string &name) { return name + SYMBOL_SUFFIX; }

const PageInfo *find_page(const std::string &name)
{
    for (const PageInfo &page : pages())
        if (page.name == name) return &page;
    return nullptr;
}

}  // namespace content
