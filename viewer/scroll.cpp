// Smooth scrolling of pages longer than the screen: a window of 25 rows that
// moves 8 scan lines a frame. Whole-row positions copy 25 rows; the half-row
// positions between them are made by the preset row scan alone.
#include "viewer/viewer.h"

#include "display/display.h"
#include "frame/keyboard.h"
#include "menu/menu.h"

static const uint16_t SCAN_LINES_PER_ROW = 16;
static const uint16_t SCREEN_SCAN_LINES = 400;
static const uint16_t STEP_SCAN_LINES = 8;

static const uint8_t SCROLL_DOWN = 0;
static const uint8_t SCROLL_UP = 1;

// On a page that allows it, a glide over more than two screens goes faster:
// whole rows a frame, twice as many each frame up to a limit, until one
// screen is left, which glides a step a frame as on any page.
static const uint32_t FAST_GLIDE_OVER = 2 * SCREEN_SCAN_LINES;
static const uint32_t FAST_GLIDE_MOST = 64 * SCAN_LINES_PER_ROW;

// Scan lines of the page above the top of the screen; a multiple of 8. In 32
// bits: a page of 65,535 rows is over a million scan lines long.
static uint32_t scroll_offset;
static uint32_t scroll_limit;
static far_ref scroll_image;
static uint8_t scroll_fast_glides;

static void copy_from_row(uint16_t row)
{
    copy_rows(page_row(scroll_image, row), SCREEN_ROWS);
}

// One move by 8 scan lines, inside one retrace: the register first, then the
// rows when the new position needs them.
static void scroll_step(uint8_t direction)
{
    wait_retrace_start();
    if (direction == SCROLL_DOWN)
        scroll_offset += STEP_SCAN_LINES;
    else
        scroll_offset -= STEP_SCAN_LINES;
    uint16_t row_scan = (uint16_t)(scroll_offset % SCAN_LINES_PER_ROW);
    set_fine_scroll(PAN_UNSHIFTED, row_scan);
    bool whole_row = row_scan == 0;
    if (direction == SCROLL_DOWN ? whole_row : !whole_row)
        copy_from_row((uint16_t)(scroll_offset / SCAN_LINES_PER_ROW));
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
    copy_from_row((uint16_t)(scroll_offset / SCAN_LINES_PER_ROW));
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
    if (!scroll_fast_glides || distance_to(target) <= FAST_GLIDE_OVER)
        return;
    uint32_t move = SCAN_LINES_PER_ROW;
    while (distance_to(target) >= SCREEN_SCAN_LINES + SCAN_LINES_PER_ROW) {
        uint32_t room = (distance_to(target) - SCREEN_SCAN_LINES) / SCAN_LINES_PER_ROW * SCAN_LINES_PER_ROW;
        scroll_rows(direction, move < room ? move : room);
        if (move < FAST_GLIDE_MOST)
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
        jump_up_to(scroll_offset > SCREEN_SCAN_LINES ? scroll_offset - SCREEN_SCAN_LINES : 0);
    if (key_held(SCAN_PGDN) && scroll_offset < scroll_limit) {
        uint32_t target = scroll_offset + SCREEN_SCAN_LINES;
        jump_down_to(target < scroll_limit ? target : scroll_limit);
    }
    if (key_held(SCAN_HOME) && scroll_offset > 0)
        jump_up_to(0);
    if (key_held(SCAN_END) && scroll_offset < scroll_limit)
        jump_down_to(scroll_limit);
}

static void scroll_pass(void)
{
    wait_retrace();
    if (repeat_delay != 0) {
        repeat_delay--;
        return;
    }
    test_scroll_keys();
}

void scroll_page(far_ref image, uint16_t height, uint8_t fast_glides)
{
    clear_screen();
    wait_retrace();
    copy_rows(image, SCREEN_ROWS);
    scroll_image = image;
    scroll_fast_glides = fast_glides;
    scroll_offset = 0;
    scroll_limit = (uint32_t)height * SCAN_LINES_PER_ROW - SCREEN_SCAN_LINES;
    while (!close_key_held())
        scroll_pass();
}
