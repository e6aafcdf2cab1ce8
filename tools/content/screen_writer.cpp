/*
 * Goes over the image twice: first to find which attributes its cells use and refuse those with
 * bit 7, then to write the rows. Between the two, each attribute found gets a one-character key,
 * and that one table serves both the colour lines at the top and the colour line under each text
 * line. WriteError can only come before any text is built.
 */
#include "screen_writer.h"

#include <array>
#include <cstdio>

#include "cp437.h"
#include "screen_source.h"
#include "utf8.h"

namespace content {

namespace {

constexpr int NO_KEY = 0;
constexpr int ATTRIBUTES = 128;
// Keys for colours on a black background are the hex digit of the foreground;
// the rest take these in turn.
constexpr const char *HEX_KEYS = "0123456789abcdef";
constexpr const char *OTHER_KEYS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZghijklmnopqrstuvwxyz!\"#$%&'()*+,-/:;<=>?@[\\]^_`{}~";

using KeyTable = std::array<char, ATTRIBUTES>;

char next_free_key(const std::array<bool, 128> &taken)
{
    // Hex digits left over are handed out only once the other keys run out; such a digit then
    // stands for a colour on another background.
    for (const char *keys : {OTHER_KEYS, HEX_KEYS})
        for (const char *key = keys; *key; ++key)
            if (!taken[int(*key)]) return *key;
    return NO_KEY;
}

KeyTable assign_keys(const std::array<bool, ATTRIBUTES> &used)
{
    KeyTable keys{};
    std::array<bool, 128> taken{};
    for (int attribute = 0; attribute < ATTRIBUTES; ++attribute) {
        // Black backgrounds go first, so that the second loop cannot take their digits. Attribute
        // 0x07 gets '7' here; 0x1F waits, and gets 'A' if it is the lowest one waiting.
        if (!used[attribute] || (attribute & BACKGROUND_MASK)) continue;
        keys[attribute] = HEX_KEYS[attribute];
        taken[int(keys[attribute])] = true;
    }
    for (int attribute = 0; attribute < ATTRIBUTES; ++attribute) {
        if (!used[attribute] || keys[attribute] != NO_KEY) continue;
        keys[attribute] = next_free_key(taken);
        if (keys[attribute] == NO_KEY) throw WriteError("the image uses more attributes than there are colour keys");
        taken[int(keys[attribute])] = true;
    }
    return keys;
}

std::array<bool, ATTRIBUTES> attributes_used(const Image &image)
{
    std::array<bool, ATTRIBUTES> used{};
    for (int row = 0; row < image.rows; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            // append_row skips the same cells, so each attribute it looks up in the table has a
            // key.
            if (image.zero_cell(row, col)) continue;
            const uint8_t attribute = image.attribute(row, col);
            // Must come before the store below: the array has 128 entries, and 0x80 would index
            // past its end.
            if (attribute & BLINK_BIT)
                throw WriteError("row " + std::to_string(row) + ", column " + std::to_string(col) +
                                 ": attribute bit 7 (blink or bright background) cannot be stored");
            used[attribute] = true;
        }
    }
    return used;
}

void append_row(std::string &out, const Image &image, int row, const KeyTable &keys, int &nul_cells)
{
    std::string text(1, EDGE), colours(1, EDGE);
    for (int col = 0; col < COLUMNS; ++col) {
        if (image.zero_cell(row, col)) {
            text += ' ';
            colours += ZERO_KEY;
            continue;
        }
        const uint8_t character = image.character(row, col);
        nul_cells += character == 0;
        append_utf8(text, character == 0 ? U' ' : cp437_to_unicode(character));
        colours += keys[image.attribute(row, col)];
    }
    out += text + EDGE + '\n' + colours + EDGE + '\n';
}

}  // namespace

WrittenScreen write_screen(const Image &image, const std::vector<std::string> &comments)
{
    const KeyTable keys = assign_keys(attributes_used(image));
    WrittenScreen written;
    std::string &out = written.text;
    // Taken by value, so the caller's comments stay as they are. A line break left in one would
    // start a line without '#'.
    for (std::string comment : comments) {
        for (char &c : comment)
            if (c == '\n' || c == '\r') c = ' ';
        out += "#" + comment + "\n";
    }
    out += "rows " + std::to_string(image.rows) + "\n";
    for (int attribute = 0; attribute < ATTRIBUTES; ++attribute) {
        if (keys[attribute] == NO_KEY) continue;
        // The longest line, such as "colour A 1F" with its newline and terminator, takes 13 bytes.
        char line[16];
        std::snprintf(line, sizeof line, "colour %c %02X\n", keys[attribute], attribute);
        out += line;
    }
    for (int row = 0; row < image.rows; ++row) append_row(out, image, row, keys, written.nul_cells_as_spaces);
    return written;
}

}  // namespace content
