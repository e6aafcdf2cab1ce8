// The pack the menu and the viewer run on, as the machine hands it over: the
// menu image, the labels with their runs, pages and links, the pages, the
// highlight's attributes and the sign-off. Constant data.
#ifndef MENU_PAGE_TABLE_H
#define MENU_PAGE_TABLE_H

#include "pc/pack.h"

// Taken from the machine at the start of every run.
extern const pack_table *pack;

// The selected label, and the page it opens.
const pack_label &selected_label(void);
const pack_page &selected_page(void);

#endif
