/*
 * Writes the escape sequences that set a terminal's text colours. colour_depth_from picks the
 * depth, and append_colour then spells out the three channels or, for the palette, the single
 * index that nearest_256 finds. Nothing is kept between calls.
 */
#include "sgr_colour.h"

#include <cstdlib>
#include <cstring>

namespace common {

namespace {

constexpr uint8_t CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};
constexpr int CUBE_BASE = 16, GREY_BASE = 232, GREYS = 24;

int nearest_level(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(CUBE_LEVELS[i] - v) < std::abs(CUBE_LEVELS[best] - v)) best = i;
    return best;
}

int distance(int r, int g, int b, int r2, int g2, int b2) {
    return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
}

}  // namespace

ColourDepth colour_depth_from(const char *colorterm) {
    if (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit")))
        return ColourDepth::TRUE_COLOUR;
    return ColourDepth::PALETTE_256;
}

uint8_t nearest_256(uint32_t rgb) {
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    const int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
    int best = CUBE_BASE + 36 * ri + 6 * gi + bi;
    int best_distance = distance(r, g, b, CUBE_LEVELS[ri], CUBE_LEVELS[gi], CUBE_LEVELS[bi]);
    // The cube's entry is the first candidate, and a grey (8 to 238) must be strictly nearer to
    // replace it, so a tie stays with the cube. For 0x808080 the cube gives level 135 in each
    // channel, index 102 at distance 147, but grey 12 is exactly 128, so the result is 244.
    for (int i = 0; i < GREYS; ++i) {
        const int v = 8 + 10 * i;
        const int d = distance(r, g, b, v, v, v);
        if (d < best_distance) {
            best_distance = d;
            best = GREY_BASE + i;
        }
    }
    return uint8_t(best);
}

void append_colour(ColourDepth depth, uint32_t rgb, bool background, std::string &out) {
    out += background ? "\x1b[48;" : "\x1b[38;";
    if (depth == ColourDepth::TRUE_COLOUR) {
        out += "2;";
        out += std::to_string(int(rgb >> 16));
        out += ';';
        out += std::to_string(int((rgb >> 8) & 0xFF));
        out += ';';
        out += std::to_string(int(rgb & 0xFF));
    } else {
        out += "5;";
        out += std::to_string(nearest_256(rgb));
    }
    out += 'm';
}

}  // namespace common
