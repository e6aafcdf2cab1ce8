// The rules a pack keeps, so that the system, which trusts its pack, never
// reads outside a table or an image, nor writes outside the screen's rows.
#include <algorithm>
#include <string>

#include "machine.h"
#include "pc/pack.h"

namespace emu {

namespace {

// Checks a pack's counts, pointers and indices first, then its labels and its pages, and stops at
// the first fault found. The answer is a phrase beginning with "has", or an empty string when
// nothing is wrong. The order matters: the label and page counts and their array pointers are
// tested before the loops that index by them, and label_fault relies on that.
constexpr unsigned SCREEN_COLUMNS = 80;
constexpr unsigned SCREEN_ROWS = 25;

std::string label_fault(const pack_table &pack, unsigned i)
{
    const pack_label &label = pack.labels[i];
    const std::string name = "label " + std::to_string(i);
    // The whole 25-row screen that holds the label must be stored, not just its own row: row 30
    // lies on the second screen, so the menu needs 50 rows.
    if ((label.row / SCREEN_ROWS + 1u) * SCREEN_ROWS > pack.menu_rows_stored || label.width == 0 ||
        label.col + label.width > SCREEN_COLUMNS)
        return name + "'s run lies outside the screen";
    if (label.page >= pack.page_count) return name + " opens no page of the pack";
    // A label may link to itself; only an index past the last label is refused.
    for (uint8_t link : {label.left, label.right, label.up, label.down})
        if (link >= pack.label_count) return name + " links to no label of the pack";
    return "";
}

}  // namespace

std::string pack_fault(const pack_table &pack)
{
    if (!pack.menu_image || pack.menu_rows_stored < PACK_MENU_ROWS_SHOWN)
        return "has no menu image of " + std::to_string(PACK_MENU_ROWS_SHOWN) + " rows";
    if (pack.label_count == 0 || pack.label_count > PACK_MAX_LABELS || !pack.labels)
        return "has " + std::to_string(pack.label_count) + " labels, not 1 to " + std::to_string(PACK_MAX_LABELS);
    if (pack.page_count == 0 || pack.page_count > PACK_MAX_PAGES || !pack.pages)
        return "has " + std::to_string(pack.page_count) + " pages, not 1 to " + std::to_string(PACK_MAX_PAGES);
    if (pack.home_label >= pack.label_count || pack.end_label >= pack.label_count)
        return "has Home or End on no label";
    for (unsigned i = 0; i < pack.label_count; ++i) {
        const std::string fault = label_fault(pack, i);
        if (!fault.empty()) return "has " + fault;
    }
    for (unsigned i = 0; i < pack.page_count; ++i) {
        const pack_page &page = pack.pages[i];
        if (!page.image || page.height == 0) return "has page " + std::to_string(i) + " without an image";
        // Without a font of its own a page may ask only for 8 or 14 lines; font_lines of 0 skips
        // the font checks altogether.
        const bool rom = page.font_lines == 8 || page.font_lines == 14;
        if (page.font_lines != 0 && (page.font_lines < PAGE_MIN_FONT_LINES || page.font_lines > PAGE_MAX_FONT_LINES ||
                                     page.font_lines % 2 || (!page.font && !rom) ||
                                     (page.font && page.font_characters != 256 && page.font_characters != 512)))
            return "has page " + std::to_string(i) + " with a font it cannot load";
        // With font_lines 0 the rows are counted at 16 lines each, giving 25; 8 lines give 50, and
        // 14 give 28, the part row dropped.
        const unsigned lines = page.font_lines ? page.font_lines : 16, rows = std::min(400u / lines, 50u);
        // Width 0 skips this check. Otherwise the rows shown must fit the text buffer at two bytes
        // a cell: 132 columns by 25 rows take 6600.
        if (page.width != 0 && (page.width <= 80 || page.width > PAGE_MAX_WIDTH || page.width % 2 ||
                                uint32_t(page.width) * 2 * rows > PAGE_TEXT_BUFFER_BYTES))
            return "has page " + std::to_string(i) + " of a width it cannot show";
        // A page with neither a width nor a panel may be shorter than the screen.
        if ((page.width != 0 || page.panel) && page.height < rows)
            return "has page " + std::to_string(i) + " of fewer rows than the screen";
    }
    // A null sign-off passes only with length 0.
    if (pack.sign_off_length > PACK_MAX_SIGN_OFF || (pack.sign_off_length && !pack.sign_off))
        return "has a sign-off longer than " + std::to_string(PACK_MAX_SIGN_OFF) + " characters";
    return "";
}

}  // namespace emu
