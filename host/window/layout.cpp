/*
 * Works out sizes and places in whole pixels and keeps no state. The height is chosen first and
 * the width follows from the shape, unless the window is too narrow and its width decides.
 */
#include "layout.h"

#include <algorithm>

#include "pc/emu/picture.h"

namespace host {

namespace {

constexpr int PW = emu::PICTURE_WIDTH, PH = emu::PICTURE_HEIGHT;
constexpr int MONITOR_W = 4, MONITOR_H = 3;
constexpr int SMALLEST_WHOLE_SCALE = 2;  // below it, a fitted size is larger than a whole one

Rect centred(int window_w, int window_h, int w, int h) {
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

// Width of a picture of height h in its shape, and the other way round.
int width_for(int h, bool square_pixels) {
    // Multiplying before dividing keeps the precision: height 400 gives 533 at 4:3 and 720 with
    // square pixels.
    return square_pixels ? h * PW / PH : h * MONITOR_W / MONITOR_H;
}
int height_for(int w, bool square_pixels) {
    return square_pixels ? w * PH / PW : w * MONITOR_H / MONITOR_W;
}

}  // namespace

Rect picture_rect(int window_w, int window_h, bool square_pixels) {
    if (window_w <= 0 || window_h <= 0) return {0, 0, 0, 0};
    int h = window_h, w = width_for(h, square_pixels);
    // A 1000x1000 window at 4:3 first gets width 1333, too wide, so the picture becomes 1000x750
    // at (0, 125).
    if (w > window_w) w = window_w, h = height_for(w, square_pixels);
    return centred(window_w, window_h, w, h);
}

void picture_borders(int window_w, int window_h, const Rect &r, Rect out[BORDERS]) {
    out[0] = {0, 0, window_w, r.y};
    out[1] = {0, r.y + r.h, window_w, window_h - r.y - r.h};
    out[2] = {0, r.y, r.x, r.h};
    out[3] = {r.x + r.w, r.y, window_w - r.x - r.w, r.h};
}

bool whole_scale(const Rect &rect, int picture_width) {
    // The lower bounds keep out an empty rect, whose remainders are zero too.
    return rect.w >= picture_width && rect.h >= PH && rect.w % picture_width == 0 && rect.h % PH == 0;
}

void window_size(int scale, bool square_pixels, int &w, int &h) {
    h = scale * PH;
    w = width_for(h, square_pixels);
}

void default_window_size(int room_w, int room_h, bool square_pixels, int &w, int &h) {
    int scale = 1;
    // Stops at the first scale that does not fit: room 1920x1080 at 4:3 takes 2 (1066x800), as 3
    // is 1200 high. Scale 1 itself is not tested.
    for (;; ++scale) {
        window_size(scale + 1, square_pixels, w, h);
        if (w > room_w || h > room_h) break;
    }
    if (scale >= SMALLEST_WHOLE_SCALE) {
        window_size(scale, square_pixels, w, h);
        return;
    }
    const Rect fitted = picture_rect(room_w, room_h, square_pixels);
    window_size(1, square_pixels, w, h);
    // Room 1000x700 at 4:3 gives 933x700 here; room smaller than the picture keeps scale 1, larger
    // than the room.
    if (fitted.h > h) w = fitted.w, h = fitted.h;
}

bool scaled_window_size(int scale, int room_w, int room_h, bool square_pixels, int &w, int &h) {
    window_size(scale, square_pixels, w, h);
    if (w <= room_w && h <= room_h) return false;
    default_window_size(room_w, room_h, square_pixels, w, h);
    return true;
}

}  // namespace host
