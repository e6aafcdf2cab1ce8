// The VGA BIOS's ROM fonts: the 8x16 font of mode 3's 16-line cells, the 8x14
// font and the 8x8 font of 8-line cells (50 rows), in code page 437 order.
// Read from console-data's PSF files (default8x16, alt-8x14, gr8x8) with the
// glyphs in which a VGA BIOS's fonts differ put in from font_corrections.h.
#ifndef PC_EMU_FONT_H
#define PC_EMU_FONT_H

#include <cstdint>
#include <string>

namespace emu {

constexpr int GLYPHS = 256;
constexpr int GLYPH_LINES = 16;
constexpr int MIDDLE_GLYPH_LINES = 14;
constexpr int SHORT_GLYPH_LINES = 8;

struct Font {
    uint8_t glyph[GLYPHS][GLYPH_LINES];                // bit 7 is the leftmost pixel
    uint8_t middle_glyph[GLYPHS][MIDDLE_GLYPH_LINES];  // the 8x14 font
    uint8_t short_glyph[GLYPHS][SHORT_GLYPH_LINES];    // the 8x8 font
};

// A font as the character generator reads it: each character's glyph
// `stride` bytes after the one before, `lines` of them (bit 7 the leftmost
// pixel), blank below.
struct GlyphMap {
    const uint8_t *glyphs = nullptr;
    int stride = GLYPH_LINES, lines = GLYPH_LINES;
    uint8_t row(uint8_t character, int line) const {
        return line < lines ? glyphs[character * stride + line] : 0;
    }
};

// Reads the 256 glyphs of a PSF version 1 file (gzip or plain) that are
// `lines` high into out (256 * lines bytes); false with a reason.
bool read_psf_glyphs(const std::string &path, int lines, uint8_t *out, std::string &error);
// Where console-data keeps the three fonts.
const char *console_font_path();
const char *console_middle_font_path();
const char *console_short_font_path();
// The three fonts with the VGA's corrections; false with a reason.
bool read_vga_font(Font &font, std::string &error);
// Loads the VGA font once; false with a message on stderr when it cannot be read.
bool load_font();
// That font, loaded by load_font; nullptr until then.
const Font *vga_font();

}  // namespace emu

#endif
