// TundraDraw: after its magic, CP437 glyphs and commands with 24-bit colours:
//   1, row (32 bits), column (32 bits)    move
//   2, glyph, foreground                  draw the glyph in a new foreground
//   4, glyph, background                  ... background
//   6, glyph, foreground, background      ... both
// numbers big-endian, a colour as 0x00RRGGBB. A VGA shows 16 colours: where
// the art uses at most 16 they are its palette, exact to the DAC's 6 bits;
// else its 16 most used are, each other colour shown as the nearest of them.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "canvas.h"
#include "readers.h"

namespace art {

namespace {

constexpr std::string_view MAGIC = "\x18TUNDRA24";
constexpr uint8_t MOVE = 1, FOREGROUND = 2, BACKGROUND = 4, BOTH = 6;
constexpr size_t NUMBER_BYTES = 4;
constexpr int COLOURS = 16;
// Colours told apart in counting their uses; rarer ones beyond are shown as
// the nearest of the chosen and never counted, so that counting stays small.
constexpr size_t MAX_COUNTED_COLOURS = 4096;
constexpr uint32_t DEFAULT_FOREGROUND = 0xAAAAAA, DEFAULT_BACKGROUND = 0x000000;
constexpr int TO_SIX_BITS = 2;

uint32_t number_at(std::string_view data, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < NUMBER_BYTES; ++i) value = value << 8 | uint8_t(data[at + i]);
    return value;
}

size_t colours_of(uint8_t command) { return command == BOTH ? 2 : command == FOREGROUND || command == BACKGROUND; }

// Walks the commands, calling draw(glyph, foreground, background, offset) and
// move(row, column); a command cut short at the end is a fault.
template <typename Draw, typename Move>
void walk(std::string_view data, Art &art, Draw draw, Move move)
{
    uint32_t colour[2] = {DEFAULT_FOREGROUND, DEFAULT_BACKGROUND};
    for (size_t i = MAGIC.size(); i < data.size();) {
        const uint8_t command = uint8_t(data[i]);
        const size_t length = command == MOVE ? 1 + 2 * NUMBER_BYTES
                              : colours_of(command) ? 2 + colours_of(command) * NUMBER_BYTES
                                                    : 1;
        if (i + length > data.size()) {
            add_fault(art, i, "a TundraDraw command is cut short at the end");
            return;
        }
        if (command == MOVE) {
            move(number_at(data, i + 1), number_at(data, i + 1 + NUMBER_BYTES));
        } else if (colours_of(command)) {
            size_t at = i + 2;
            if (command != BACKGROUND) colour[0] = number_at(data, at), at += NUMBER_BYTES;
            if (command != FOREGROUND) colour[1] = number_at(data, at);
            draw(uint8_t(data[i + 1]), colour[0], colour[1], i);
        } else {
            draw(command, colour[0], colour[1], i);
        }
        i += length;
    }
}

int component(uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); }

int distance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift : {16, 8, 0}) sum += (component(a, shift) - component(b, shift)) * (component(a, shift) - component(b, shift));
    return sum;
}

struct Choice {
    std::vector<uint32_t> chosen;  // at most 16
    std::unordered_map<uint32_t, uint8_t> index;

    uint8_t of(uint32_t rgb)
    {
        const auto known = index.find(rgb);
        if (known != index.end()) return known->second;
        uint8_t best = 0;
        for (size_t i = 1; i < chosen.size(); ++i)
            if (distance(rgb, chosen[i]) < distance(rgb, chosen[best])) best = uint8_t(i);
        return best;
    }
};

// The 16 colours most used (in the order of their first use), and how many colours there were.
Choice choose_colours(std::string_view data, size_t &distinct)
{
    std::unordered_map<uint32_t, size_t> uses;
    std::vector<uint32_t> order;
    Art scratch;  // the walk's faults are the drawing walk's
    const auto count = [&](uint32_t rgb) {
        auto found = uses.find(rgb);
        if (found != uses.end()) {
            ++found->second;
        } else if (uses.size() < MAX_COUNTED_COLOURS) {
            uses.emplace(rgb, 1), order.push_back(rgb);
        } else {
            ++distinct;
        }
    };
    walk(data, scratch, [&](uint8_t, uint32_t fg, uint32_t bg, size_t) { count(fg), count(bg); },
         [](uint32_t, uint32_t) {});
    distinct += uses.size();
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return uses[a] > uses[b]; });
    order.resize(std::min<size_t>(order.size(), COLOURS));
    Choice choice;
    choice.chosen = order;
    for (size_t i = 0; i < order.size(); ++i) choice.index[order[i]] = uint8_t(i);
    return choice;
}

}  // namespace

bool is_tundra(std::string_view file) { return file.substr(0, MAGIC.size()) == MAGIC; }

void read_tundra(std::string_view data, Art &art)
{
    if (!is_tundra(data)) {
        add_fault(art, 0, "not a TundraDraw file: it does not begin with 24 and \"TUNDRA24\"");
        return;
    }
    size_t distinct = 0;
    Choice choice = choose_colours(data, distinct);
    if (choice.chosen.empty()) choice.chosen = {DEFAULT_FOREGROUND};
    if (distinct > COLOURS)
        add_fault(art, MAGIC.size(),
                  "the art uses " + std::string(distinct > MAX_COUNTED_COLOURS ? "more than " : "") +
                      std::to_string(std::min(distinct, MAX_COUNTED_COLOURS)) +
                      " colours; a VGA shows 16: its 16 most used, each other as the nearest of them");
    art.palette.present = true;
    for (size_t i = 0; i < choice.chosen.size(); ++i)
        for (int c = 0; c < 3; ++c) art.palette.rgb[i][c] = uint8_t(component(choice.chosen[i], 16 - 8 * c) >> TO_SIX_BITS);
    art.flags.ice = true;
    Typist typist(art);
    walk(
        data, art,
        [&](uint8_t glyph, uint32_t fg, uint32_t bg, size_t offset) {
            typist.attribute = uint8_t(choice.of(fg) | choice.of(bg) << 4);
            typist.glyph(glyph, offset);
        },
        [&](uint32_t row, uint32_t col) {
            typist.move_to(int(std::min<uint32_t>(row, MAX_ROWS)), int(std::min<uint32_t>(col, MAX_COLUMNS)));
        });
}

}  // namespace art
