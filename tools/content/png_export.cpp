/*
 * Draws an image taller than one screen with an emulated VGA that shows 25 rows at a time, then
 * encodes the stacked pictures as one PNG. A screenful is copied into the VGA's text memory,
 * latched into a frame and rendered, and its lines land in one shared pixel buffer at the place of
 * its first row. The file is written last, after the encoding has succeeded.
 */
#include "png_export.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "file_io.h"
#include "pc/emu/picture.h"
#include "pc/emu/vga.h"

namespace content {

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int CELL_HEIGHT = 16;
constexpr uint8_t CURSOR_OFF = 0x20;  // CRTC cursor start, bit 5
constexpr int RGB = 3;

using Pixels = std::vector<uint8_t>;  // rows * CELL_HEIGHT lines of PICTURE_WIDTH * RGB

// Draws rows first_row to first_row + 24 (as many as there are) into `pixels`.
void draw_screenful(const Image &image, int first_row, emu::Vga &vga, Pixels &pixels)
{
    // An image of 60 rows is drawn from rows 0, 25 and 50, and the last pass takes 10 rows;
    // without this limit the copy would read past the image's bytes.
    const int rows = std::min(SCREEN_ROWS, image.rows - first_row);
    std::memset(vga.text, 0, sizeof vga.text);
    std::memcpy(vga.text, image.bytes.data() + size_t(first_row) * ROW_BYTES, size_t(rows) * ROW_BYTES);
    auto frame = std::make_unique<emu::Frame>();
    emu::vga_latch(vga, *frame);
    frame->display_on = true;
    frame->cursor_start = CURSOR_OFF;
    auto picture = std::make_unique<emu::Picture>();
    emu::render(*frame, *picture);
    const size_t line_bytes = size_t(emu::PICTURE_WIDTH) * RGB;
    std::memcpy(pixels.data() + size_t(first_row) * CELL_HEIGHT * line_bytes, picture->rgb,
                size_t(rows) * CELL_HEIGHT * line_bytes);
}

}  // namespace

void export_png(const Image &image, const std::string &path)
{
    if (!emu::load_font()) throw FileError("the VGA font cannot be loaded");
    auto vga = std::make_unique<emu::Vga>();
    emu::vga_init(*vga);
    Pixels pixels(size_t(image.rows) * CELL_HEIGHT * emu::PICTURE_WIDTH * RGB);
    for (int first_row = 0; first_row < image.rows; first_row += SCREEN_ROWS)
        draw_screenful(image, first_row, *vga, pixels);
    std::string png;
    if (!emu::encode_png(pixels.data(), image.rows * CELL_HEIGHT, png)) throw FileError("the PNG cannot be encoded");
    write_outputs({{path, png}});
}

}  // namespace content
