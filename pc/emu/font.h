// The VGA 8x16 font, read from console-data's PSF file (glyphs in code page
// 437 order, as that file keeps them).
#ifndef PC_EMU_FONT_H
#define PC_EMU_FONT_H

#include <cstdint>
#include <string>

namespace emu {

constexpr int GLYPHS = 256;
constexpr int GLYPH_LINES = 16;

struct Font {
    uint8_t glyph[GLYPHS][GLYPH_LINES];  // bit 7 is the leftmost pixel
};

// Reads a PSF (version 1, 8x16, gzip or plain) file; false with a reason.
bool read_psf_font(const std::string &path, Font &font, std::string &error);
// Where console-data keeps the VGA font.
const char *vga_font_path();
// Loads that font once; false with a message on stderr when it cannot be read.
bool load_font();
// That font, loaded by load_font; nullptr until then.
const Font *vga_font();

}  // namespace emu

#endif
