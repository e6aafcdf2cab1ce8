// A pack description made into a pack table at build time, compiled once for
// each pack built into a program (pack_table in content/CMakeLists.txt) with
// PACK_DESCRIPTION, the description's path as a string, and PACK_SYMBOL, the
// table's name. The description is an X-macro file of the form of
// menu/page_table.def; a fault that the system could not survive (an index
// outside the pack, a run off the screen, too short an image) stops the build
// here.
#include <stdint.h>

#include "pc/pack.h"

// Every kind of line expands to nothing but in the pass that reads it.
#define PACK_MENU(image, rows_stored)
#define PACK_HIGHLIGHT(selected, unselected)
#define PACK_HOME_END(home, end)
#define PACK_SIGN_OFF(text)
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast)

// The images, as the build places them: arrays on the host, far references
// made by the linker script on the real machine.
#undef PACK_MENU
#undef PAGE
#define PACK_MENU(image, rows_stored) extern const uint8_t image[];
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) \
    extern const uint8_t image[];
#include PACK_DESCRIPTION
#undef PACK_MENU
#undef PAGE
#define PACK_MENU(image, rows_stored)
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast)

namespace {

#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) +1
const uint16_t LABEL_COUNT = 0
#include PACK_DESCRIPTION
    ;
static_assert(LABEL_COUNT >= 1 && LABEL_COUNT <= PACK_MAX_LABELS, "a pack has 1 to 255 entries");

#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) index,
constexpr uint16_t INDICES[] = {
#include PACK_DESCRIPTION
};

constexpr bool in_index_order(void)
{
    for (uint16_t i = 0; i < LABEL_COUNT; i++)
        if (INDICES[i] != i)
            return false;
    return true;
}
static_assert(in_index_order(), "the entries stand in index order from 0");

#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast)        \
    static_assert(left < LABEL_COUNT && right < LABEL_COUNT && up < LABEL_COUNT && down < LABEL_COUNT,         \
                  "entry " #index " links to no entry of the pack");                                           \
    static_assert(row < PACK_MENU_ROWS_SHOWN && width >= 1 && col + width <= 80,                                \
                  "entry " #index "'s label lies outside the menu");                                           \
    static_assert(height >= 1 && height <= 65535 && rows_stored >= height,                                     \
                  "entry " #index "'s image stores fewer rows than its page shows");                           \
    static_assert(fast == 0 || fast == 1, "entry " #index "'s fast_glides is 0 or 1");
#include PACK_DESCRIPTION

#undef PACK_MENU
#define PACK_MENU(image, rows_stored) \
    static_assert(rows_stored >= PACK_MENU_ROWS_SHOWN, "the menu image stores fewer rows than the screen shows");
#undef PACK_HOME_END
#define PACK_HOME_END(home, end) static_assert(home < LABEL_COUNT && end < LABEL_COUNT, "Home or End on no entry");
#undef PACK_HIGHLIGHT
#define PACK_HIGHLIGHT(selected, unselected) \
    static_assert(selected <= 0xFF && unselected <= 0xFF, "the highlight's attributes are bytes");
#include PACK_DESCRIPTION
#undef PACK_MENU
#undef PACK_HOME_END
#undef PACK_HIGHLIGHT
#define PACK_MENU(image, rows_stored)
#define PACK_HIGHLIGHT(selected, unselected)
#define PACK_HOME_END(home, end)

#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) \
    {col, row, width, index, left, right, up, down},
const pack_label LABELS[] = {
#include PACK_DESCRIPTION
};

#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast) \
    {(far_ref)image, height, fast, 0, 0, 0, 0, 0, 0, 0},
const pack_page PAGES[] = {
#include PACK_DESCRIPTION
};
#undef PAGE
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12, fast)

#undef PACK_SIGN_OFF
#define PACK_SIGN_OFF(text) text
const char SIGN_OFF[] =
#include PACK_DESCRIPTION
    ;
#undef PACK_SIGN_OFF
#define PACK_SIGN_OFF(text)
static_assert(sizeof SIGN_OFF - 1 <= PACK_MAX_SIGN_OFF, "the sign-off is longer than 254 characters");

}  // namespace

extern const pack_table PACK_SYMBOL = {
#undef PACK_MENU
#define PACK_MENU(image, rows_stored) (far_ref)image, rows_stored,
#include PACK_DESCRIPTION
#undef PACK_MENU
#define PACK_MENU(image, rows_stored)
#undef PACK_HIGHLIGHT
#define PACK_HIGHLIGHT(selected, unselected) selected, unselected,
#include PACK_DESCRIPTION
#undef PACK_HIGHLIGHT
#define PACK_HIGHLIGHT(selected, unselected)
    LABEL_COUNT,
    LABELS,
#undef PACK_HOME_END
#define PACK_HOME_END(home, end) home, end,
#include PACK_DESCRIPTION
#undef PACK_HOME_END
#define PACK_HOME_END(home, end)
    LABEL_COUNT,
    PAGES,
    SIGN_OFF,
    sizeof SIGN_OFF - 1,
    0,
};

#undef PACK_MENU
#undef PACK_HIGHLIGHT
#undef PACK_HOME_END
#undef PACK_SIGN_OFF
#undef PAGE
