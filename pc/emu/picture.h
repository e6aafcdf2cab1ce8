// The picture: a latched frame as the 720x400 pixels a VGA shows in mode 3.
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
    // Black while the VGA font is not loaded (load_font).
    RowRange update(const Frame &frame);
    // PICTURE_WIDTH x PICTURE_HEIGHT pixels, a line every PICTURE_WIDTH; each
    // pixel's bytes in memory are red, green, blue and 255.
    const uint32_t *pixels() const;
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
};

// The frame's pixels: 9x16 cells, palette and DAC, preset row scan, panning,
// cursor, blank when the palette address source bit is 0.
void render(const Frame &frame, Picture &out);
// Writes the picture as an RGB PNG; false with a message on stderr on failure.
bool write_png(const Picture &picture, const std::string &path);
// Encodes `height` lines of PICTURE_WIDTH RGB pixels (8-bit components) as a
// PNG, for pictures taller than one screen; false when libpng fails.
bool encode_png(const uint8_t *rgb, int height, std::string &png);

}  // namespace emu

#endif
