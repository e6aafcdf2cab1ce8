// What a recorded frame shows, read the way a user reads the screen: the menu
// and which label is lit, or a page and which of its rows are in view.
#ifndef TESTS_SYSTEM_SCREENS_SEEN_H
#define TESTS_SYSTEM_SCREENS_SEEN_H

#include <cstdint>
#include <vector>

#include "program_run.h"

namespace systest {

constexpr int ITEM_COUNT = 12;
constexpr int SCREEN_ROWS = 25;
constexpr int COLUMNS = 80;
constexpr uint8_t LIT = 12;    // the selected label's attribute
constexpr uint8_t UNLIT = 3;   // a left label's attribute
constexpr int NOT_SEEN = -1;

// The pack's twelve menu items: the label's run, the page, the links.
struct Item {
    const char *page;
    int col, row, width;
    int height;
    const uint8_t *image;
    int left, right, up, down;
};
extern const Item ITEMS[ITEM_COUNT];

// The long pages' scroll limit in scan lines.
int scroll_limit(int height);

// The menu's characters in rows 0 to 24, and its stored attributes outside the
// labels' runs.
bool shows_menu(const Shot &shot);
// The item whose run alone is painted in colour 12, every cell in attribute 12;
// NOT_SEEN when no run or more than one is, or another cell has colour 12.
int lit_item(const Shot &shot);

// Whether screen rows 0 to 24 hold image rows first to first + 24 (rows past
// height as blanks in blank_attr).
bool shows_rows(const Shot &shot, const uint8_t *image, int height, int first, uint8_t blank_attr);
// The scroll offset a shot of a long page shows (window row × 16 plus the row
// scan), the one nearest to previous where rows repeat; NOT_SEEN when it shows
// no window of the page.
int offset_seen(const Shot &shot, const uint8_t *image, int height, int previous);
// The offset of a long page in every shot, by frame number.
std::vector<int> offsets_seen(const std::vector<Shot> &shots, const uint8_t *image, int height);

// The frame of a test's first key: the keyboard is hooked and the menu is up.
constexpr uint64_t FIRST_KEY = 3;
// Frames from one menu key to the next: the key acts, 7 frames hold keys back.
constexpr uint64_t MENU_KEY_GAP = 8;
// Adds to keys the presses that take the selection from item 0 to item, one a
// MENU_KEY_GAP from frame on (each held one frame); returns the next free frame.
uint64_t walk_to(Keys &keys, int item, uint64_t frame);
// walk_to, then Enter held one frame; returns the frame of Enter's release,
// the frame whose retrace starts the page.
uint64_t open_item(Keys &keys, int item, uint64_t frame);

// Whether screen row row is all spaces in attr.
bool blank_row(const Shot &shot, int row, uint8_t attr);

}  // namespace systest

#endif
