// font-to-cpp: writes the VGA font the picture draws with as a C++ source, for
// builds that have no file system to read console-data's files from (the
// browser's). The font is taken as load_font gives it, so the compiled-in
// copy is the very font of the host build.
#include <cstdio>
#include <cstring>

#include "pc/emu/font.h"

namespace {

constexpr int BYTES_PER_LINE = 16;

bool write_source(const emu::Font &font, const char *path) {
    std::FILE *out = std::fopen(path, "w");
    if (!out) return false;
    unsigned char bytes[sizeof font];
    std::memcpy(bytes, &font, sizeof font);
    std::fprintf(out, "// Written by font-to-cpp from %s, %s and %s, with the VGA's corrections.\n",
                 emu::console_font_path(), emu::console_middle_font_path(), emu::console_short_font_path());
    std::fprintf(out, "#include \"pc/emu/font.h\"\n\nnamespace emu {\n\n");
    std::fprintf(out, "extern const unsigned char COMPILED_FONT[sizeof(Font)];\n");
    std::fprintf(out, "const unsigned char COMPILED_FONT[sizeof(Font)] = {");
    for (size_t i = 0; i < sizeof bytes; ++i) {
        std::fprintf(out, "%s0x%02x,", i % BYTES_PER_LINE ? " " : "\n    ", bytes[i]);
    }
    std::fprintf(out, "\n};\n\n}  // namespace emu\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font-to-cpp OUT.cpp\n");
        return 2;
    }
    if (!emu::load_font()) return 1;
    if (!write_source(*emu::vga_font(), argv[1])) {
        std::fprintf(stderr, "font-to-cpp: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
