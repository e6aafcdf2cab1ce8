/*
 * Resolves the shared selection to its label, then to that label's page.
 */
#include "menu/page_table.h"

#include "menu/menu.h"

const pack_table *pack;

const pack_label &selected_label(void)
{
    return pack->labels[selection];
}

const pack_page &selected_page(void)
{
    return pack->pages[selected_label().page];
}
