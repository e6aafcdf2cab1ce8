// The pack on the real PC for the viewer that dusk-pack appends a pack to: the
// table right after the mark that ends the program's image.
#include <stddef.h>

#include "pc/dos/appended_pack.h"
#include "pc/pack.h"

// Where dusk-pack writes each field, against where this build lays it out.
struct field_place {
    size_t laid_out, written;
};
static constexpr field_place FIELDS[] = {
    {sizeof(pack_table), PACK_TABLE_BYTES}, {offsetof(pack_table, menu_image), PACK_TABLE_MENU_IMAGE},
    {offsetof(pack_table, menu_rows_stored), PACK_TABLE_MENU_ROWS_STORED},
    {offsetof(pack_table, attr_selected), PACK_TABLE_ATTR_SELECTED},
    {offsetof(pack_table, attr_unselected), PACK_TABLE_ATTR_UNSELECTED},
    {offsetof(pack_table, label_count), PACK_TABLE_LABEL_COUNT}, {offsetof(pack_table, labels), PACK_TABLE_LABELS},
    {offsetof(pack_table, home_label), PACK_TABLE_HOME_LABEL}, {offsetof(pack_table, end_label), PACK_TABLE_END_LABEL},
    {offsetof(pack_table, page_count), PACK_TABLE_PAGE_COUNT}, {offsetof(pack_table, pages), PACK_TABLE_PAGES},
    {offsetof(pack_table, sign_off), PACK_TABLE_SIGN_OFF},
    {offsetof(pack_table, sign_off_length), PACK_TABLE_SIGN_OFF_LENGTH},
    {offsetof(pack_table, page_alone), PACK_TABLE_PAGE_ALONE}, {sizeof(pack_label), PACK_LABEL_BYTES},
    {sizeof(pack_page), PACK_PAGE_BYTES}, {offsetof(pack_page, image), PACK_PAGE_IMAGE},
    {offsetof(pack_page, height), PACK_PAGE_HEIGHT}, {offsetof(pack_page, fast_glides), PACK_PAGE_FAST_GLIDES},
    {offsetof(pack_page, look), PACK_PAGE_LOOK}, {offsetof(pack_page, font), PACK_PAGE_FONT},
    {offsetof(pack_page, font_lines), PACK_PAGE_FONT_LINES},
    {offsetof(pack_page, font_characters), PACK_PAGE_FONT_CHARACTERS},
    {offsetof(pack_page, palette), PACK_PAGE_PALETTE}, {offsetof(pack_page, width), PACK_PAGE_WIDTH},
    {offsetof(pack_page, panel), PACK_PAGE_PANEL},
};

static constexpr bool laid_out_as_written()
{
    for (const field_place &field : FIELDS)
        if (field.laid_out != field.written) return false;
    return true;
}
static_assert(laid_out_as_written(), "the pack's structures are not where dusk-pack writes them");

// The last paragraph of the image as linked; dusk-pack writes the pack after it.
__attribute__((section(".appended"), used, aligned(16)))
const char appended_pack_mark[APPENDED_PACK_MARK_BYTES] = APPENDED_PACK_MARK;

// Called once, by the run sequence.
const struct pack_table *pc_pack(void)
{
    return (const pack_table *)(appended_pack_mark + APPENDED_PACK_MARK_BYTES);
}
