// The example pack of the docs' walk-through, written into a folder: a menu
// (ANS) with three labels, a short page (ANS), a page of 300 rows (BIN with
// SAUCE: iCE colours) and a plain text page, and its description.
#ifndef TESTS_PACK_FOLDER_EXAMPLE_PACK_H
#define TESTS_PACK_FOLDER_EXAMPLE_PACK_H

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/art/fixtures.h"

namespace example_pack {

constexpr int LONG_ROWS = 300;
constexpr const char *SIGN_OFF = "the example pack\r\n";
constexpr int SIGN_OFF_CHARACTERS = 17;  // "the example pack\n"
constexpr int COLUMNS = 80;
constexpr uint8_t BIN_DATA_TYPE = 5, PLAIN = 0x07;
// The long page's look: iCE colours (SAUCE's flag), a bright
// background that would blink without iCE.
constexpr uint8_t SAUCE_ICE = 0x01, BRIGHT_ON_BRIGHT = 0xE1;
// The labels' rows and column on the menu, from 0.
constexpr int LABEL_ROWS[3] = {8, 12, 16};
constexpr int LABEL_COL = 34;

const char *const DESCRIPTION =
    "# The example pack: three labels, three pages.\n"
    "name Example Pack\n"
    "sign-off the example pack\n"
    "menu menu.ans\n"
    "label found short.ans\n"
    "label found long.bin\n"
    "label found last.txt\n";

inline std::string menu_ans()
{
    std::string out = "\x1b[2J\x1b[3;30H\x1b[1;37mthe example pack\x1b[0;36m";
    const char *labels[3] = {"Short page", "Long page", "Last page"};
    for (int i = 0; i < 3; ++i)
        out += "\x1b[" + std::to_string(LABEL_ROWS[i] + 1) + ";" + std::to_string(LABEL_COL + 1) + "H" + labels[i];
    return out + "\x1b[25;1H\x1b[0m";
}

inline std::string long_bin()
{
    std::string cells;
    for (int row = 0; row < LONG_ROWS; ++row) {
        char text[32];
        std::snprintf(text, sizeof text, "long page row %03d", row);
        std::string line(text);
        line.resize(COLUMNS, ' ');
        for (size_t col = 0; col < line.size(); ++col)
            cells += line[col], cells += char(col >= 20 && col < 30 ? BRIGHT_ON_BRIGHT : PLAIN);
    }
    return cells + art_fixtures::sauce(BIN_DATA_TYPE, COLUMNS / 2, 0, 0, SAUCE_ICE);
}

inline void write(const std::string &folder)
{
    const std::pair<const char *, std::string> files[] = {
        {"pack.txt", DESCRIPTION},
        {"menu.ans", menu_ans()},
        {"short.ans", "\x1b[1;33mthe short page\x1b[0m\r\n\r\na page of a few rows\r\n"},
        {"long.bin", long_bin()},
        {"last.txt", "the last page\r\nplain text\r\n"},
    };
    for (const auto &[name, bytes] : files) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

}  // namespace example_pack

#endif
