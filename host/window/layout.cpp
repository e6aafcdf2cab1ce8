#include "layout.h"

#include "pc/emu/picture.h"

namespace host {

namespace {

constexpr int PW = emu::PICTURE_WIDTH, PH = emu::PICTURE_HEIGHT;
constexpr int MONITOR_W = 4, MONITOR_H = 3;

Rect centred(int window_w, int window_h, int w, int h) {
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

// Width of a picture of height h in its shape.
int width_for(int h, bool square_pixels) {
    return square_pixels ? h * PW / PH : h * MONITOR_W / MONITOR_H;
}

}  // namespace

Rect picture_rect(int window_w, int window_h, bool square_pixels) {
    if (window_w <= 0 || window_h <= 0) return {0, 0, 0, 0};
    int h = window_h;
    if (width_for(h, square_pixels) > window_w)
        h = square_pixels ? window_w * PH / PW : window_w * MONITOR_H / MONITOR_W;
    if (h >= PH) h -= h % PH;
    return centred(window_w, window_h, width_for(h, square_pixels), h);
}

bool whole_scale(const Rect &rect) {
    return rect.w >= PW && rect.h >= PH && rect.w % PW == 0 && rect.h % PH == 0;
}

void window_size(int scale, bool square_pixels, int &w, int &h) {
    h = scale * PH;
    w = width_for(h, square_pixels);
}

}  // namespace host
