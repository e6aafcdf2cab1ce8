// The picture scaled to any size and still sharp ("sharp bilinear"): enlarged
// by nearest neighbour to the smallest whole multiple at least as large as the
// target, then smoothly down to it, so that a pixel's edge is blurred over at
// most one target pixel. Done in one pass from per-column and per-row tables
// of source index and weight, writing 32-bit pixels straight into the
// destination (the window's surface).
#ifndef HOST_WINDOW_SHARP_SCALER_H
#define HOST_WINDOW_SHARP_SCALER_H

#include <cstdint>
#include <vector>

#include "pc/emu/picture.h"

namespace host {

// For each target index, the source index i and the weight (0 to 256) given to
// source index i + 1; i + 1 is always a source index.
struct ScaleAxis {
    std::vector<uint16_t> index, weight;
};
ScaleAxis sharp_axis(int source, int target);

// Which target indices show each source index: from first[c], the first that
// shows c or a later one, to end[c] - 1, the last that shows c or an earlier
// one. A run of source indices a to b - 1 is shown by first[a] to end[b - 1] - 1
// (none where that is empty), since the source indices a target index shows
// only grow along the axis.
struct AxisSpans {
    std::vector<int> first, end;
};
AxisSpans axis_spans(const ScaleAxis &axis, int source);

constexpr uint32_t FULL_WEIGHT = 256;

// A part of a picture: lines rows.first to rows.last - 1, columns left to right - 1.
struct Area {
    emu::RowRange rows;
    int left = 0, right = 0;
    bool empty() const { return rows.empty() || left >= right; }
};

// Where the target's lines go: line y at line (top + y) modulo `lines` of
// `pixels`, a line every `pitch` pixels; a ring of lines, so that a picture
// that moves moves by its top alone.
struct TargetLines {
    uint32_t *pixels;
    int pitch, lines, top;
    uint32_t *line(int y) const {
        const int at = (top + y) % lines;
        return pixels + size_t(at < 0 ? at + lines : at) * size_t(pitch);
    }
};

// Whether a picture moved by `moved` lines moves a target of `height` lines by
// a whole number of lines (then the scaling's tables repeat with it): `lines`.
bool whole_line_move(int moved, int height, int &lines);

class SharpScaler {
public:
    // The picture (emu::PicturePainter's pixels, `source_width` of each line
    // of PICTURE_WIDTH) to width x height.
    SharpScaler(int width, int height, int source_width = emu::PICTURE_WIDTH);
    int width() const { return width_; }
    int height() const { return height_; }
    int source_width() const { return source_width_; }

    // Writes the target pixels that show source area `changed` into dst, a
    // line every `pitch` pixels; returns the target area written. The target's
    // bytes are the source's (red, green, blue, 255) or, with swap_red_blue,
    // blue, green, red, 255 (SDL's XRGB8888 and ARGB8888 on a little-endian host).
    Area scale(const uint32_t *src, const Area &changed, uint32_t *dst, int pitch, bool swap_red_blue);
    Area scale(const uint32_t *src, const Area &changed, const TargetLines &dst, bool swap_red_blue);
    // The target lines that show source lines `rows`: those scale writes.
    emu::RowRange lines_showing(const emu::RowRange &rows) const;
    // The target columns that show source columns left to right - 1, from a
    // whole vector on: those scale writes.
    void target_columns(int left, int right, int &first, int &end) const;

private:
    template <bool SWAP>
    void scale_line(const uint32_t *src, uint32_t *dst, int left, int right) const;
    // Source columns from to to - 1 of two lines mixed into blended_, b by t/256.
    void mix_lines(const uint32_t *a, const uint32_t *b, uint32_t t, int from, int to);
    // Target line y shows source line `line`, mixed with the next one by t/256.
    void source_line(int y, int &line, uint32_t &t) const;

    int width_, height_, source_width_;
    ScaleAxis columns_, lines_;
    AxisSpans column_spans_, line_spans_;
    std::vector<uint32_t> column_weights_;  // each column's weight in both 16-bit halves
    // Two source lines mixed, for a target line between them; only the columns
    // a band reads are mixed, and the vector lanes past its end, never stored,
    // read what earlier bands left.
    uint32_t blended_[emu::PICTURE_WIDTH] = {};
};

}  // namespace host

#endif
