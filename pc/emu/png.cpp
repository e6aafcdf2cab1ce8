/*
 * Writes RGB pixel pictures as PNG through libpng's simplified API, to a file or into a string. A
 * picture may be narrower than its storage, so the image takes the visible width while the row
 * stride stays PICTURE_WIDTH pixels.
 */
#include <png.h>

#include <cstdio>
#include <cstring>

#include "picture.h"

namespace emu {
namespace {

constexpr int RGB = 3;

png_image rgb_image(int height, int width = PICTURE_WIDTH) {
    png_image image;
    // libpng requires the structure cleared, its opaque pointer above all, before the version and
    // size are set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

// The picture's own width of its lines, which are PICTURE_WIDTH apart.
bool write_png(const Picture &picture, const std::string &path) {
    png_image image = rgb_image(PICTURE_HEIGHT, picture.width);
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgb, PICTURE_WIDTH * RGB, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool encode_png(const uint8_t *rgb, int height, std::string &png, int width) {
    png_image image = rgb_image(height, width);
    png_alloc_size_t size = 0;
    // This macro takes the addresses of image and size itself, and sets size to the bytes the PNG
    // needs.
    if (!png_image_write_get_memory_size(image, size, 0, rgb, PICTURE_WIDTH * RGB, nullptr)) return false;
    png.resize(size);
    image = rgb_image(height, width);
    bool ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb, PICTURE_WIDTH * RGB, nullptr);
    png.resize(ok ? size : 0);
    return ok;
}

}  // namespace emu
