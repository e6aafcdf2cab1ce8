// The main loop: one pass per display frame, the keys tested in a fixed order,
// each test acting on the selection that the earlier ones left.
#include "menu/menu.h"

#include "display/display.h"
#include "frame/keyboard.h"
#include "menu/page_table.h"
#include "menu/pulse.h"
#include "viewer/viewer.h"

uint8_t repeat_delay;
uint8_t selection;

void reset_menu(void)
{
    repeat_delay = 0;
    reset_pulse();
}

// Rows run on through the screens: row 30 gives screen 1, where paint_selection puts it on row 5.
uint8_t label_screen(const pack_label &label)
{
    return (uint8_t)(label.row / SCREEN_ROWS);
}

void paint_selection(uint8_t attr)
{
    const pack_label &label = selected_label();
    set_attr_run(label.col, (uint8_t)(label.row % SCREEN_ROWS), label.width, attr);
}

// The menu's screen the selected label stands on.
void show_menu_screen(void)
{
    show_menu_image(page_row(pack->menu_image, (uint16_t)(label_screen(selected_label()) * SCREEN_ROWS)));
}

// The old run is repainted and its screen noted before selection changes, since both are found
// through selection. A move within one screen repaints two runs and leaves the image alone.
void move_selection(uint8_t n)
{
    paint_selection(pack->attr_unselected);
    uint8_t screen = label_screen(selected_label());
    selection = n;
    if (label_screen(selected_label()) != screen)
        show_menu_screen();
    paint_selection(pack->attr_selected);
    repeat_delay = REPEAT_FRAMES;
}

static void test_keys(void)
{
    if (key_held(SCAN_UP))
        move_selection(selected_label().up);
    if (key_held(SCAN_LEFT))
        move_selection(selected_label().left);
    if (key_held(SCAN_DOWN))
        move_selection(selected_label().down);
    if (key_held(SCAN_RIGHT) || key_held(SCAN_TAB))
        move_selection(selected_label().right);
    // Without the test against the label already selected, a held Home would repaint and restart
    // the delay over and over.
    if ((key_held(SCAN_HOME) || key_held(SCAN_PGUP)) && selection != pack->home_label)
        move_selection(pack->home_label);
    if ((key_held(SCAN_END) || key_held(SCAN_PGDN)) && selection != pack->end_label)
        move_selection(pack->end_label);
    if (key_held(SCAN_ENTER))
        open_page();
}

// The pulse steps before the delay is looked at, so the highlight keeps changing while keys are
// held back. After a move the count falls from 7 to 0 over seven frames, and the eighth tests keys
// again.
static void menu_frame(void)
{
    wait_retrace();
    pulse_step();
    if (repeat_delay != 0) {
        repeat_delay--;
        return;
    }
    test_keys();
}

void menu_loop(void)
{
    // Set before the branch because selected_page goes through it: a page alone is the page of
    // label 0.
    selection = 0;
    if (pack->page_alone) {
        show_page(selected_page());
        return;
    }
    show_menu_screen();
    paint_selection(pack->attr_selected);
    while (!key_held(SCAN_ESC))
        menu_frame();
    while (key_held(SCAN_ESC)) {
    }
}
