// The page viewer: opening a page from the menu, showing it until Enter or
// Esc, and bringing the menu back.
#ifndef VIEWER_VIEWER_H
#define VIEWER_VIEWER_H

#include <stdint.h>

#include "pc/pack.h"

// Run by the menu's Enter test: waits for Enter's release, shows the selected
// page, then puts the menu back as the menu expects it.
void open_page(void);
// Shows a page until Enter or Esc, in its own look, and returns once both
// are up.
void show_page(const pack_page &page);
// Whether a page has a look of its own, which a mode set gives back.
bool has_own_look(const pack_page &page);
// The branch of show_page for pages longer or wider than the screen, or with
// a panel: scrolls, pans and shows the panel until Enter or Esc is held.
void scroll_page(const pack_page &page);
// The page's own font, cells and colours, over mode 3.
void set_page_look(const pack_page &page);
// Enter, then Esc, read afresh: either one closes a page.
bool close_key_held(void);

#endif
