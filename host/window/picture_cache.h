// The picture of the newest frame, redrawn only where it changed.
//
// emu::render draws a whole picture, too slow to do 70 times a second within
// a few per cent of a core. Most frames change only colours (the menu's pulse
// rewrites one DAC entry a frame), so the cache keeps a map of which of the 16
// attribute colours each pixel shows, made by emu::render itself from the frame
// with a palette of probe colours; a change of colour then repaints only the
// pixels of that colour, and only a change of anything else (text, registers,
// blink phase) renders the map again.
#ifndef HOST_WINDOW_PICTURE_CACHE_H
#define HOST_WINDOW_PICTURE_CACHE_H

#include <cstdint>
#include <memory>

#include "pc/emu/picture.h"

namespace host {

struct RowRange {
    int first = 0, last = 0;  // rows first to last - 1; empty when equal
    bool empty() const { return first >= last; }
};

class PictureCache {
public:
    PictureCache();
    // Brings the picture up to frame; returns the rows whose pixels changed.
    RowRange update(const emu::Frame &frame);
    const emu::Picture &picture() const { return *picture_; }

private:
    void probe(const emu::Frame &frame);
    void paint_rows(int first, int last, uint16_t colours);  // bit i: colour i

    std::unique_ptr<emu::Picture> picture_;
    std::unique_ptr<emu::Picture> probe_picture_;
    uint8_t index_[emu::PICTURE_HEIGHT][emu::PICTURE_WIDTH];  // attribute colour 0-15
    uint16_t row_colours_[emu::PICTURE_HEIGHT];               // bit i: colour i in the row
    uint8_t colours_[16][3];
    emu::Frame shape_;        // the frame the map was made from
    emu::Frame probe_frame_;  // that frame in the probe colours
    bool have_map_ = false;
    bool blank_ = false;  // display off or graphics: all black
};

}  // namespace host

#endif
