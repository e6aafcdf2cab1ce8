/*
 * Renders a frame, packs it into canvas pixels and finds the lines that differ from the pixels
 * kept from the last call.
 */
#include "page_picture.h"

namespace host {

namespace {
constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr int GREEN_SHIFT = 8, BLUE_SHIFT = 16;
}  // namespace

// Zeroed pixels differ from any opaque one, so the first update reports every line.
PagePicture::PagePicture()
    : picture_(new emu::Picture), pixels_(new uint32_t[emu::PICTURE_WIDTH * emu::PICTURE_HEIGHT]()) {}

PictureLines PagePicture::update(const emu::Frame &frame) {
    emu::render(frame, *picture_);
    PictureLines changed{emu::PICTURE_HEIGHT, 0};
    for (int y = 0; y < emu::PICTURE_HEIGHT; ++y) {
        uint32_t *line = &pixels_[y * emu::PICTURE_WIDTH];
        bool differs = false;
        for (int x = 0; x < emu::PICTURE_WIDTH; ++x) {
            const uint8_t *rgb = picture_->rgb[y][x];
            // Red 0x55, green 0xFF and blue 0 give 0xFF00FF55, whose bytes in little-endian memory
            // run red, green, blue, 255.
            const uint32_t pixel = rgb[0] | rgb[1] << GREEN_SHIFT | rgb[2] << BLUE_SHIFT | OPAQUE;
            differs |= line[x] != pixel;
            line[x] = pixel;
        }
        if (!differs) continue;
        if (changed.first > y) changed.first = y;
        changed.last = y + 1;
    }
    return changed;
}

}  // namespace host
