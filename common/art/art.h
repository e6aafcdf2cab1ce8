// The art library: any text-art file's bytes in; the cells, the font, the
// palette, the flags, the SAUCE record and the faults met out. Every reader is
// bounded by the caps below and reports where a file went wrong; none throws
// on a file's content and none writes anything.
#ifndef COMMON_ART_ART_H
#define COMMON_ART_ART_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sauce.h"

namespace art {

// A file larger than this is refused unread.
constexpr size_t MAX_FILE_BYTES = 16 << 20;
// Columns and rows past these are cut.
constexpr int MAX_COLUMNS = 1024;
constexpr int MAX_ROWS = 65535;
// The faults of a file that are kept; those after them are only counted.
constexpr size_t MAX_FAULTS = 50;

enum class Format { ansi, binary, xbin, artworx, icedraw, pcboard, tundra, text };

// "ANS", "BIN", "XB", "ADF", "IDF", "PCB", "TND", "text".
const char *format_name(Format format);

// Something met in a file: a fault, or something shown otherwise than the file
// asks (a font we lack). `offset` is the byte of the file it was met at; row
// and column (from 0) are the cursor's there, for the formats that have one.
struct Fault {
    size_t offset = 0;
    std::string what;
    int row = -1, col = -1;
};

// "byte 12 (row 0, column 3): what", the row and column only where known.
std::string describe(const Fault &fault);

// The font the art is drawn in: a ROM font of a code page, or the file's own.
struct Font {
    std::string name = "IBM VGA";  // SAUCE's name for it
    int code_page = 437;
    int height = 16;               // lines a glyph, 1 to 32
    int characters = 256;          // 256, or 512: attribute bit 3 picks the half
    std::vector<uint8_t> glyphs;   // characters * height, bit 7 leftmost; empty for a ROM font
};

// The file's 16 colours as the DAC takes them (6 bits a component).
struct Palette {
    bool present = false;  // false: the VGA's own
    uint8_t rgb[16][3] = {};
};

enum class Aspect { legacy, stretch, square };

struct Flags {
    bool ice = false;        // attribute bit 7 a bright background, not blink
    int letter_spacing = 9;  // dots a cell: 8 or 9
    Aspect aspect = Aspect::legacy;
};

struct Art {
    Format format = Format::text;
    int width = 0, height = 0;
    std::vector<uint8_t> cells;  // width * height cells: the character, then the attribute
    Font font;
    Palette palette;
    Flags flags;
    std::optional<Sauce> sauce;
    std::vector<Fault> faults;  // in the order met, the first MAX_FAULTS
    size_t more_faults = 0;

    uint8_t character(int row, int col) const { return cells[(size_t(row) * width + col) * 2]; }
    uint8_t attribute(int row, int col) const { return cells[(size_t(row) * width + col) * 2 + 1]; }
};

struct Options {
    std::optional<Format> format;  // read as this, whatever the content and the name say
    int width = 0;                 // a BIN's width where SAUCE gives none; 0: 80
};

// The format of a file: by its content first (SAUCE's data and file type, the
// magic of XBin, TundraDraw, iCEDraw and ArtWorx), then by the extension of
// `name`, then ANSI.
Format detect_format(std::string_view file, std::string_view name);

// Whether a file is known as art: by a SAUCE record, by the magic of XBin,
// TundraDraw or iCEDraw, or by the extension of `name`, one of ans, ice, cia,
// drk, asi, bin, xb, xbin, adf, idf, pcb, tnd, asc, txt, nfo, diz, doc, lit.
bool is_art(std::string_view file, std::string_view name);

// The ROM font of a SAUCE font name: "IBM VGA", "IBM VGA50", "IBM EGA" or
// "IBM EGA43", alone or with a code page after it ("IBM VGA 850"); none for a
// font we do not have.
std::optional<Font> rom_font(const std::string &name);

// Reads a file whole. Never fails: a broken file gives what can be shown and
// its faults; a file over MAX_FILE_BYTES gives no cells and one fault.
Art read_art(std::string_view file, std::string_view name = {}, const Options &options = {});

}  // namespace art

#endif
