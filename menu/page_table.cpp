/*
 * Expands page_table.def into the constant table; a line's position there, not its index argument,
 * decides its entry number.
 */
#include "menu/page_table.h"

#include "content/screens.h"

const page_entry page_table[PAGE_COUNT] = {
#define PAGE(index, image, col, row, width, height, left, right, up, down, rows_stored, colour_12) \
    {col, row, width, height, (far_ref)image, left, right, up, down},
#include "menu/page_table.def"
#undef PAGE
};

far_ref menu_image_ref(void)
{
    return (far_ref)menu_image;
}
