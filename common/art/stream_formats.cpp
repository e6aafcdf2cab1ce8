// The stream formats other than ANS: PCBoard's @X colour codes and plain
// CP437 text. Both type glyphs left to right and wrap at the width.
#include "canvas.h"
#include "readers.h"

namespace art {

namespace {

constexpr std::string_view PCB_COLOUR = "@X";
constexpr std::string_view PCB_CLEAR = "@CLS@";
constexpr size_t PCB_COLOUR_BYTES = 4;  // @X, background, foreground

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The typist's share of a byte: line ends and tabs moved by, the rest drawn.
void type(Typist &typist, char byte, size_t offset)
{
    if (byte == '\r') {
        typist.carriage_return();
    } else if (byte == '\n') {
        typist.line_feed();
    } else if (byte == '\t') {
        typist.tab();
    } else {
        typist.glyph(uint8_t(byte), offset);
    }
}

// The length of the PCBoard code at `at` that was applied, or 0 if none is there.
size_t pcboard_code(std::string_view data, size_t at, Typist &typist)
{
    const std::string_view rest = data.substr(at);
    if (rest.substr(0, PCB_CLEAR.size()) == PCB_CLEAR) {
        typist.canvas.clear();
        typist.move_to(0, 0);
        return PCB_CLEAR.size();
    }
    if (rest.substr(0, PCB_COLOUR.size()) != PCB_COLOUR) return 0;
    if (rest.size() < PCB_COLOUR_BYTES || hex_digit(rest[2]) < 0 || hex_digit(rest[3]) < 0) {
        add_fault(typist.canvas.art(), at, "an @X colour code without two hex digits", typist.row, typist.col);
        return 0;
    }
    typist.attribute = uint8_t(hex_digit(rest[2]) << 4 | hex_digit(rest[3]));
    return PCB_COLOUR_BYTES;
}

}  // namespace

void read_pcboard(std::string_view data, Art &art)
{
    Typist typist(art, true);
    for (size_t i = 0; i < data.size() && data[i] != END_OF_FILE;) {
        const size_t code = data[i] == '@' ? pcboard_code(data, i, typist) : 0;
        if (code) {
            i += code;
            continue;
        }
        type(typist, data[i], i);
        ++i;
    }
}

void read_text(std::string_view data, Art &art)
{
    Typist typist(art, true);
    for (size_t i = 0; i < data.size() && data[i] != END_OF_FILE; ++i) type(typist, data[i], i);
}

}  // namespace art
