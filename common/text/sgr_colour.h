// Colours as a terminal takes them: 24-bit SGR where it says it can, otherwise
// the nearest of the xterm 256 colours. Shared by the terminal front end and
// screen-tool's show.
#ifndef COMMON_TEXT_SGR_COLOUR_H
#define COMMON_TEXT_SGR_COLOUR_H

#include <cstdint>
#include <string>

namespace common {

enum class ColourDepth { TRUE_COLOUR, PALETTE_256 };
// Truecolor when COLORTERM says so ("truecolor" or "24bit"), else 256 colours.
ColourDepth colour_depth_from(const char *colorterm);
// The xterm 256-colour index nearest to a colour, from the colour cube and the
// grey ramp (16 to 255; the first 16 follow the terminal's theme).
uint8_t nearest_256(uint32_t rgb);
// Appends the SGR sequence that sets the foreground (or background) to `rgb`
// (0xRRGGBB) at this depth.
void append_colour(ColourDepth depth, uint32_t rgb, bool background, std::string &out);

}  // namespace common

#endif
