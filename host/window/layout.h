// Where the 720x400 picture goes in a window of a given size.
#ifndef HOST_WINDOW_LAYOUT_H
#define HOST_WINDOW_LAYOUT_H

namespace host {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// The picture's place, centred: with square pixels the largest whole multiple
// of 720x400 that fits; otherwise (and in a window smaller than the picture)
// the largest rectangle of the picture's shape, 4:3 as a VGA monitor shows it
// or 9:5 with square pixels, its height a whole multiple of 400 where that fits.
Rect picture_rect(int window_w, int window_h, bool square_pixels);
// True when the picture fills rect at a whole scale in both directions, so
// it can be drawn pixel for pixel without filtering.
bool whole_scale(const Rect &rect);
// The window's size at a scale: scale times the picture's height, its width
// from the picture's shape.
void window_size(int scale, bool square_pixels, int &w, int &h);

}  // namespace host

#endif
