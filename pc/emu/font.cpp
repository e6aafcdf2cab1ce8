/*
 * Fills one shared set of three bitmap fonts from files on disk and hands out a pointer to it.
 * load_font calls read_vga_font, which copies each file's glyphs in through read_psf_glyphs and
 * then overwrites single glyphs from the correction tables. vga_font gives nullptr until a load
 * has succeeded, so load_font has to come first.
 */
#include "font.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "font_corrections.h"

namespace emu {
namespace {

constexpr uint8_t PSF1_MAGIC0 = 0x36, PSF1_MAGIC1 = 0x04;
constexpr int PSF1_HEADER = 4;
constexpr int PSF1_HEIGHT = 3;
constexpr int READ_CHUNK = 4096;

Font loaded_font;
bool font_loaded = false;

// zlib passes a file without a gzip header through unchanged, so plain files work too.
bool read_gzip(const std::string &path, std::vector<uint8_t> &bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[READ_CHUNK];
    int got;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // gzread ends with 0 at the end of the file and -1 on an error, which may come after some
    // chunks were already appended.
    bool ok = got == 0;
    gzclose(file);
    return ok;
}

// LINES is deduced from both arguments, so a table for another glyph height does not compile.
template <int LINES, size_t N>
void correct(uint8_t (&glyphs)[GLYPHS][LINES], const GlyphCorrection<LINES> (&corrections)[N]) {
    for (const GlyphCorrection<LINES> &c : corrections) std::memcpy(glyphs[c.character], c.lines, LINES);
}

}  // namespace

bool read_psf_glyphs(const std::string &path, int lines, uint8_t *out, std::string &error) {
    std::vector<uint8_t> bytes;
    if (!read_gzip(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    if (bytes.size() < PSF1_HEADER || bytes[0] != PSF1_MAGIC0 || bytes[1] != PSF1_MAGIC1) {
        error = path + ": not a PSF version 1 font";
        return false;
    }
    // For 16 lines the file needs at least 4 + 256 * 16 = 4100 bytes; whatever follows the glyphs
    // is ignored.
    if (bytes[PSF1_HEIGHT] != lines || bytes.size() < size_t(PSF1_HEADER + GLYPHS * lines)) {
        error = path + ": not an 8x" + std::to_string(lines) + " font of 256 glyphs";
        return false;
    }
    std::memcpy(out, &bytes[PSF1_HEADER], size_t(GLYPHS * lines));
    return true;
}

const char *console_font_path() { return CONSOLE_FONT_PATH; }
const char *console_middle_font_path() { return CONSOLE_MIDDLE_FONT_PATH; }
const char *console_short_font_path() { return CONSOLE_SHORT_FONT_PATH; }

bool read_vga_font(Font &font, std::string &error) {
    if (!read_psf_glyphs(console_font_path(), GLYPH_LINES, &font.glyph[0][0], error) ||
        !read_psf_glyphs(console_middle_font_path(), MIDDLE_GLYPH_LINES, &font.middle_glyph[0][0], error) ||
        !read_psf_glyphs(console_short_font_path(), SHORT_GLYPH_LINES, &font.short_glyph[0][0], error)) {
        return false;
    }
    correct(font.glyph, VGA_8X16_CORRECTIONS);
    correct(font.middle_glyph, VGA_8X14_CORRECTIONS);
    correct(font.short_glyph, VGA_8X8_CORRECTIONS);
    return true;
}

const Font *vga_font() { return font_loaded ? &loaded_font : nullptr; }

bool load_font() {
    if (font_loaded) return true;
    std::string error;
    // A failure may leave loaded_font partly filled, but font_loaded stays false, so vga_font
    // hides it and the next call reads all three files again.
    if (!read_vga_font(loaded_font, error)) {
        std::fprintf(stderr, "%s (the console-data package holds it)\n", error.c_str());
        return false;
    }
    font_loaded = true;
    return true;
}

}  // namespace emu
