/*
 * Turns rows of 8-bit RGB pixels into a PNG with libpng's simplified API, to a file or into a
 * string, from one shared image description.
 */
#include <png.h>

#include <cstdio>
#include <cstring>

#include "picture.h"

namespace emu {
namespace {

png_image rgb_image(int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = PICTURE_WIDTH;
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGB;
    return image;
}

}  // namespace

bool write_png(const Picture &picture, const std::string &path) {
    png_image image = rgb_image(PICTURE_HEIGHT);
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgb, 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool encode_png(const uint8_t *rgb, int height, std::string &png) {
    png_image image = rgb_image(height);
    png_alloc_size_t size = 0;
    // This call only measures: it sets size to the bytes the PNG needs, so that the string can be
    // sized before the real write fills it.
    if (!png_image_write_get_memory_size(image, size, 0, rgb, 0, nullptr)) return false;
    png.resize(size);
    image = rgb_image(height);
    bool ok = png_image_write_to_memory(&image, png.data(), &size, 0, rgb, 0, nullptr);
    png.resize(ok ? size : 0);
    return ok;
}

}  // namespace emu
