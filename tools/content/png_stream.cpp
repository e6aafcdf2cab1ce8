#include "png_stream.h"

#include <png.h>

namespace content {

struct PngStream::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    bool started = false, failed = false;
};

namespace {

constexpr int BIT_DEPTH = 8;
// The PNG format's own limit; libpng's default stops at a million lines, less
// than 65,535 rows of 16-line cells.
constexpr png_uint_32 PNG_MAX_SIDE = 0x7FFFFFFF;
constexpr int RGB = 3;

// libpng's errors come back as a longjmp to the call that met them.
void quiet_warning(png_structp, png_const_charp) {}

}  // namespace

PngStream::PngStream(std::FILE *out, int width, int height) : state_(std::make_unique<State>())
{
    State &s = *state_;
    s.width = width;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet_warning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info || setjmp(png_jmpbuf(s.png))) {
        s.failed = true;
        return;
    }
    png_init_io(s.png, out);
    png_set_user_limits(s.png, PNG_MAX_SIDE, PNG_MAX_SIDE);
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(s.png, s.info, png_uint_32(width), png_uint_32(height), BIT_DEPTH, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
}

PngStream::~PngStream() { png_destroy_write_struct(&state_->png, &state_->info); }

bool PngStream::write(const uint8_t *rgb, int lines)
{
    State &s = *state_;
    if (s.failed || setjmp(png_jmpbuf(s.png))) return !(s.failed = true);
    for (int line = 0; line < lines; ++line) png_write_row(s.png, rgb + size_t(line) * s.width * RGB);
    return true;
}

bool PngStream::finish()
{
    State &s = *state_;
    if (s.failed || setjmp(png_jmpbuf(s.png))) return !(s.failed = true);
    png_write_end(s.png, s.info);
    return true;
}

}  // namespace content
