// The VGA font compiled in (font-to-cpp writes COMPILED_FONT at build time),
// for builds with no console-data file to read: the browser's. It stands in
// for font.cpp's loading there.
#include <cstring>

#include "font.h"

namespace emu {

extern const unsigned char COMPILED_FONT[sizeof(Font)];

namespace {
Font loaded_font;
bool font_loaded = false;
}  // namespace

const Font *vga_font() { return font_loaded ? &loaded_font : nullptr; }

bool load_font() {
    if (!font_loaded) std::memcpy(&loaded_font, COMPILED_FONT, sizeof loaded_font);
    font_loaded = true;
    return true;
}

}  // namespace emu
