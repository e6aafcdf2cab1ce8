/*
 * Keeps an RGB picture in step with successive frames and tells the caller which rows to redraw. A
 * blank frame is painted black; a frame of another shape has its map of colour indices rebuilt by
 * probe and is repainted whole; otherwise paint_rows touches just the pixels whose colour changed.
 * The map, the row masks and the stored colours must describe the picture between calls, so update
 * refreshes them before it paints.
 */
#include "picture_cache.h"

#include <cstring>

#include "host/run/attribute_colour.h"
#include "host/run/blink.h"

namespace host {

namespace {

constexpr int W = emu::PICTURE_WIDTH, H = emu::PICTURE_HEIGHT;
constexpr int COLOURS = 16;
constexpr uint16_t ALL_COLOURS = 0xFFFF;

// The 8-bit colours of the 16 attribute colours, through the palette and the DAC.
void colours_of(const emu::Frame &f, uint8_t out[16][3]) {
    for (int i = 0; i < COLOURS; ++i) attribute_rgb(f, uint8_t(i), out[i]);
}

bool blank(const emu::Frame &f) { return f.graphics || !f.display_on; }

// Attributes are the odd bytes of the text, hence the start at 1 and the step of 2.
bool any_blinking(const emu::Frame &f) {
    for (int i = 1; i < emu::LATCHED_ROWS * emu::ROW_BYTES; i += 2)
        if (f.text[i] & ATTR_BLINK) return true;
    return false;
}

// Blink phases can change a picture whose text stays the same.
uint64_t phase(const emu::Frame &f) {
    // The phase counts only where some cell blinks; otherwise each flip would force a needless new
    // map.
    const bool chars_blink = blink_enabled(f) && any_blinking(f);
    const uint64_t chars = chars_blink && chars_hidden(f);
    // A cursor that is disabled, or starts below its end line, shows nothing, so its blinking is
    // left out.
    const bool cursor_shown = !(f.cursor_start & CURSOR_DISABLE) && (f.cursor_start & 0x1F) <= (f.cursor_end & 0x1F);
    const uint64_t cursor = cursor_shown && cursor_blinked_off(f);
    return chars << 1 | cursor;
}

// Everything but the colours and the frame's number.
bool same_shape(const emu::Frame &a, const emu::Frame &b) {
    return std::memcmp(a.text, b.text, sizeof a.text) == 0 && a.mode_control == b.mode_control &&
           a.pixel_panning == b.pixel_panning && a.display_on == b.display_on &&
           a.graphics == b.graphics && a.preset_row_scan == b.preset_row_scan &&
           a.max_scan_line == b.max_scan_line && a.cursor_start == b.cursor_start &&
           a.cursor_end == b.cursor_end && a.cursor_location == b.cursor_location &&
           a.start_address == b.start_address && phase(a) == phase(b);
}

}  // namespace

PictureCache::PictureCache()
    : picture_(new emu::Picture()), probe_picture_(new emu::Picture()) {}

void PictureCache::probe(const emu::Frame &frame) {
    // Colour i as the 6-bit red value i: 8-bit red i << 2 tells it back.
    emu::Frame &probe = probe_frame_;
    probe = frame;
    for (int i = 0; i < COLOURS; ++i) {
        probe.palette[i] = uint8_t(i);
        probe.dac[i][0] = uint8_t(i);
        probe.dac[i][1] = probe.dac[i][2] = 0;
    }
    emu::render(probe, *probe_picture_);
    for (int y = 0; y < H; ++y) {
        uint16_t seen = 0;
        for (int x = 0; x < W; ++x) {
            const uint8_t c = uint8_t(probe_picture_->rgb[y][x][0] >> 2);
            index_[y][x] = c;
            // A row showing colours 0 and 7 gets the mask 0x0081, which lets later calls skip it
            // without reading its pixels.
            seen |= uint16_t(1u << c);
        }
        row_colours_[y] = seen;
    }
}

void PictureCache::paint_rows(int first, int last, uint16_t colours) {
    for (int y = first; y < last; ++y) {
        if (!(row_colours_[y] & colours)) continue;
        for (int x = 0; x < W; ++x) {
            const uint8_t c = index_[y][x];
            if (!(colours >> c & 1)) continue;
            uint8_t *p = picture_->rgb[y][x];
            p[0] = colours_[c][0];
            p[1] = colours_[c][1];
            p[2] = colours_[c][2];
        }
    }
}

RowRange PictureCache::update(const emu::Frame &frame) {
    if (blank(frame)) {
        // Read before the flags below are set: the first blank frame reports every row, those
        // following it none.
        const bool was_blank = blank_ && have_map_;
        std::memset(picture_->rgb, 0, sizeof picture_->rgb);
        blank_ = true;
        // No index map is made here; blank_ is what forces a probe at the next visible frame.
        have_map_ = true;
        shape_ = frame;
        return was_blank ? RowRange{} : RowRange{0, H};
    }
    uint8_t colours[COLOURS][3];
    colours_of(frame, colours);
    if (!have_map_ || blank_ || !same_shape(frame, shape_)) {
        probe(frame);
        shape_ = frame;
        have_map_ = true;
        blank_ = false;
        // paint_rows takes its RGB values from colours_, so the copy has to come first.
        std::memcpy(colours_, colours, sizeof colours_);
        paint_rows(0, H, ALL_COLOURS);
        return {0, H};
    }
    uint16_t changed = 0;
    for (int i = 0; i < COLOURS; ++i)
        if (std::memcmp(colours[i], colours_[i], 3) != 0) changed |= uint16_t(1u << i);
    std::memcpy(colours_, colours, sizeof colours_);
    // Starts inverted, so it stays empty until a row matches; matches at rows 5 and 9 alone give
    // {5, 10}, unchanged rows between included.
    RowRange rows{H, 0};
    for (int y = 0; y < H; ++y) {
        if (!(row_colours_[y] & changed)) continue;
        if (rows.first == H) rows.first = y;
        rows.last = y + 1;
    }
    // A changed colour that no pixel shows ends here, already stored in colours_ for the next
    // comparison.
    if (rows.empty()) return {};
    paint_rows(rows.first, rows.last, changed);
    return rows;
}

}  // namespace host
