// Opening and showing a page, and the close protocol that keeps the key that
// closed a page from acting again on the menu.
#include "viewer/viewer.h"

#include "display/display.h"
#include "frame/keyboard.h"
#include "menu/menu.h"
#include "menu/page_table.h"
#include "menu/pulse.h"

// The mode's own light red, in which the pages' colour-12 cells show.
static const uint8_t LIGHT_RED_R = 63;
static const uint8_t LIGHT_RED_G = 21;
static const uint8_t LIGHT_RED_B = 21;

bool close_key_held(void)
{
    return key_held(SCAN_ENTER) || key_held(SCAN_ESC);
}

static void show_still_page(far_ref image, uint16_t height)
{
    clear_screen();
    copy_rows(image, (uint8_t)height);
    while (!close_key_held()) {
    }
}

static void close_page(void)
{
    for (;;) {
        while (key_held(SCAN_ENTER)) {
        }
        if (!key_held(SCAN_ESC))
            return;
    }
}

// The page's own font, cells and colours, over the mode the menu left; a
// palette of its own wins over the light red.
void set_page_look(const pack_page &page)
{
    if (page.font_lines != 0)
        load_font(page.font, page.font_lines, page.font_characters);
    if (page.look & PAGE_EIGHT_DOTS)
        set_eight_dot_cells();
    if (page.look & PAGE_ICE)
        set_bright_backgrounds();
    if (page.palette)
        load_palette(page.palette);
    if (page.width != 0)
        set_row_cells(page.width);
}

bool has_own_look(const pack_page &page)
{
    return page.look != 0 || page.font_lines != 0 || page.palette != 0 || page.width != 0 || page.panel != 0;
}

void show_page(const pack_page &page)
{
    wait_retrace();
    set_highlight_rgb(LIGHT_RED_R, LIGHT_RED_G, LIGHT_RED_B);
    set_page_look(page);
    if (page.height <= text_rows && page.width == 0 && page.panel == 0)
        show_still_page(page.image, page.height);
    else
        scroll_page(page);
    close_page();
}

void open_page(void)
{
    while (key_held(SCAN_ENTER)) {
    }
    const pack_page &page = selected_page();
    show_page(page);
    if (has_own_look(page))
        set_text_mode();
    set_highlight_rgb(pulse_level, 0, 0);
    wait_retrace();
    set_fine_scroll(PAN_UNSHIFTED, 0);
    set_cursor_shape(CURSOR_HIDDEN_START, CURSOR_HIDDEN_END);
    show_menu_screen();
    paint_selection(pack->attr_selected);
    repeat_delay = REPEAT_FRAMES;
}
