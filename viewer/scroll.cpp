// Smooth scrolling of pages longer than the screen: a window of the screen's
// rows that moves half a cell a frame (8 scan lines in mode 3's 16-line
// cells). Whole-row positions copy the screen's rows; the positions between
// them are made by the preset row scan alone. A page wider than the screen
// pans a column a frame by the start address, its rows as wide in the text
// buffer.
#include "viewer/viewer.h"

#include "display/display.h"
#include "frame/keyboard.h"
#include "menu/menu.h"

static const uint8_t SCROLL_DOWN = 0;
static const uint8_t SCROLL_UP = 1;
static const uint8_t PAN_RIGHT = 0;
static const uint8_t PAN_LEFT = 1;

// On a page that allows it, a glide over more than two screens goes faster:
// whole rows a frame, twice as many each frame up to a limit, until one
// screen is left, which glides a step a frame as on any page.
static const uint32_t FAST_GLIDE_SCREENS = 2;
static const uint32_t FAST_GLIDE_MOST_ROWS = 64;

// Scan lines of the page above the top of the screen; a multiple of the
// step. In 32 bits: a page of 65,535 rows is over a million scan lines long.
static uint32_t scroll_offset;
static uint32_t scroll_limit;
static far_ref scroll_image;
static uint8_t scroll_fast_glides;
// The cells' height, the screen's and the step, in scan lines, as the page's
// font has them.
static uint16_t row_lines;
static uint32_t screen_lines;
static uint16_t step_lines;
// A page wider than the screen: the column at its left edge, and the last
// one it can be, from which the page's last column is on the screen.
static uint16_t pan_column;
static uint16_t pan_limit;
static const pack_page *scroll_entry;

static void copy_from_row(uint16_t row)
{
    copy_rows(page_row(scroll_image, row), text_rows);
}

// One step, inside one retrace: the register first, then the rows when the
// step crossed into another.
static void scroll_step(uint8_t direction)
{
    wait_retrace_start();
    uint16_t row_before = (uint16_t)(scroll_offset / row_lines);
    if (direction == SCROLL_DOWN)
        scroll_offset += step_lines;
    else
        scroll_offset -= step_lines;
    set_fine_scroll(pan_unshifted, (uint16_t)(scroll_offset % row_lines));
    uint16_t row = (uint16_t)(scroll_offset / row_lines);
    if (row != row_before)
        copy_from_row(row);
    wait_retrace_end();
}

// A move by whole rows, inside one retrace: the row scan stays, the rows
// change.
static void scroll_rows(uint8_t direction, uint32_t lines)
{
    wait_retrace_start();
    if (direction == SCROLL_DOWN)
        scroll_offset += lines;
    else
        scroll_offset -= lines;
    copy_from_row((uint16_t)(scroll_offset / row_lines));
    wait_retrace_end();
}

static uint32_t distance_to(uint32_t target)
{
    return target > scroll_offset ? target - scroll_offset : scroll_offset - target;
}

// The fast part of a long glide, which stops a screen and less than a row
// short of the target.
static void glide_fast(uint8_t direction, uint32_t target)
{
    if (!scroll_fast_glides || distance_to(target) <= FAST_GLIDE_SCREENS * screen_lines)
        return;
    uint32_t move = row_lines;
    while (distance_to(target) >= screen_lines + row_lines) {
        uint32_t room = (distance_to(target) - screen_lines) / row_lines * row_lines;
        scroll_rows(direction, move < room ? move : room);
        if (move < FAST_GLIDE_MOST_ROWS * row_lines)
            move *= 2;
    }
}

static void jump_up_to(uint32_t target)
{
    glide_fast(SCROLL_UP, target);
    while (scroll_offset > target)
        scroll_step(SCROLL_UP);
    repeat_delay = REPEAT_FRAMES;
}

static void jump_down_to(uint32_t target)
{
    glide_fast(SCROLL_DOWN, target);
    while (scroll_offset < target)
        scroll_step(SCROLL_DOWN);
    repeat_delay = REPEAT_FRAMES;
}

static void test_scroll_keys(void)
{
    if (key_held(SCAN_DOWN) && !key_held(SCAN_UP) && scroll_offset < scroll_limit) {
        scroll_step(SCROLL_DOWN);
        repeat_delay = 0;
    }
    if (key_held(SCAN_UP) && !key_held(SCAN_DOWN) && scroll_offset > 0) {
        scroll_step(SCROLL_UP);
        repeat_delay = 0;
    }
    if (key_held(SCAN_PGUP) && scroll_offset > 0)
        jump_up_to(scroll_offset > screen_lines ? scroll_offset - screen_lines : 0);
    if (key_held(SCAN_PGDN) && scroll_offset < scroll_limit) {
        uint32_t target = scroll_offset + screen_lines;
        jump_down_to(target < scroll_limit ? target : scroll_limit);
    }
    if (key_held(SCAN_HOME) && scroll_offset > 0)
        jump_up_to(0);
    if (key_held(SCAN_END) && scroll_offset < scroll_limit)
        jump_down_to(scroll_limit);
}

// One column sideways, inside one retrace.
static void pan_step(uint8_t direction)
{
    wait_retrace_start();
    if (direction == PAN_RIGHT)
        pan_column++;
    else
        pan_column--;
    set_start_address(pan_column);
    wait_retrace_end();
}

// Right and Left step a column a frame while held. Only a wide page reads them.
static void test_pan_keys(void)
{
    if (pan_limit == 0)
        return;
    if (key_held(SCAN_RIGHT) && !key_held(SCAN_LEFT) && pan_column < pan_limit)
        pan_step(PAN_RIGHT);
    if (key_held(SCAN_LEFT) && !key_held(SCAN_RIGHT) && pan_column > 0)
        pan_step(PAN_LEFT);
}

static bool panel_key_held(void)
{
    return key_held(SCAN_I) || key_held(SCAN_F1);
}

// The panel in mode 3 until a key is pressed and released, then the page as
// it was: its look, its rows and where it stood.
static void show_panel(void)
{
    while (panel_key_held()) {
    }
    set_text_mode();
    set_cursor_shape(CURSOR_HIDDEN_START, CURSOR_HIDDEN_END);
    show_menu_image(scroll_entry->panel);
    while (!any_key_held()) {
    }
    while (any_key_held()) {
    }
    set_page_look(*scroll_entry);
    wait_retrace();
    set_fine_scroll(pan_unshifted, (uint16_t)(scroll_offset % row_lines));
    copy_from_row((uint16_t)(scroll_offset / row_lines));
    set_start_address(pan_column);
}

static void scroll_pass(void)
{
    wait_retrace();
    if (repeat_delay != 0) {
        repeat_delay--;
        return;
    }
    test_scroll_keys();
    test_pan_keys();
    if (scroll_entry->panel && panel_key_held())
        show_panel();
}

void scroll_page(const pack_page &page)
{
    clear_screen();
    wait_retrace();
    copy_rows(page.image, text_rows);
    scroll_entry = &page;
    scroll_image = page.image;
    scroll_fast_glides = page.fast_glides;
    row_lines = cell_lines;
    screen_lines = (uint32_t)text_rows * row_lines;
    step_lines = (uint16_t)(row_lines / 2);
    scroll_offset = 0;
    uint32_t page_lines = (uint32_t)page.height * row_lines;
    scroll_limit = page_lines > screen_lines ? (page_lines - screen_lines) / step_lines * step_lines : 0;
    pan_column = 0;
    pan_limit = (uint16_t)(row_cells - SCREEN_COLUMNS);
    while (!close_key_held())
        scroll_pass();
}
