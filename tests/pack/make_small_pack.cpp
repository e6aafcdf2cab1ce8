// Draws the small pack's images: one NAME.bin of raw rows each for the DOS
// build, and the same bytes as C++ arrays for the host.
// Usage: make-small-pack BIN_DIR ARRAYS.cpp
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/pack/small_pack.h"

namespace {

constexpr int COLUMNS = 80;
constexpr uint8_t FRAME_ATTR = 0x1B, TEXT_ATTR = 0x07, BLANK_ATTR = 0x08;

struct Picture {
    std::string name;
    int rows;
    std::vector<uint8_t> bytes;

    Picture(std::string n, int r) : name(std::move(n)), rows(r), bytes(size_t(r) * COLUMNS * 2, 0) {}
    void put(int row, int col, const std::string &text, uint8_t attr)
    {
        for (size_t i = 0; i < text.size() && col + int(i) < COLUMNS; ++i) {
            bytes[(row * COLUMNS + col + i) * 2] = uint8_t(text[i]);
            bytes[(row * COLUMNS + col + i) * 2 + 1] = attr;
        }
    }
};

// A framed menu with the three labels of small_pack.def, in its unselected
// attribute between blanks.
Picture menu()
{
    Picture p("small_menu", SMALL_MENU_ROWS);
    for (int row = 0; row < p.rows; ++row) p.put(row, 0, std::string(COLUMNS, ' '), BLANK_ATTR);
    p.put(1, 2, "\xC9" + std::string(74, '\xCD') + "\xBB", FRAME_ATTR);
    for (int row = 2; row < 22; ++row) p.put(row, 2, "\xBA", FRAME_ATTR), p.put(row, 77, "\xBA", FRAME_ATTR);
    p.put(22, 2, "\xC8" + std::string(74, '\xCD') + "\xBC", FRAME_ATTR);
    p.put(3, 32, "A PACK OF THREE", 0x0F);
    p.put(6, 30, " Short page  ", SMALL_UNSELECTED);
    p.put(10, 30, " Long page   ", SMALL_UNSELECTED);
    p.put(14, 30, " Longer page ", SMALL_UNSELECTED);
    p.put(18, 24, "Up/Down choose, Enter opens, Esc leaves", TEXT_ATTR);
    return p;
}

// Every row different: its page's name and its number, and a band of colour
// that changes from row to row.
Picture page(const std::string &name, const std::string &title, int rows)
{
    Picture p(name, rows);
    for (int row = 0; row < rows; ++row) {
        char text[40];
        std::snprintf(text, sizeof text, "%s row %03d", title.c_str(), row);
        p.put(row, 2, text, TEXT_ATTR);
        p.put(row, 60, std::string(18, '\xB1'), uint8_t(0x01 + row % 7 + ((row / 7) % 8 << 4)));
    }
    return p;
}

bool write_bin(const std::string &dir, const Picture &p)
{
    std::ofstream out(dir + "/" + p.name + ".bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(p.bytes.data()), std::streamsize(p.bytes.size()));
    return bool(out);
}

void append_array(std::string &out, const Picture &p)
{
    out += "\nextern const uint8_t " + p.name + "_image[] = {";
    for (size_t i = 0; i < p.bytes.size(); ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%s0x%02X,", i % 16 ? " " : "\n    ", p.bytes[i]);
        out += text;
    }
    out += "\n};\n";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-small-pack BIN_DIR ARRAYS.cpp\n");
        return 2;
    }
    const Picture pictures[] = {menu(), page("small_short", "short page", SMALL_SHORT_ROWS),
                                page("small_long", "long page", SMALL_LONG_ROWS),
                                page("small_longer", "longer page", SMALL_LONGER_ROWS)};
    std::string arrays = "// Made by make-small-pack.\n#include \"tests/pack/small_pack.h\"\n";
    for (const Picture &p : pictures) {
        if (!write_bin(argv[1], p)) return 1;
        append_array(arrays, p);
    }
    std::ofstream out(argv[2], std::ios::trunc);
    out << arrays;
    return out ? 0 : 1;
}
