// ANS: CP437 text with the escape sequences of ANSI.SYS as the art scene used
// them (ECMA-48 SGR colours, cursor moves, erases). What art has no use for
// is skipped, each time with a fault, and the rest drawn.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "canvas.h"
#include "readers.h"

namespace art {

namespace {

constexpr char ESC = 0x1B;
constexpr char CSI_SECOND = '[';
constexpr int MAX_PARAMETER = 9999;
constexpr int DEFAULT = -1;
// ANSI colour numbers to VGA colour numbers; the mapping is its own inverse.
constexpr int ANSI_TO_VGA[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int BRIGHT = 8;
constexpr int DEFAULT_FOREGROUND = 7;
// SGR's extended colours: 38;5;N and 38;2;R;G;B (48 the same for the background).
constexpr int SGR_EXTENDED_FOREGROUND = 38, SGR_EXTENDED_BACKGROUND = 48;
constexpr int EXTENDED_INDEXED = 5, EXTENDED_RGB = 2;
constexpr size_t INDEXED_ARGUMENTS = 1, RGB_ARGUMENTS = 3;

struct Pen {
    int foreground = DEFAULT_FOREGROUND, background = 0;  // 0-15
    bool bold = false, blink = false, reverse = false, conceal = false;

    uint8_t attribute() const
    {
        int fg = foreground, bg = background;
        if (reverse) std::swap(fg, bg);
        fg |= bold ? BRIGHT : 0;
        bg |= blink ? BRIGHT : 0;
        if (conceal) fg = bg;
        return uint8_t((fg & 0x0F) | (bg & 0x0F) << 4);
    }
};

struct Terminal {
    explicit Terminal(Art &art) : typist(art) {}
    Typist typist;
    Pen pen;
    int saved_row = 0, saved_col = 0;
};

std::vector<int> parse_parameters(std::string_view text)
{
    std::vector<int> parameters{DEFAULT};
    for (char c : text) {
        if (c == ';') {
            parameters.push_back(DEFAULT);
            continue;
        }
        int &value = parameters.back();
        value = std::min((value == DEFAULT ? 0 : value) * 10 + (c - '0'), MAX_PARAMETER);
    }
    return parameters;
}

int count_of(const std::vector<int> &parameters, size_t index)
{
    const int value = index < parameters.size() ? parameters[index] : DEFAULT;
    return value <= 0 ? 1 : value;
}

constexpr char FIRST_VISIBLE = 0x21, LAST_VISIBLE = 0x7E;

// A byte as a message can hold it: visible ASCII as itself, any other as hex,
// so that a message is always valid UTF-8.
std::string shown(char byte)
{
    if (byte >= FIRST_VISIBLE && byte <= LAST_VISIBLE) return std::string(1, byte);
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(uint8_t(byte)));
    return text;
}

void fault_at(Terminal &t, size_t offset, std::string what)
{
    add_fault(t.typist.canvas.art(), offset, std::move(what), t.typist.row, t.typist.col);
}

// Applies SGR parameters; an unknown one is skipped with its fault, an
// extended colour with its arguments.
void select_graphic_rendition(Terminal &t, const std::vector<int> &parameters, size_t offset)
{
    Pen &pen = t.pen;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const int p = parameters[i];
        if (p == DEFAULT || p == 0) {
            pen = Pen{};
        } else if (p == 1 || p == 21 || p == 22) {
            pen.bold = p == 1;
        } else if (p == 2) {
            // faint: a VGA has no such colour
        } else if (p == 5 || p == 25) {
            pen.blink = p == 5;
        } else if (p == 7 || p == 27) {
            pen.reverse = p == 7;
        } else if (p == 8) {
            pen.conceal = true;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = ANSI_TO_VGA[p - 30];
        } else if (p == 39) {
            pen.foreground = DEFAULT_FOREGROUND;
        } else if (p >= 40 && p <= 47) {
            pen.background = ANSI_TO_VGA[p - 40];
        } else if (p == 49) {
            pen.background = 0;
        } else if (p >= 90 && p <= 97) {
            pen.foreground = ANSI_TO_VGA[p - 90] | BRIGHT;
        } else if (p >= 100 && p <= 107) {
            pen.background = ANSI_TO_VGA[p - 100] | BRIGHT;
        } else {
            fault_at(t, offset, "unsupported SGR parameter " + std::to_string(p));
            if ((p == SGR_EXTENDED_FOREGROUND || p == SGR_EXTENDED_BACKGROUND) && i + 1 < parameters.size())
                i += 1 + (parameters[i + 1] == EXTENDED_INDEXED ? INDEXED_ARGUMENTS
                          : parameters[i + 1] == EXTENDED_RGB   ? RGB_ARGUMENTS
                                                                : 0);
        }
    }
    t.typist.attribute = pen.attribute();
}

// Erased cells: as never drawn where the background is black (what a VGA
// shows for both), else blanks in the pen's colours.
void erase(Terminal &t, int row, int first, int last)
{
    const uint8_t attribute = t.pen.attribute();
    const bool black = (attribute & 0xF0) == 0;
    t.typist.canvas.fill(row, first, last, black ? 0 : ' ', black ? 0 : attribute);
}

void erase_display(Terminal &t, int mode)
{
    Typist &ty = t.typist;
    const int rows = ty.canvas.art().height;
    if (mode == 2) {
        ty.canvas.clear();
        ty.move_to(0, 0);
        return;
    }
    const int first = mode == 0 ? ty.row + 1 : 0, last = mode == 0 ? rows : ty.row;
    for (int row = first; row < last; ++row) erase(t, row, 0, ty.width);
    if (mode == 0) erase(t, ty.row, ty.col, ty.width);
    if (mode == 1) erase(t, ty.row, 0, ty.col + 1);
}

void erase_line(Terminal &t, int mode)
{
    Typist &ty = t.typist;
    erase(t, ty.row, mode == 0 ? ty.col : 0, mode == 1 ? ty.col + 1 : ty.width);
}

size_t max_parameters(char final_byte)
{
    if (final_byte == 'm') return SIZE_MAX;
    return final_byte == 'H' || final_byte == 'f' ? 2 : 1;
}

// `sequence` is what follows ESC '[': digits and semicolons, then the final byte.
void control_sequence(Terminal &t, std::string_view sequence, size_t offset)
{
    Typist &ty = t.typist;
    const char final_byte = sequence.back();
    const std::vector<int> p = parse_parameters(sequence.substr(0, sequence.size() - 1));
    const int n = count_of(p, 0);
    const int erase_mode = p[0] == DEFAULT ? 0 : p[0];
    if (p.size() > max_parameters(final_byte) || ((final_byte == 'J' || final_byte == 'K') && erase_mode > 2)) {
        fault_at(t, offset, "unsupported escape sequence ESC [" + std::string(sequence));
        return;
    }
    switch (final_byte) {
    case 'A': ty.move_to(ty.row - n, ty.col); break;
    case 'B': ty.move_to(ty.row + n, ty.col); break;
    case 'C': ty.move_to(ty.row, ty.col + n); break;
    case 'D': ty.move_to(ty.row, ty.col - n); break;
    case 'E': ty.move_to(ty.row + n, 0); break;
    case 'F': ty.move_to(ty.row - n, 0); break;
    case 'G': ty.move_to(ty.row, n - 1); break;
    case 'd': ty.move_to(n - 1, ty.col); break;
    case 'H':
    case 'f': ty.move_to(n - 1, count_of(p, 1) - 1); break;
    case 'm': select_graphic_rendition(t, p, offset); break;
    case 'J': erase_display(t, erase_mode); break;
    case 'K': erase_line(t, erase_mode); break;
    case 's': t.saved_row = ty.row, t.saved_col = ty.col; break;
    case 'u': ty.move_to(t.saved_row, t.saved_col); break;
    default: fault_at(t, offset, "unsupported escape sequence ESC [" + std::string(sequence));
    }
}

bool is_parameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }
// ECMA-48's parameter and intermediate bytes, and its final bytes.
bool is_inside(char c) { return c >= 0x20 && c <= 0x3F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

// Reads the escape sequence at `start`; returns where the next thing begins.
// A sequence of another kind is skipped whole where it ends as ECMA-48 says,
// else up to the byte that broke it.
size_t read_escape(std::string_view data, size_t start, Terminal &t)
{
    if (start + 1 >= data.size()) {
        fault_at(t, start, "an escape sequence is cut short at the end");
        return data.size();
    }
    if (data[start + 1] != CSI_SECOND) {
        fault_at(t, start, "unsupported escape sequence ESC " + shown(data[start + 1]));
        return start + 2;
    }
    size_t end = start + 2;
    while (end < data.size() && is_parameter(data[end])) ++end;
    if (end == data.size()) {
        fault_at(t, start, "an escape sequence is cut short at the end");
        return end;
    }
    if (is_final(data[end])) {
        control_sequence(t, data.substr(start + 2, end - start - 1), start);
        return end + 1;
    }
    fault_at(t, start,
             "unsupported escape sequence ESC [" + std::string(data.substr(start + 2, end - start - 2)) + " " +
                 shown(data[end]));
    while (end < data.size() && is_inside(data[end])) ++end;
    return end < data.size() && is_final(data[end]) ? end + 1 : end;
}

}  // namespace

void read_ansi(std::string_view data, Art &art)
{
    Terminal t(art);
    for (size_t i = 0; i < data.size();) {
        const char byte = data[i];
        if (byte == END_OF_FILE) break;
        if (byte == ESC) {
            i = read_escape(data, i, t);
            continue;
        }
        if (byte == '\r') {
            t.typist.carriage_return();
        } else if (byte == '\n') {
            t.typist.line_feed();
        } else if (byte == '\t') {
            t.typist.tab();
        } else {
            t.typist.glyph(uint8_t(byte), i);
        }
        ++i;
    }
}

}  // namespace art
