// The picture: a latched frame as the pixels a VGA shows in text mode, 720x400
// in 9-dot cells (mode 3), 640x400 in 8-dot cells.
#ifndef PC_EMU_PICTURE_H
#define PC_EMU_PICTURE_H

#include <cstdint>
#include <memory>
#include <string>

#include "font.h"  // load_font: the picture needs the VGA font
#include "look.h"
#include "machine.h"

namespace emu {

constexpr int PICTURE_WIDTH = TEXT_COLUMNS * NINE_DOTS;
constexpr int PICTURE_HEIGHT = TEXT_LINES;

// Picture lines first to last - 1; empty when equal.
struct RowRange {
    int first = 0, last = 0;
    bool empty() const { return first >= last; }
};

// The picture of the newest frame, kept up to date frame by frame: each
// update repaints only the cells whose look changed since the last one (their
// text, a colour they show, their blink, the cursor); a scroll step moves the
// picture and paints only the lines it brings in; anything else (panning, the
// cell height, the display switched on) repaints everything. Front ends that
// draw pixels take them from here.
class PicturePainter {
public:
    // What the last update did, for a front end that keeps a picture of its
    // own (a scaled one): the picture before it moved up by `moved` lines
    // (down when negative; 0: not moved), then columns left to right - 1 of
    // `rows` were painted over it; of those lines, only the ones in `bands`
    // (the second empty where one holds them all): a move paints the lines
    // it brings in at one edge and what differs elsewhere.
    struct Change {
        int moved = 0;
        RowRange rows;
        int left = 0, right = PICTURE_WIDTH;
        RowRange bands[2];
    };

    PicturePainter();
    ~PicturePainter();
    PicturePainter(const PicturePainter &) = delete;
    PicturePainter &operator=(const PicturePainter &) = delete;

    // Brings the picture up to `frame`; returns the lines whose pixels changed.
    RowRange update(const Frame &frame);
    // PICTURE_HEIGHT lines a line every PICTURE_WIDTH pixels, of which the
    // first width() show (the rest black); each pixel's bytes in memory are
    // red, green, blue and 255.
    const uint32_t *pixels() const;
    // The picture's width: 720 in 9-dot cells (and while blank), 640 in 8-dot cells.
    int width() const;
    const Change &last_change() const;
    // The frame of the last update, for a front end that saves what shows.
    const Frame &frame() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Whether two frames show the same picture: the same text, colours and
// registers, and no blink that shows turned between them (a hidden cursor's
// blink, or the characters' with no cell blinking, changes nothing). A front
// end that wakes only for a changed picture asks it of each frame.
bool same_picture(const Frame &a, const Frame &b);

struct Picture {
    uint8_t rgb[PICTURE_HEIGHT][PICTURE_WIDTH][3];  // 8-bit components
    int width = PICTURE_WIDTH;                      // of each line, the pixels that show
};

// The frame's pixels: its cells, fonts, palette and DAC, preset row scan,
// panning, cursor, blank when the palette address source bit is 0.
void render(const Frame &frame, Picture &out);
// Writes the picture as an RGB PNG; false with a message on stderr on failure.
bool write_png(const Picture &picture, const std::string &path);
// Encodes `height` lines of RGB pixels (8-bit components), PICTURE_WIDTH
// apart, of which the first `width` show, as a PNG (pictures taller than one
// screen, screenshots); false when libpng fails.
bool encode_png(const uint8_t *rgb, int height, std::string &png, int width = PICTURE_WIDTH);

}  // namespace emu

#endif
