#include "png_export.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <png.h>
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

void append_bytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(data), length);
}

void flush_nothing(png_structp) {}

std::string encode_rgb_png(const Pixels &pixels, int height)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool encoded = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, &out, append_bytes, flush_nothing);
        png_set_IHDR(png, info, emu::PICTURE_WIDTH, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels.data() + size_t(y) * emu::PICTURE_WIDTH * RGB);
        png_write_end(png, nullptr);
        encoded = true;
    }
    png_destroy_write_struct(&png, &info);
    if (!encoded) throw FileError("the PNG cannot be encoded");
    return out;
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
    write_file_atomically(path, encode_rgb_png(pixels, image.rows * CELL_HEIGHT));
}

}  // namespace content
