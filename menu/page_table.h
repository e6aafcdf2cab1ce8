// The page table: the twelve menu items, their labels' places on the menu,
// their pages and where each direction key leads. Constant data.
#ifndef MENU_PAGE_TABLE_H
#define MENU_PAGE_TABLE_H

#include <stdint.h>

#include "pc/pc.h"

struct page_entry {
    uint8_t col;     // first cell of the label's run on the menu
    uint8_t row;     // screen row of the run
    uint8_t width;   // cells in the run
    uint8_t height;  // rows of the page image
    far_ref image;   // the page image
    uint8_t left;    // entry that Left selects
    uint8_t right;   // entry that Right and Tab select
    uint8_t up;      // entry that Up selects
    uint8_t down;    // entry that Down selects
};

const uint8_t PAGE_COUNT = 12;
// Home and PgUp select the last entry, End and PgDn the first.
const uint8_t HOME_ENTRY = 11;
const uint8_t END_ENTRY = 0;
const uint8_t MENU_ROWS_STORED = 26;

extern const page_entry page_table[PAGE_COUNT];

// The menu image, as a far reference.
far_ref menu_image_ref(void);

#endif
