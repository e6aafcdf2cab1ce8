// Where the 720x400 picture goes in a window of a given size, and the window's
// size.
#ifndef HOST_WINDOW_LAYOUT_H
#define HOST_WINDOW_LAYOUT_H

#include "pc/emu/picture.h"

namespace host {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The picture's place: the largest rectangle of its shape that fits, centred,
// the rest black. The shape is 4:3, as a VGA monitor shows it, or 9:5 with
// square pixels.
Rect picture_rect(int window_w, int window_h, bool square_pixels);
constexpr int BORDERS = 4;
// The window's parts around the picture's place, painted black: above it,
// below it, left and right of it (any of them may be empty).
void picture_borders(int window_w, int window_h, const Rect &picture, Rect out[BORDERS]);
// True when the picture, `picture_width` wide, fills rect at a whole scale in
// both directions, so it can be drawn pixel for pixel without filtering.
bool whole_scale(const Rect &rect, int picture_width = emu::PICTURE_WIDTH);
// The window's size at a scale: scale times the picture's height, its width
// from the picture's shape.
void window_size(int scale, bool square_pixels, int &w, int &h);
// The window's size on a desktop with room for room_w x room_h: the largest
// whole multiple of the picture that fits, or where not even twice the
// picture fits, the largest picture of its shape that does.
void default_window_size(int room_w, int room_h, bool square_pixels, int &w, int &h);
// The window's size at a scale asked for, on a desktop with room for room_w x
// room_h: the scale's where it fits, else the default size for all that room.
// True when the scale's size did not fit.
bool scaled_window_size(int scale, int room_w, int room_h, bool square_pixels, int &w, int &h);

}  // namespace host

#endif
