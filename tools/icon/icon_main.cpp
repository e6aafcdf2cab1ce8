// dusk-icon: the desktop icon, cut from a picture of the viewer (the headless
// runner's PNG of the menu) and scaled down by averaging whole boxes of pixels.
//   dusk-icon PICTURE.png X Y SIDE SIZE OUT.png
// cuts the SIDE x SIDE square at (X, Y) and writes it SIZE x SIZE pixels, SIZE
// dividing SIDE. Exit status 2 for a bad command line or a square outside the
// picture, 1 when a file cannot be read or written.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CHANNELS = 3;  // RGB
constexpr int EXIT_FAILED = 1, EXIT_USAGE = 2;

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t *at(int x, int y) const { return &rgb[(size_t(y) * width + x) * CHANNELS]; }
};

png_image blank_png() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

bool read_png(const char *path, Image &out) {
    png_image image = blank_png();
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr);
}

bool write_png(const char *path, const Image &in) {
    png_image image = blank_png();
    image.width = uint32_t(in.width);
    image.height = uint32_t(in.height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, in.rgb.data(), 0, nullptr);
}

// The square at (x, y), each box of factor x factor pixels averaged into one.
Image cut(const Image &picture, int x, int y, int side, int size) {
    const int factor = side / size;
    Image icon;
    icon.width = icon.height = size;
    icon.rgb.resize(size_t(size) * size * CHANNELS);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            for (int k = 0; k < CHANNELS; ++k) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += picture.at(x + c * factor + dx, y + r * factor + dy)[k];
                const int boxes = factor * factor;
                icon.rgb[(size_t(r) * size + c) * CHANNELS + k] = uint8_t((sum + boxes / 2) / boxes);
            }
    return icon;
}

bool to_int(const char *text, int &out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > 1 << 16) return false;
    out = int(v);
    return true;
}

int usage(const char *why) {
    std::fprintf(stderr, "dusk-icon: %s\nusage: dusk-icon PICTURE.png X Y SIDE SIZE OUT.png\n", why);
    return EXIT_USAGE;
}

}  // namespace

int main(int argc, char **argv) {
    constexpr int ARGS = 7;
    if (argc != ARGS) return usage("six arguments are needed");
    int x, y, side, size;
    if (!to_int(argv[2], x) || !to_int(argv[3], y) || !to_int(argv[4], side) || !to_int(argv[5], size))
        return usage("X, Y, SIDE and SIZE are whole numbers");
    if (size == 0 || side % size != 0) return usage("SIZE must divide SIDE");
    Image picture;
    if (!read_png(argv[1], picture)) {
        std::fprintf(stderr, "dusk-icon: %s: not a readable PNG\n", argv[1]);
        return EXIT_FAILED;
    }
    if (x + side > picture.width || y + side > picture.height)
        return usage(("the square is outside the " + std::to_string(picture.width) + "x" +
                      std::to_string(picture.height) + " picture").c_str());
    if (!write_png(argv[6], cut(picture, x, y, side, size))) {
        std::fprintf(stderr, "dusk-icon: %s: cannot be written\n", argv[6]);
        return EXIT_FAILED;
    }
    return 0;
}
