#include "font.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace emu {
namespace {

constexpr uint8_t PSF1_MAGIC0 = 0x36, PSF1_MAGIC1 = 0x04;
constexpr int PSF1_HEADER = 4;
constexpr int READ_CHUNK = 4096;

Font loaded_font;
bool font_loaded = false;

bool read_gzip(const std::string &path, std::vector<uint8_t> &bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[READ_CHUNK];
    int got;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    bool ok = got == 0;
    gzclose(file);
    return ok;
}

}  // namespace

bool read_psf_font(const std::string &path, Font &font, std::string &error) {
    std::vector<uint8_t> bytes;
    if (!read_gzip(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    if (bytes.size() < PSF1_HEADER || bytes[0] != PSF1_MAGIC0 || bytes[1] != PSF1_MAGIC1) {
        error = path + ": not a PSF version 1 font";
        return false;
    }
    if (bytes[3] != GLYPH_LINES || bytes.size() < size_t(PSF1_HEADER + GLYPHS * GLYPH_LINES)) {
        error = path + ": not an 8x16 font of 256 glyphs";
        return false;
    }
    for (int g = 0; g < GLYPHS; ++g) {
        for (int line = 0; line < GLYPH_LINES; ++line) {
            font.glyph[g][line] = bytes[PSF1_HEADER + g * GLYPH_LINES + line];
        }
    }
    return true;
}

const char *vga_font_path() { return VGA_FONT_PATH; }

const Font *vga_font() { return font_loaded ? &loaded_font : nullptr; }

bool load_font() {
    if (font_loaded) return true;
    std::string error;
    if (!read_psf_font(vga_font_path(), loaded_font, error)) {
        std::fprintf(stderr, "%s (the console-data package holds it)\n", error.c_str());
        return false;
    }
    font_loaded = true;
    return true;
}

}  // namespace emu
