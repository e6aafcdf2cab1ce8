/*
 * Turns recorded shots back into what a user would see, and plans the key presses that bring a
 * given menu item or page up. The ITEMS table serves both sides: its label runs and images are
 * matched against a shot, and its links are searched for a route through the menu. shows_rows
 * compares one window of a page. offset_seen tries every window through it, and offsets_seen
 * carries the last position found from shot to shot. On the key side, open_item relies on walk_to,
 * which plays the route that keys_to finds.
 */
#include "screens_seen.h"

#include <cstdlib>
#include <cstring>

#include "content/screens.h"

namespace systest {

constexpr int SCAN_LINES_PER_ROW = 16;
constexpr int SCREEN_SCAN_LINES = 400;
constexpr uint8_t FOREGROUND = 0x0F;
constexpr uint8_t SPACE = 0x20;

// The links are indexes into this same table, so reordering rows means renumbering them, and an
// item that links to its own index stays put on that key.
const Item ITEMS[ITEM_COUNT] = {
    {"editorial", 61, 12, 11, 34, editorial_image, 0, 0, 10, 1},
    {"results table", 63, 13, 9, 29, results_image, 1, 1, 0, 3},
    {"tutorial", 62, 15, 10, 150, tutorial_image, 2, 2, 3, 2},
    {"hall of fame", 58, 14, 14, 43, hall_of_fame_image, 3, 3, 1, 2},
    {"entry 4", 40, 0, 9, 24, entry_4_image, 11, 5, 4, 8},
    {"entry 5", 50, 0, 8, 24, entry_5_image, 4, 6, 5, 8},
    {"entry 6", 59, 0, 12, 23, entry_6_image, 5, 7, 6, 8},
    {"entry 7", 72, 0, 7, 23, entry_7_image, 6, 8, 7, 8},
    {"entry 8", 47, 1, 8, 24, entry_8_image, 7, 9, 4, 0},
    {"entry 9", 56, 1, 9, 25, entry_9_image, 8, 10, 4, 0},
    {"entry 10", 66, 1, 7, 16, entry_10_image, 9, 10, 4, 0},
    {"entry 11", 12, 0, 10, 21, entry_11_image, 11, 4, 11, 11},
};

// 150 rows give 150 × 16 - 400 = 2000 scan lines and 25 rows give 0. Shorter pages come out
// negative.
int scroll_limit(int height)
{
    return height * SCAN_LINES_PER_ROW - SCREEN_SCAN_LINES;
}

static int item_at(int col, int row)
{
    for (int i = 0; i < ITEM_COUNT; i++) {
        const Item &item = ITEMS[i];
        if (row == item.row && col >= item.col && col < item.col + item.width) return i;
    }
    return NOT_SEEN;
}

bool shows_menu(const Shot &shot)
{
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int col = 0; col < COLUMNS; col++) {
            int at = row * ROW_BYTES + col * 2;
            if (shot.text[at] != menu_image[at]) return false;
            // The selection repaints the label runs, so only their characters are compared. Every
            // other cell must match in its attribute too.
            if (item_at(col, row) == NOT_SEEN && shot.text[at + 1] != menu_image[at + 1]) return false;
        }
    }
    return true;
}

static bool run_lit(const Shot &shot, const Item &item)
{
    for (int col = item.col; col < item.col + item.width; col++) {
        if (shot.attr(col, item.row) != LIT) return false;
    }
    return true;
}

static int cells_in_colour_12(const Shot &shot)
{
    int cells = 0;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        // Only the low four bits count here, so a cell in attribute 0x1C adds to the total
        // although run_lit, which wants the whole byte to be 12, would reject it.
        for (int col = 0; col < COLUMNS; col++) cells += (shot.attr(col, row) & FOREGROUND) == LIT;
    }
    return cells;
}

int lit_item(const Shot &shot)
{
    int lit = NOT_SEEN;
    for (int i = 0; i < ITEM_COUNT; i++) {
        if (!run_lit(shot, ITEMS[i])) continue;
        if (lit != NOT_SEEN) return NOT_SEEN;
        lit = i;
    }
    // The test for NOT_SEEN has to come first because lit indexes ITEMS. The counts differ as soon
    // as one cell outside the run has colour 12: for item 0, 12 cells against a width of 11.
    if (lit == NOT_SEEN || cells_in_colour_12(shot) != ITEMS[lit].width) return NOT_SEEN;
    return lit;
}

bool blank_row(const Shot &shot, int row, uint8_t attr)
{
    for (int col = 0; col < COLUMNS; col++) {
        if (shot.ch(col, row) != SPACE || shot.attr(col, row) != attr) return false;
    }
    return true;
}

bool shows_rows(const Shot &shot, const uint8_t *image, int height, int first, uint8_t blank_attr)
{
    for (int row = 0; row < SCREEN_ROWS; row++) {
        int page_row = first + row;
        if (page_row >= height) {
            if (!blank_row(shot, row, blank_attr)) return false;
        } else if (std::memcmp(shot.text + row * ROW_BYTES, image + page_row * ROW_BYTES, ROW_BYTES) != 0) {
            return false;
        }
    }
    return true;
}

// Every first row at which the shot shows a window of the long page.
static std::vector<int> windows(const Shot &shot, const uint8_t *image, int height)
{
    std::vector<int> firsts;
    // A 150-row page has windows 0 to 125. No window reaches past the page, so the blank attribute
    // passed below has no effect, and a page under 25 rows yields none.
    for (int first = 0; first + SCREEN_ROWS <= height; first++) {
        if (shows_rows(shot, image, height, first, 0)) firsts.push_back(first);
    }
    return firsts;
}

int offset_seen(const Shot &shot, const uint8_t *image, int height, int previous)
{
    int best = NOT_SEEN;
    for (int first : windows(shot, image, height)) {
        int offset = first * SCAN_LINES_PER_ROW + shot.row_scan;
        // The first match is taken whatever its distance. After that only a strictly nearer one
        // replaces it, so a tie goes to the upper window.
        if (best == NOT_SEEN || std::abs(offset - previous) < std::abs(best - previous)) best = offset;
    }
    return best;
}

std::vector<int> offsets_seen(const std::vector<Shot> &shots, const uint8_t *image, int height)
{
    std::vector<int> offsets;
    int previous = 0;
    for (const Shot &shot : shots) {
        int offset = offset_seen(shot, image, height, previous);
        offsets.push_back(offset);
        // A shot without the page leaves previous alone, so the next match is still judged against
        // the last position really seen.
        if (offset != NOT_SEEN) previous = offset;
    }
    return offsets;
}

// The menu's moves as a user makes them: a key and where it leads from an item.
static const uint8_t MOVE_KEYS[] = {UP, LEFT, DOWN, RIGHT, HOME, END};
constexpr int HOME_ITEM = 11, END_ITEM = 0;

static int moved_to(int from, uint8_t key)
{
    const Item &item = ITEMS[from];
    switch (key) {
    case UP: return item.up;
    case LEFT: return item.left;
    case DOWN: return item.down;
    case RIGHT: return item.right;
    case HOME: return HOME_ITEM;
    default: return END_ITEM;
    }
}

// The keys of a shortest walk from item 0, found breadth first.
static std::vector<uint8_t> keys_to(int target)
{
    std::vector<std::vector<uint8_t>> path(ITEM_COUNT);
    std::vector<bool> reached(ITEM_COUNT, false);
    std::vector<int> queue = {0};
    reached[0] = true;
    // The queue grows inside the loop, so it is walked by index; push_back could invalidate an
    // iterator.
    for (size_t next = 0; next < queue.size(); next++) {
        int from = queue[next];
        for (uint8_t key : MOVE_KEYS) {
            int to = moved_to(from, key);
            if (reached[to]) continue;
            reached[to] = true;
            path[to] = path[from];
            path[to].push_back(key);
            queue.push_back(to);
        }
    }
    return path[target];
}

// Item 2 is reached by Down three times, through items 1 and 3. From frame 3 the taps fall on 3,
// 11 and 19, and 27 is returned. Item 0 needs no key and returns frame unchanged.
uint64_t walk_to(Keys &keys, int item, uint64_t frame)
{
    for (uint8_t key : keys_to(item)) {
        keys.tap(frame, key, 1);
        frame += MENU_KEY_GAP;
    }
    return frame;
}

uint64_t open_item(Keys &keys, int item, uint64_t frame)
{
    frame = walk_to(keys, item, frame);
    keys.tap(frame, ENTER, 1);
    return frame + 1;
}

}  // namespace systest
